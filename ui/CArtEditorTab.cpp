#include "ui/CArtEditorTab.h"

CArtEditorTab::CArtEditorTab (CArtEditorPane* ownerToUse)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), owner (ownerToUse)
{
}

CArtEditorTab::~CArtEditorTab() = default;

void CArtEditorTab::currentTabChanged (int, const juce::String&) {}
