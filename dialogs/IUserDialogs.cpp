/*
 * Routes every dialog request through one global override pointer: get() returns the dialogs
 * installed by the innermost live ScopedUserDialogs, or else a lazily built JuceUserDialogs. That
 * object turns each request into a JUCE alert window or file chooser. ScopedUserDialogs objects
 * must be destroyed in the reverse order of their construction, because each one restores the
 * pointer it found.
 */
#include "dialogs/IUserDialogs.h"

namespace
{
// Null whenever no ScopedUserDialogs is alive; only the ScopedUserDialogs constructor and
// destructor write it.
IUserDialogs* overrideDialogs = nullptr;

/** The platform's file dialogs (zenity or kdialog on Linux, when installed), unless the
    environment variable PADSMITH_OWN_FILE_CHOOSERS is 1: then the framework's own choosers,
    which look the same on every machine. The whole-program test sets it to drive them. */
bool useNativeFileChoosers()
{
    // Any other value, and an unset variable, keep the native choosers.
    return juce::SystemStats::getEnvironmentVariable ("PADSMITH_OWN_FILE_CHOOSERS", {}) != "1";
}
} // namespace

IUserDialogs& IUserDialogs::get()
{
    if (overrideDialogs != nullptr)
        return *overrideDialogs;
    // Built on the first call made without an override, and kept until program exit.
    static JuceUserDialogs juceDialogs;
    return juceDialogs;
}

// Remembers the pointer in force so that nested scopes unwind: with A and then B installed,
// destroying B brings back A, and destroying A brings back JUCE's dialogs.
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
    // With no callback the box runs modally and returns true for its first button, which is
    // labelled "Yes" here.
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, title, question, "Yes", "No",
                                               owner, nullptr);
}

void JuceUserDialogs::showMessage (const juce::String& title, const juce::String& message, juce::Component* owner)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "Ok", owner);
}

void JuceUserDialogs::showMessageAndWait (const juce::String& title, const juce::String& message,
                                          juce::Component* owner)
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
    juce::FileChooser chooser (title, initial, patterns, useNativeFileChoosers());
    // A cancelled chooser yields a default-constructed File.
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File JuceUserDialogs::chooseFileToSave (const juce::String& title, const juce::File& initial,
                                              const juce::String& patterns)
{
    juce::FileChooser chooser (title, initial, patterns, useNativeFileChoosers());
    // Passing true asks the chooser to warn before it overwrites an existing file.
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

int JuceUserDialogs::chooseItem (const juce::String& title, const juce::String& message, const juce::StringArray& items,
                                 juce::Component* owner)
{
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::QuestionIcon, owner);
    window.addComboBox ("items", items); // the first item comes chosen
    window.addButton ("Ok", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The modal loop returns the value of the pressed button: 1 for Ok (or Return), 0 for Cancel
    // (or Escape). Anything other than 1 counts as cancelled.
    if (window.runModalLoop() != 1)
        return -1;
    auto* box = window.getComboBoxComponent ("items");
    // The index is zero-based. It is also -1 when the box is not found or nothing is selected, as
    // with an empty item list.
    return box != nullptr ? box->getSelectedItemIndex() : -1;
}
