/*
 * Runs the application through its whole life inside a Google Test death test: a child process
 * builds it, initialises it, checks its name, version, window style, content size, size limits and
 * placement, then presses the close button and shuts it down. Each check prints its failure to
 * stderr instead of stopping, and the child reports the overall result through its exit code and a
 * final line. The test in the parent passes only when both of these show success.
 */
#include <gtest/gtest.h>
#include "app/MainComponent.h"
#include "app/padsmithApplication.h"
#include <cstdio>

namespace
{
// Number of failed checks in the child process; a non-zero count makes it exit with 1.
int failures = 0;

// Records the failure and carries on, so every later check still runs and each failure is printed.
void check (bool ok, const char* what)
{
    if (! ok)
    {
        std::fprintf (stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

/** Runs the application's whole life the way the entry point does: initialise, the message
    loop until the close button quits it, shutdown. Runs in a child process of its own, since
    a finished message loop cannot be restarted. Exits 0 when every check passed. */
[[noreturn]] void runApplicationLifecycle()
{
    auto* app = new padsmithApplication(); // the framework's entry point owns its application too
    check (app->getApplicationName() == "Zelko Instrument Editor 1.0.6", "application name");
    check (app->getApplicationVersion() == "1.0.0", "application version");
    check (app->moreThanOneInstanceAllowed(), "several instances allowed");
    check (app->getMainWindow() == nullptr, "no window before initialise");

    // Initialising with an empty command line is the step that must create the main window.
    app->initialise ({});
    auto* window = app->getMainWindow();
    check (window != nullptr, "window created");
    if (window != nullptr)
    {
        check (window->getName() == "Zelko Instrument Editor 1.0.6", "window title");
        check (window->isVisible() && window->isOnDesktop(), "window shown");
        check (window->isUsingNativeTitleBar(), "native title bar");
        check (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, "close button");
        check (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, "minimise button");
        check (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, "maximise button");
        check (window->isResizable(), "resizable");

        // dynamic_cast yields null when the content is some other component, and the size check is
        // then skipped.
        auto* content = dynamic_cast<MainComponent*> (window->getContentComponent());
        check (content != nullptr, "main component is the content");
        if (content != nullptr)
            check (content->getWidth() == 1200 && content->getHeight() == 774, "content at 1200 x 774");

        auto* limits = window->getConstrainer();
        check (limits != nullptr && limits->getMinimumWidth() == 1200 && limits->getMinimumHeight() == 774
                   && limits->getMaximumWidth() == 4000 && limits->getMaximumHeight() == 4000,
               "size limits 1200 x 774 ... 4000 x 4000");

        const auto centre = window->getScreenBounds().getCentre();
        const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
        // The window counts as centred when its centre is within 50 px of the display's user area
        // centre, or when it is taller than that area and so cannot fit.
        if (screen != nullptr)
            check (centre.getDistanceFrom (screen->userArea.getCentre()) < 50
                       || window->getHeight() > screen->userArea.getHeight(),
                   "window centred");

        // The close button ends the message loop at once.
        juce::MessageManager::callAsync ([window] { window->closeButtonPressed(); });
        // Watchdog: if the close button does not stop the loop within 10 s, the child exits with
        // 3, so the test fails instead of hanging.
        juce::Timer::callAfterDelay (10000, [] {
            std::fprintf (stderr, "FAILED: close did not quit\n");
            std::_Exit (3);
        });
        // Returns only once a quit has stopped the dispatch loop.
        juce::MessageManager::getInstance()->runDispatchLoop();
        check (juce::MessageManager::getInstance()->hasStopMessageBeenSent(), "quit requested");
    }

    app->shutdown();
    check (app->getMainWindow() == nullptr, "window gone after shutdown");
    check (juce::Desktop::getInstance().getNumComponents() == 0, "nothing left on the desktop");
    delete app;

    // The text and the exit code together are what EXPECT_EXIT matches in the parent.
    std::fprintf (stderr, failures == 0 ? "lifecycle ok\n" : "lifecycle failed\n");
    std::fflush (stderr);
    std::_Exit (failures == 0 ? 0 : 1);
}
} // namespace

TEST (padsmithApplication, WindowOpensAt1200x774WithItsTitleAndClosesOnTheCloseButton)
{
    ::testing::GTEST_FLAG (death_test_style) = "threadsafe";
    // Passes only if the child exits with 0 and its stderr matches "lifecycle ok".
    EXPECT_EXIT (runApplicationLifecycle(), ::testing::ExitedWithCode (0), "lifecycle ok");
}
