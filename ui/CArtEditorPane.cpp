#include "ui/CArtEditorPane.h"

#include "look/CColourScheme.h"
#include "model/LivePlayer.h"
#include "ui/CWaveCellPane.h"

CArtEditorPane::CArtEditorPane (InstrumentProject* projectToUse, CColourScheme* scheme)
    : project (projectToUse),
      tabs (this),
      colourScheme (scheme)
{
    addAndMakeVisible (tabs);

    for (int i = 0; i < InstrumentProject::maxArticulations; ++i)
        cellPanes[(size_t) i] = std::make_unique<CWaveCellPane> (i, project, this, colourScheme);
}

CArtEditorPane::~CArtEditorPane() = default; // the tab component lets go of the panes before they go

void CArtEditorPane::paint (juce::Graphics& g)
{
    g.fillAll (colourScheme->getColour ("ArtEditroBkg"));
}

void CArtEditorPane::resized()
{
    tabs.setBounds (1, 1, getWidth() - 2, getHeight() - 1);
}

void CArtEditorPane::rebuildTabs()
{
    const int previousIndex = tabs.getCurrentTabIndex();
    tabs.clearTabs();

    const int count = juce::jlimit (0, InstrumentProject::maxArticulations, (int) project->articulationCount);
    for (int i = 0; i < count; ++i)
    {
        const auto& art = *project->articulations[(size_t) i];
        // A tab without a name is not added by the tab bar, which would put every later pane
        // under the wrong tab.
        const auto name = art.name.isNotEmpty() ? art.name : juce::String (" ");
        tabs.addTab (name, colourScheme->getColour ("ArtTabButtonClr"), cellPanes[(size_t) i].get(), false);
        cellPanes[(size_t) i]->resized();
    }

    if (previousIndex != -1 && previousIndex < tabs.getNumTabs())
        tabs.setCurrentTabIndex (previousIndex);
}

void CArtEditorPane::tabShown (int index)
{
    project->getLivePlayer().setShownArticulation (index);
}
