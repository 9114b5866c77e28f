#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Every question, message box and file chooser of the editor goes through this interface,
    so that tests can answer them. The program uses JuceUserDialogs; tests install scripted
    answers with ScopedUserDialogs. */
class IUserDialogs
{
public:
    virtual ~IUserDialogs() = default;

    /** A modal question with a warning icon and the buttons "Yes" and "No"; true for "Yes". */
    virtual bool askYesNo (const juce::String& title, const juce::String& question, juce::Component* owner) = 0;

    /** A message with a warning icon and one "Ok" button; does not wait for the answer. */
    virtual void showMessage (const juce::String& title, const juce::String& message, juce::Component* owner) = 0;

    /** A modal message with a warning icon and one "Ok" button: returns once the user has
        answered it, so that messages and questions of one operation are met in their order. */
    virtual void showMessageAndWait (const juce::String& title, const juce::String& message,
                                     juce::Component* owner) = 0;

    /** An information box (icon: info) with one "Ok" button; does not wait for the answer. */
    virtual void showInfo (const juce::String& title, const juce::String& message, juce::Component* owner) = 0;

    /** A modal chooser for one existing file; a default File when cancelled. */
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                         const juce::String& patterns) = 0;

    /** A modal chooser for a file to save, warning before overwriting; a default File when cancelled. */
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::File& initial,
                                         const juce::String& patterns) = 0;

    /** A modal choice of one of `items` in a drop-down list, with the buttons "Ok" and
        "Cancel"; the index of the chosen item, or -1 when cancelled. */
    virtual int chooseItem (const juce::String& title, const juce::String& message, const juce::StringArray& items,
                            juce::Component* owner) = 0;

    /** The dialogs in use: the scripted ones while a ScopedUserDialogs exists, otherwise JUCE's. */
    static IUserDialogs& get();
};

/** JUCE alert windows, and the platform's file choosers (the framework's own ones when the
    environment variable PADSMITH_OWN_FILE_CHOOSERS is 1, as the whole-program test sets it). */
class JuceUserDialogs final : public IUserDialogs
{
public:
    bool askYesNo (const juce::String& title, const juce::String& question, juce::Component* owner) override;
    void showMessage (const juce::String& title, const juce::String& message, juce::Component* owner) override;
    void showMessageAndWait (const juce::String& title, const juce::String& message, juce::Component* owner) override;
    void showInfo (const juce::String& title, const juce::String& message, juce::Component* owner) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                 const juce::String& patterns) override;
    juce::File chooseFileToSave (const juce::String& title, const juce::File& initial,
                                 const juce::String& patterns) override;
    int chooseItem (const juce::String& title, const juce::String& message, const juce::StringArray& items,
                    juce::Component* owner) override;
};

/** Makes the given dialogs the ones in use for its lifetime (tests). */
class ScopedUserDialogs final
{
public:
    explicit ScopedUserDialogs (IUserDialogs& dialogs);
    ~ScopedUserDialogs();

private:
    IUserDialogs* previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedUserDialogs)
};
