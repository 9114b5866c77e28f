#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CArtEditorPane;

/** The articulation tabs: tab bar at the top, the selected articulation's wave cell pane below. */
class CArtEditorTab final : public juce::TabbedComponent
{
public:
    explicit CArtEditorTab (CArtEditorPane* owner);
    ~CArtEditorTab() override;

    /** Selecting a tab shows its pane, and MIDI notes play its articulation from then on. */
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    CArtEditorPane* getOwner() const noexcept { return owner; }

private:
    CArtEditorPane* owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CArtEditorTab)
};
