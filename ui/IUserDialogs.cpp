/*
 * Hands out the dialogs the rest of the UI uses: the innermost ScopedUserDialogs override while
 * one is alive, otherwise one process-wide JuceUserDialogs made on first use. A scope installs its
 * dialogs on construction and puts back the one it replaced on destruction, so scopes nest.
 * JuceUserDialogs turns each request into a JUCE alert window or file chooser.
 */
#include "ui/IUserDialogs.h"

namespace
{
IUserDialogs* overrideDialogs = nullptr;
}

IUserDialogs& IUserDialogs::get()
{
    if (overrideDialogs != nullptr)
        return *overrideDialogs;
    static JuceUserDialogs juceDialogs;
    return juceDialogs;
}

// The replaced override is remembered so the destructor can restore it; nested scopes must end in
// the reverse order they began.
ScopedUserDialogs::ScopedUserDialogs (IUserDialogs& dialogs) : previous (overrideDialogs)
{
    overrideDialogs = &dialogs;
}

ScopedUserDialogs::~ScopedUserDialogs()
{
    overrideDialogs = previous;
}

bool JuceUserDialogs::askYesNo (const juce::String& title, const juce::String& question, juce::Component* owner)
{
    // With no callback the box stays open until answered, and "Yes" returns true.
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, title, question,
                                               "Yes", "No", owner, nullptr);
}

void JuceUserDialogs::showMessage (const juce::String& title, const juce::String& message, juce::Component* owner)
{
    // Returns at once; showMessageAndWait below is the variant that blocks until "Ok".
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "Ok", owner);
}

void JuceUserDialogs::showMessageAndWait (const juce::String& title, const juce::String& message, juce::Component* owner)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message, "Ok", owner);
}

void JuceUserDialogs::showInfo (const juce::String& title, const juce::String& message, juce::Component* owner)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message, "Ok", owner);
}

juce::File JuceUserDialogs::chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                              const juce::String& patterns)
{
    juce::FileChooser chooser (title, initial, patterns, true);
    // A cancelled chooser yields a default File, which callers take as "nothing chosen".
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File JuceUserDialogs::chooseFileToSave (const juce::String& title, const juce::File& initial,
                                              const juce::String& patterns)
{
    juce::FileChooser chooser (title, initial, patterns, true);
    // The true argument makes the chooser ask before an existing file is overwritten.
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}
