#include "TestSupport.h"
#include "app/WindowManagerAtoms.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    // The tests put windows on the desktop, as the editor does: the same atoms are needed.
    WindowManagerAtoms::createBeforeFirstWindow();

    // Main components read and write their settings file: never the user's own.
    testsupport::TempFolder settingsFolder;
    ScopedPreferencesFile settings (settingsFolder.file ("qrv_padsmith2.ini"));

    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
