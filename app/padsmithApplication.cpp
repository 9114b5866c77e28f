#include "app/padsmithApplication.h"
#include "app/MainComponent.h"
#include "app/WindowManagerAtoms.h"
#include "app/WindowSize.h"
#include "base/AppInfo.h"

padsmithApplication::padsmithApplication() = default;

padsmithApplication::~padsmithApplication() = default;

const juce::String padsmithApplication::getApplicationName() { return AppInfo::name; }

const juce::String padsmithApplication::getApplicationVersion() { return AppInfo::version; }

bool padsmithApplication::moreThanOneInstanceAllowed() { return true; }

void padsmithApplication::initialise (const juce::String&)
{
    // Before the framework looks them up, which it does once, when it first meets the X server.
    WindowManagerAtoms::createBeforeFirstWindow();

    mainWindow.reset(); // a previous window goes before the new one is built
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void padsmithApplication::shutdown()
{
    mainWindow = nullptr;
}

void padsmithApplication::anotherInstanceStarted (const juce::String&) {}

void padsmithApplication::systemRequestedQuit()
{
    quit();
}

//==============================================================================
padsmithApplication::MainWindow::MainWindow (const juce::String& title)
    : juce::DocumentWindow (title,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons,
                            true)
{
    setUsingNativeTitleBar (true);
    // The main component has already sized itself (default or stored size); the window follows it.
    setContentOwned (new MainComponent(), true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());
    // Re-constrains the current bounds at once, so a stored size outside the limits is corrected.
    setResizeLimits (WindowSize::minWidth, WindowSize::minHeight, WindowSize::maxWidth, WindowSize::maxHeight);
    setVisible (true);
}

void padsmithApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
