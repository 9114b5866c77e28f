#pragma once

#include "model/InstrumentProject.h"
#include "ui/CArtEditorTab.h"
#include <array>
#include <memory>

class CColourScheme;
class CWaveCellPane;

/** The articulation editor: one tab per articulation of the instrument, each showing the wave
    cell pane of its slot. The sixteen panes live as long as the editor; rebuilding the tabs only
    decides which of them can be reached. */
class CArtEditorPane final : public juce::Component
{
public:
    CArtEditorPane (InstrumentProject* project, CColourScheme* colourScheme);
    ~CArtEditorPane() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One tab per articulation in use, named after it; the selected tab is kept when it still
        exists. Lays out the pane of every tabbed articulation. */
    void rebuildTabs();

    /** The tab of slot `index` (tabs follow the slots) is now shown; -1 when none is. */
    void tabShown (int index);

    CWaveCellPane& getCellPane (int slot) const noexcept { return *cellPanes[(size_t) slot]; }
    CArtEditorTab& getTabs() noexcept { return tabs; }

private:
    InstrumentProject* project;
    std::array<std::unique_ptr<CWaveCellPane>, InstrumentProject::maxArticulations> cellPanes;
    CArtEditorTab tabs;
    CColourScheme* colourScheme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CArtEditorPane)
};
