#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application object: owns the single main window, from initialise to shutdown. */
class padsmithApplication final : public juce::JUCEApplication
{
public:
    class MainWindow;

    padsmithApplication();
    ~padsmithApplication() override;

    /** AppInfo::name, also the window title. */
    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** The main window; null before initialise and after shutdown. */
    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    std::unique_ptr<MainWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (padsmithApplication)
};

/** The top-level window: native title bar, all three buttons, resizable within the limits of
    WindowSize, centred, showing the MainComponent it owns. */
class padsmithApplication::MainWindow final : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& title);

    /** Quits at once; nothing asks to save the project. */
    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
