/*
 * Tests an inline text box that opens an editor over itself with its text selected, keeps typed
 * text only on Return, and hides itself on Return, Escape or focus loss. Each test starts from a
 * hidden box holding a 22-character name. The box's owner is a counter of change notifications,
 * and the box sits on the desktop next to another component that can take focus.
 */
#include "LookTestSupport.h"
#include "ui/CTextInputBox.h"

#include <gtest/gtest.h>

namespace
{
struct TextBoxFixture : public ::testing::Test
{
    TextBoxFixture()
    {
        box.setBounds (10, 10, 350, 40);
        box.setText ("Custom Instrument Name", false);
        box.setVisible (false);
    }

    looktest::ChangeCounter owner;
    CTextInputBox box { &owner };
    looktest::DesktopHost host { box, 400, 100 };
};
} // namespace

TEST_F (TextBoxFixture, ReturnKeepsTheTypedTextAndHidesTheBox)
{
    box.setVisible (false);
    box.showEditor();
    auto& editor = box.getEditor();
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (editor.isVisible());
    EXPECT_TRUE (editor.hasKeyboardFocus (true));
    EXPECT_EQ (editor.getText(), "Custom Instrument Name");
    // The range 0 to 22 covers all of "Custom Instrument Name", so typing replaces the whole name.
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 22));

    looktest::type (editor, "Snare 2");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Pumping the message loop lets anything the box handles later happen before the checks.
    looktest::pump();

    EXPECT_EQ (box.text, "Snare 2");
    // Exactly one notification: a confirmed edit is the only thing that tells the owner.
    EXPECT_EQ (owner.count, 1);
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (editor.isVisible());
}

TEST_F (TextBoxFixture, EscapeAndFocusLossHideTheBoxAndKeepTheText)
{
    box.showEditor();
    looktest::type (box.getEditor(), "Other");
    box.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    looktest::pump();
    EXPECT_EQ (box.text, "Custom Instrument Name");
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (owner.count, 0);

    box.showEditor();
    looktest::type (box.getEditor(), "Other");
    // Moving focus to the host's other component acts like Escape: the text stays as it was and
    // the owner is not notified.
    host.other.grabKeyboardFocus();
    looktest::pump();
    EXPECT_EQ (box.text, "Custom Instrument Name");
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (owner.count, 0);
}

TEST_F (TextBoxFixture, ReopeningRightAfterConfirmingStaysOpen)
{
    // The framework reports the field's lost focus later; a box opened again by then must stay open.
    box.showEditor();
    looktest::type (box.getEditor(), "First");
    box.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    looktest::pump();
    // The reopen happens before the pump delivers the first editor's lost focus. That late message
    // must not close the box again, which must now show the confirmed text.
    box.showEditor();
    looktest::pump();

    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.getEditor().isVisible());
    EXPECT_EQ (box.getEditor().getText(), "First");
}

TEST_F (TextBoxFixture, PaintsRedTextOnWhite)
{
    box.setVisible (true);
    const auto image = looktest::render (box);
    EXPECT_TRUE (looktest::near (image.getPixelAt (5, 20), juce::Colours::white, 0));
    // Column 0 is the border, so it is compared to black with a tolerance of 30, while x 5 inside
    // the box must be exactly white. More than 100 red pixels shows the text was drawn in red.
    EXPECT_TRUE (looktest::near (image.getPixelAt (0, 20), juce::Colours::black, 30));
    EXPECT_GT (looktest::countNear (image, juce::Colour (0xffff0000u), 20), 100);
}
