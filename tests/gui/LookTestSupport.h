#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** Rendering, pixel and message-loop helpers for the look-and-feel and input box tests. */
namespace looktest
{
/** The component painted (with its children) into a fresh transparent ARGB image at scale 1. */
inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** True when every channel of a differs from b by at most the tolerance (alpha ignored). */
inline bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Number of opaque-enough pixels in the area whose colour is near the given one. */
inline int countNear (const juce::Image& image, juce::Colour colour, int tolerance, juce::Rectangle<int> area = {},
                      int minAlpha = 200)
{
    if (area.isEmpty())
        area = image.getBounds();

    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (p.getAlpha() >= minAlpha && near (p, colour, tolerance))
                ++count;
        }

    return count;
}

/** Highest alpha of any pixel of the image. */
inline int maxAlpha (const juce::Image& image)
{
    int result = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());

    return result;
}

/** Runs the message loop for a while so that posted messages are delivered. */
inline void pump (int milliseconds = 60)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Counts the change messages it receives. */
struct ChangeCounter final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A mouse event for the component at the given position, with the press at mouseDownPos. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> mouseDownPos,
                                    int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             now,
             mouseDownPos,
             now,
             numberOfClicks,
             true };
}

/** Types the text into the editor key by key, as the keyboard would. */
inline void type (juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
}

/** A visible top-level window holding a component, so that it can take the keyboard focus. */
struct DesktopHost final
{
    explicit DesktopHost (juce::Component& content, int width = 400, int height = 100)
    {
        window.setSize (width, height);
        window.addAndMakeVisible (content);
        window.addAndMakeVisible (other);
        other.setBounds (0, height - 20, width, 20);
        other.setWantsKeyboardFocus (true);
        window.addToDesktop (0);
        window.setVisible (true);
        pump (30);
    }

    ~DesktopHost() { window.removeFromDesktop(); }

    juce::Component window;
    /** Somewhere else to move the keyboard focus to. */
    juce::Component other;
};
} // namespace looktest
