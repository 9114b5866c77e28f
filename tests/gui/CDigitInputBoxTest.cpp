/*
 * Tests a labelled number entry box: its button shows the label and the rounded value, a click
 * opens a text field, and Return, Escape or loss of focus decide whether the typed number is kept.
 * The fixture builds the box with a colour scheme and a change counter as its owner, and puts it
 * on a desktop host so the field can take keyboard focus. Each test starts from the value 6, set
 * without a message. Tests drive the button and editor as a user would and pump the message loop
 * after each step, so that queued change messages reach the counter before it is read.
 */
#include "LookTestSupport.h"
#include "look/CColourScheme.h"
#include "ui/CDigitInputBox.h"

#include <gtest/gtest.h>

namespace
{
struct DigitBoxFixture : public ::testing::Test
{
    DigitBoxFixture()
    {
        box.setBounds (10, 10, 150, 34);
        // false: the starting value sends no message, so every test begins with owner.count at 0.
        box.setValue (6.0f, false);
    }

    /** Clicks the button, types the text into the opened field and ends with the given key. */
    void enter (const juce::String& text, int keyCode = juce::KeyPress::returnKey)
    {
        // A failing ASSERT here returns from this helper only, not from the calling test, so the
        // caller's later checks still run and report what went wrong.
        box.getButton().triggerClick();
        looktest::pump();
        ASSERT_TRUE (box.getEditor().isVisible());
        ASSERT_TRUE (box.getEditor().hasKeyboardFocus (true));
        looktest::type (box.getEditor(), text);
        box.getEditor().keyPressed (juce::KeyPress (keyCode));
        looktest::pump();
    }

    CColourScheme scheme;
    looktest::ChangeCounter owner;
    CDigitInputBox box { &owner, "Velocity Layers:", &scheme };
    // Declared last, so it is built after the box it holds and destroyed before it; being on the
    // desktop lets hasKeyboardFocus become true.
    looktest::DesktopHost host { box };
};
} // namespace

TEST_F (DigitBoxFixture, ShowsLabelAndRoundedValue)
{
    EXPECT_EQ (box.getButton().getButtonText(), "Velocity Layers: 6");
    EXPECT_EQ (&box.getButton().getLookAndFeel(), &scheme.getBtnLafDigitHighlight());

    box.value = 4.6f; // owners may write the value directly, then refresh
    box.refreshLabel();
    // 4.6 shows as 5: the label rounds to the nearest whole number while value keeps the fraction.
    EXPECT_EQ (box.getButton().getButtonText(), "Velocity Layers: 5");
    looktest::pump();
    // Writing value and refreshing the label sends the owner no message, even after the loop has
    // run.
    EXPECT_EQ (owner.count, 0);
}

TEST_F (DigitBoxFixture, ClickOpensTheFieldWithTheValueSelected)
{
    box.getButton().triggerClick();
    looktest::pump();

    auto& editor = box.getEditor();
    EXPECT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "6");
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 1));
    EXPECT_EQ (editor.getBounds(), box.getLocalBounds());
    EXPECT_TRUE (editor.getFont().isBold());
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 24.0f);
    EXPECT_EQ (editor.getName(), "new text editor");
}

TEST_F (DigitBoxFixture, ReturnSetsTheClampedNumberAndSendsOneMessage)
{
    struct Case
    {
        const char* typed;
        float minimum;
        float expected;
        const char* shown;
    };

    // Each row gives the typed text, the minimum in force, the stored value and the label digits;
    // for example 200 and 1e300 are held to 127, and 12.6 is stored as typed but shown as 13.
    const Case cases[] = {
        { "200", 0.0f, 127.0f, "127" }, { "abc", 0.0f, 0.0f, "0" },
        { "abc", 1.0f, 1.0f, "1" }, // not a number: 0, then raised to the minimum
        { "-5", 0.0f, 0.0f, "0" },      { "12.6", 0.0f, 12.6f, "13" },
        { "nan", 0.0f, 0.0f, "0" },     { "1e300", 0.0f, 127.0f, "127" },
    };

    for (const auto& c : cases)
    {
        box.minimum = c.minimum;
        // Reset for every row, so each Return must produce exactly one message of its own.
        owner.count = 0;
        enter (c.typed);

        EXPECT_FLOAT_EQ (box.value, c.expected) << c.typed;
        EXPECT_EQ (box.getButton().getButtonText(), juce::String ("Velocity Layers: ") + c.shown) << c.typed;
        EXPECT_EQ (owner.count, 1) << c.typed;
        EXPECT_FALSE (box.getEditor().isVisible()) << c.typed;
    }
}

TEST_F (DigitBoxFixture, EscapeAndFocusLossChangeNothing)
{
    enter ("55", juce::KeyPress::escapeKey);
    EXPECT_FLOAT_EQ (box.value, 6.0f);
    EXPECT_FALSE (box.getEditor().isVisible());
    EXPECT_EQ (owner.count, 0);

    box.getButton().triggerClick();
    looktest::pump();
    looktest::type (box.getEditor(), "55");
    // Moving focus to the host's other component ends editing the same way Escape does: the field
    // hides and the value stays.
    host.other.grabKeyboardFocus();
    looktest::pump();
    EXPECT_FLOAT_EQ (box.value, 6.0f);
    EXPECT_FALSE (box.getEditor().isVisible());
    EXPECT_EQ (owner.count, 0);
}

TEST_F (DigitBoxFixture, SetValueClampsAndNotifiesOnlyWhenAsked)
{
    // 300 is clamped to 127 even when no message is sent.
    box.setValue (300.0f, false);
    EXPECT_FLOAT_EQ (box.value, 127.0f);
    EXPECT_EQ (box.getButton().getButtonText(), "Velocity Layers: 127");
    looktest::pump();
    EXPECT_EQ (owner.count, 0);

    // Several messages sent before the owner gets to run arrive as one.
    box.setValue (3.0f, true);
    box.setValue (4.0f, true);
    looktest::pump();
    EXPECT_EQ (owner.count, 1);
    EXPECT_FLOAT_EQ (box.value, 4.0f);
}
