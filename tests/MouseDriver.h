#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** Runs the message loop until the condition holds or the time is up; returns the condition. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

/** Feeds mouse events to a window on the desktop through its peer, the way the windowing system
    does, so that JUCE's mouse source, click counting and drag-and-drop see real gestures.
    Positions are given in the coordinates of any component inside the window. */
class MouseDriver final
{
public:
    explicit MouseDriver (juce::Component& desktopWindow) : window (desktopWindow)
    {
        jassert (window.getPeer() != nullptr);
    }

    ~MouseDriver() { juce::ModifierKeys::currentModifiers = {}; }

    void moveTo (juce::Component& c, juce::Point<int> p) { send (c, p, heldButtons); }

    void press (juce::Component& c, juce::Point<int> p, juce::ModifierKeys keys = {},
                int button = juce::ModifierKeys::leftButtonModifier)
    {
        heldButtons = keys.withFlags (button);
        send (c, p, heldButtons);
    }

    void release (juce::Component& c, juce::Point<int> p)
    {
        heldButtons = heldButtons.withoutMouseButtons();
        send (c, p, heldButtons);
    }

    /** Press and release in place; clicks further apart than the double-click time unless
        `followsPreviousClick`. */
    void click (juce::Component& c, juce::Point<int> p, juce::ModifierKeys keys = {}, bool followsPreviousClick = false,
                int button = juce::ModifierKeys::leftButtonModifier)
    {
        if (! followsPreviousClick)
            clock += 1000;
        press (c, p, keys, button);
        release (c, p);
    }

    void clickCentre (juce::Component& c, juce::ModifierKeys keys = {})
    {
        click (c, c.getLocalBounds().getCentre(), keys);
    }

    /** Moves with the buttons held in small steps, as a hand would. */
    void dragTo (juce::Component& c, juce::Point<int> p, int steps = 6)
    {
        const auto from = current;
        const auto to = window.getLocalPoint (&c, p).toFloat();
        for (int i = 1; i <= steps; ++i)
            sendWindow (from + (to - from) * ((float) i / (float) steps), heldButtons);
    }

private:
    juce::Component& window;
    juce::ModifierKeys heldButtons;
    juce::Point<float> current;
    juce::int64 clock = juce::Time::currentTimeMillis();

    void send (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods)
    {
        sendWindow (window.getLocalPoint (&c, p).toFloat(), mods);
    }

    void sendWindow (juce::Point<float> pos, juce::ModifierKeys mods)
    {
        current = pos;
        clock += 5;
        juce::ModifierKeys::currentModifiers = mods;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, clock);
    }
};
} // namespace testsupport
