#pragma once

#include "dialogs/IUserDialogs.h"
#include <deque>

namespace testsupport
{
/** Answers the editor's questions and choosers from a script and records everything shown.
    Installs itself as the dialogs in use for its lifetime.

    `shown` keeps the calls in their order; `transcript` gives the order in which a user meets
    and answers them, which differs for boxes that do not wait: such a box stays open beneath
    every dialog the operation goes on to show, and is answered only after the operation has
    returned, the newest (topmost) first. */
class ScriptedDialogs final : public IUserDialogs
{
public:
    struct Shown
    {
        juce::String kind; // "question", "message", "info", "open", "save", "choice"
        juce::String title;
        juce::String text;  // question or message text; for choosers their patterns
        juce::File initial; // choosers only
        bool waits = true;  // false for the boxes that return before they are answered
    };

    ScriptedDialogs() : scope (*this) {}

    std::deque<bool> answers;       ///< consumed by askYesNo; "No" when empty
    std::deque<juce::File> choices; ///< consumed by the choosers; cancel when empty
    std::deque<int> picks;          ///< consumed by chooseItem; cancel (-1) when empty
    std::vector<Shown> shown;

    bool askYesNo (const juce::String& title, const juce::String& question, juce::Component*) override
    {
        shown.push_back ({ "question", title, question, {} });
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }

    void showMessage (const juce::String& title, const juce::String& message, juce::Component*) override
    {
        shown.push_back ({ "message", title, message, {}, false });
    }

    void showMessageAndWait (const juce::String& title, const juce::String& message, juce::Component*) override
    {
        shown.push_back ({ "message", title, message, {}, true });
    }

    void showInfo (const juce::String& title, const juce::String& message, juce::Component*) override
    {
        shown.push_back ({ "info", title, message, {}, false });
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                 const juce::String& patterns) override
    {
        shown.push_back ({ "open", title, patterns, initial });
        return nextChoice();
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File& initial,
                                 const juce::String& patterns) override
    {
        shown.push_back ({ "save", title, patterns, initial });
        return nextChoice();
    }

    int chooseItem (const juce::String& title, const juce::String& message, const juce::StringArray& items,
                    juce::Component*) override
    {
        shown.push_back ({ "choice", title, message + "\n" + items.joinIntoString ("\n"), {} });
        if (picks.empty())
            return -1;
        const int pick = picks.front();
        picks.pop_front();
        return pick;
    }

    /** The texts of every message box shown so far, in order. */
    juce::StringArray messages() const
    {
        juce::StringArray out;
        for (const auto& s : shown)
            if (s.kind == "message" || s.kind == "info")
                out.add (s.text);
        return out;
    }

    /** Everything shown so far as one operation, one line per dialog ("kind title: text"), in the
        order a user answers it: the dialogs that wait in their turn, then the boxes that do not
        wait, newest first. */
    juce::StringArray transcript() const
    {
        juce::StringArray answered, leftOpen;
        for (const auto& s : shown)
        {
            const auto line = s.kind + " " + s.title + ": " + s.text;
            if (s.waits)
                answered.add (line);
            else
                leftOpen.insert (0, line);
        }
        answered.addArray (leftOpen);
        return answered;
    }

private:
    juce::File nextChoice()
    {
        if (choices.empty())
            return {};
        auto f = choices.front();
        choices.pop_front();
        return f;
    }

    ScopedUserDialogs scope;
};
} // namespace testsupport
