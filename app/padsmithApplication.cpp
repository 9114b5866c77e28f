#include "app/padsmithApplication.h"
#include "app/EditorCommandLine.h"
#include "app/MainComponent.h"
#include "app/WindowManagerAtoms.h"
#include "base/AppInfo.h"
#include "model/InstrumentProject.h"
#include "settings/WindowSize.h"
#include "ui/CEditorPane.h"
#include <iostream>

padsmithApplication::padsmithApplication() = default;

padsmithApplication::~padsmithApplication() = default;

const juce::String padsmithApplication::getApplicationName()
{
    return AppInfo::name;
}

const juce::String padsmithApplication::getApplicationVersion()
{
    return AppInfo::version;
}

bool padsmithApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void padsmithApplication::initialise (const juce::String&)
{
    // Before the framework looks them up, which it does once, when it first meets the X server.
    WindowManagerAtoms::createBeforeFirstWindow();

    mainWindow.reset(); // a previous window goes before the new one is built
    mainWindow = std::make_unique<MainWindow> (getApplicationName());

    // main() has answered every other command line. Once the window shows, the work a previous
    // session left unsaved is offered back, then the file opens: one after the other, as the
    // question's modal loop would run a second callback in the middle of the first.
    const auto file = EditorCommandLine::parse (getCommandLineParameterArray()).file;
    juce::MessageManager::callAsync ([this, file] {
        if (auto* main =
                mainWindow != nullptr ? dynamic_cast<MainComponent*> (mainWindow->getContentComponent()) : nullptr)
            main->startUp (file);
    });

    if (juce::SystemStats::getEnvironmentVariable (reportVariable, {}) == "1")
        juce::MessageManager::callAsync ([this] {
            std::cout << startupReport().joinIntoString ("\n").toRawUTF8() << std::endl;
            systemRequestedQuit();
        });
}

juce::StringArray padsmithApplication::startupReport() const
{
    juce::StringArray lines;
    const auto oneLine = [] (const juce::String& text) {
        return text.trim().replace ("\r\n", " / ").replace ("\n", " / ");
    };

    auto* main = mainWindow != nullptr ? dynamic_cast<MainComponent*> (mainWindow->getContentComponent()) : nullptr;
    if (main == nullptr || ! mainWindow->isShowing())
        return { "window: none" };

    lines.add ("window: " + mainWindow->getName());
    const auto& project = *main->getProject();
    lines.add ("instrument: " + project.instrumentType + " \"" + project.instrumentName + "\" \"" + project.libraryName
               + "\", " + juce::String (project.articulationCount) + " articulations, "
               + juce::String (project.countLoadedCells()) + " samples");
    lines.add ("last work file: " + main->getEditorPane()->getLastWorkPath());

    // An alert window's description is its title, ". " and its message.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); box != nullptr && box->isShowing())
            lines.add ("message: " + box->getName() + ": "
                       + oneLine (box->getDescription().fromFirstOccurrenceOf (box->getName() + ". ", false, false)));
    return lines;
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
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (
                                juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons, true)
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
