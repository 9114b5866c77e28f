/*
 * A tab component with tabs along the top that reports each change of the shown tab to its
 * articulation editor pane.
 */
#include "ui/CArtEditorTab.h"
#include "ui/CArtEditorPane.h"

CArtEditorTab::CArtEditorTab (CArtEditorPane* ownerToUse)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      owner (ownerToUse)
{
}

CArtEditorTab::~CArtEditorTab() = default;

void CArtEditorTab::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    // Without an owner, tab changes are not reported to anyone.
    if (owner != nullptr)
        owner->tabShown (newCurrentTabIndex);
}
