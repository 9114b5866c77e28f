/*
 * Tests the velocity box's vertical drag steps, text entry and painting. Drag events are sent
 * straight to the box, and the ChangeCounter owner counts the change messages it receives. A pump
 * after each gesture delivers messages that were posted asynchronously.
 */
#include "LookTestSupport.h"
#include "look/CColourScheme.h"
#include "ui/ScrollBoxSlider.h"

#include <gtest/gtest.h>

namespace
{
struct VelocityBoxFixture : public ::testing::Test
{
    VelocityBoxFixture()
    {
        box.setBounds (10, 10, 56, 30);
        box.setValue (64.0f, false);
    }

    /** Presses at the box's centre, then drags through the given vertical offsets (downwards positive). */
    void drag (std::initializer_list<float> offsets)
    {
        // The centre of a 56 by 30 box; every drag offset is measured from this press point.
        const juce::Point<float> press (28.0f, 15.0f);
        box.mouseDown (looktest::mouseEvent (box, press, press));

        for (auto dy : offsets)
            box.mouseDrag (looktest::mouseEvent (box, press.translated (0.0f, dy), press));

        // Delivers any pending change messages before owner.count is read.
        looktest::pump();
    }

    CColourScheme scheme;
    looktest::ChangeCounter owner;
    // Members are built in declaration order, so scheme and owner exist before the box that takes
    // their pointers, and the box exists before the host.
    ScrollBoxSlider box { &owner, &scheme };
    looktest::DesktopHost host { box };
};
} // namespace

TEST_F (VelocityBoxFixture, DragStepsNeedMoreThanFifteenPixels)
{
    struct Case
    {
        const char* what;
        std::initializer_list<float> offsets;
        float expected;
        int messages;
    };

    // Each drag event gives at most one step, and the next step needs another 16 px past the point
    // of the last one. In small moves up to -40, the step comes at -16 (65), then at -33, which is
    // 17 px further (66); -40 is only 7 more. Distance is counted from the press point, not
    // summed, so -12, -4, -15 is a net 15 and gives no step. Each drag that steps sends one
    // message.
    const Case cases[] = {
        { "16 px up", { -16.0f }, 65.0f, 1 },
        { "15 px up", { -15.0f }, 64.0f, 0 },
        { "40 px up in one event", { -40.0f }, 65.0f, 1 },
        { "16 px down", { 16.0f }, 63.0f, 1 },
        { "40 px up in small moves", { -5.0f, -10.0f, -16.0f, -20.0f, -25.0f, -33.0f, -40.0f }, 66.0f, 1 },
        { "back and forth", { -10.0f, 0.0f, -10.0f }, 64.0f, 0 },
        { "up, back, up to a net 15 px", { -12.0f, -4.0f, -15.0f }, 64.0f, 0 },
        { "up, back, up to a net 16 px", { -12.0f, -4.0f, -16.0f }, 65.0f, 1 },
        { "15.4 px rounds to 15", { -15.4f }, 64.0f, 0 },
        { "15.6 px rounds to 16", { -15.6f }, 65.0f, 1 },
        { "two steps need a new press or 16 px more", { -16.0f, -31.0f, -32.0f }, 66.0f, 1 },
    };

    for (const auto& c : cases)
    {
        // Each case starts from 64 with a zero count, so no case depends on the one before it.
        box.setValue (64.0f, false);
        owner.count = 0;
        drag (c.offsets);
        EXPECT_FLOAT_EQ (box.value, c.expected) << c.what;
        EXPECT_EQ (owner.count, c.messages) << c.what;
    }
}

TEST_F (VelocityBoxFixture, DraggingAtTheLimitStillSendsAMessage)
{
    box.minimum = 41.0f;
    box.maximum = 119.0f;
    box.setValue (41.0f, false);

    // At the minimum, a downward drag cannot lower the value, yet one message is still expected.
    drag ({ 20.0f });
    EXPECT_FLOAT_EQ (box.value, 41.0f);
    EXPECT_EQ (owner.count, 1);

    box.setValue (119.0f, false);
    owner.count = 0;
    drag ({ -20.0f });
    EXPECT_FLOAT_EQ (box.value, 119.0f);
    EXPECT_EQ (owner.count, 1);
}

TEST_F (VelocityBoxFixture, DoubleClickOpensTheFieldAndReturnConfirms)
{
    box.mouseDoubleClick (looktest::mouseEvent (box, { 28.0f, 15.0f }, { 28.0f, 15.0f }, 2));
    auto& editor = box.getEditor();
    EXPECT_TRUE (editor.isVisible());
    EXPECT_TRUE (editor.hasKeyboardFocus (true));
    EXPECT_EQ (editor.getText(), "64");
    // The whole two-character text starts selected, so typing replaces it.
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 2));

    looktest::type (editor, "200");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    looktest::pump();
    // The typed 200 ends up clamped to 127, and Return commits it with one message.
    EXPECT_FLOAT_EQ (box.value, 127.0f);
    EXPECT_EQ (owner.count, 1);
    EXPECT_FALSE (editor.isVisible());

    owner.count = 0;
    box.showEditor();
    looktest::type (editor, "12");
    // Escape throws away the typed 12: the value stays the same, no message is sent and the field
    // closes.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    looktest::pump();
    EXPECT_FLOAT_EQ (box.value, 127.0f);
    EXPECT_EQ (owner.count, 0);
    EXPECT_FALSE (editor.isVisible());
}

TEST_F (VelocityBoxFixture, PaintsTheValueOnTheBoxColours)
{
    scheme.setColour ("VeloBoxBkg", juce::Colour (0xff000080u));
    scheme.setColour ("VeloBox_border", juce::Colour (0xffff0000u));
    scheme.setColour ("VeloBox_text", juce::Colour (0xff00ff00u));

    const auto image = looktest::render (box);
    EXPECT_TRUE (looktest::near (image.getPixelAt (4, 15), juce::Colour (0xff000080u), 2));
    // The box is rendered at its own 56 by 30 size, so x 4 lies inside the border on the
    // background.
    EXPECT_GT (image.getPixelAt (1, 15).getRed(), 100); // the border line straddles pixels 0 and 1
    EXPECT_EQ (image.getPixelAt (4, 15).getRed(), 0);
    // Counts text-coloured pixels in the inner area; more than 30 means the value was drawn.
    EXPECT_GT (looktest::countNear (image, juce::Colour (0xff00ff00u), 30, { 8, 2, 40, 26 }), 30);
}
