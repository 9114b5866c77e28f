#pragma once

#include "ui/IUserDialogs.h"
#include <deque>

namespace testsupport
{
/** Answers the editor's questions and choosers from a script and records everything shown.
    Installs itself as the dialogs in use for its lifetime. */
class ScriptedDialogs final : public IUserDialogs
{
public:
    struct Shown
    {
        juce::String kind; // "question", "message", "info", "open", "save"
        juce::String title;
        juce::String text;  // question or message text; for choosers their patterns
        juce::File initial; // choosers only
    };

    ScriptedDialogs() : scope (*this) {}

    std::deque<bool> answers;        ///< consumed by askYesNo; "No" when empty
    std::deque<juce::File> choices;  ///< consumed by the choosers; cancel when empty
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
        shown.push_back ({ "message", title, message, {} });
    }

    void showInfo (const juce::String& title, const juce::String& message, juce::Component*) override
    {
        shown.push_back ({ "info", title, message, {} });
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial, const juce::String& patterns) override
    {
        shown.push_back ({ "open", title, patterns, initial });
        return nextChoice();
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns) override
    {
        shown.push_back ({ "save", title, patterns, initial });
        return nextChoice();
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
