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

    /** The environment variable of the start-up report: set to 1, the editor writes on standard
        output, once its window is open and the file of the command line was opened, the window's
        title, the instrument it holds, the last work file and every message box showing, one line
        each, and then quits as its close button does. The command-line tests run it so. */
    static constexpr const char* reportVariable = "PADSMITH_REPORT_AND_QUIT";

    /** The start-up report's lines (see reportVariable). */
    juce::StringArray startupReport() const;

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
