#include "MouseDriver.h"
#include "ui/CMenuButton.h"
#include <gtest/gtest.h>

using testsupport::MouseDriver;

TEST (CMenuButton, RightClickAsksForTheMenuAndNeverClicks)
{
    CMenuButton button ("Load Project");
    button.setBounds (0, 0, 110, 40);
    button.addToDesktop (0);
    button.setVisible (true);
    int clicks = 0, menus = 0;
    button.onClick = [&] { ++clicks; };
    button.onMenuRequest = [&] { ++menus; };

    MouseDriver mouse (button);
    const juce::Point<int> centre (55, 20);
    mouse.click (button, centre, {}, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (menus, 1);
    EXPECT_EQ (clicks, 0);

    mouse.click (button, centre);
    EXPECT_EQ (menus, 1);
    EXPECT_EQ (clicks, 1);

    // A right press dragged off and back and released is still no click.
    mouse.press (button, centre, {}, juce::ModifierKeys::rightButtonModifier);
    mouse.dragTo (button, { 200, 20 });
    mouse.dragTo (button, centre);
    mouse.release (button, centre);
    EXPECT_EQ (menus, 2);
    EXPECT_EQ (clicks, 1);

    // Without a menu the right click does nothing at all.
    button.onMenuRequest = nullptr;
    mouse.click (button, centre, {}, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (clicks, 1);
}
