/*
 * Checks whether a project may be exported for the module and gives the channel count to write.
 */
#include "device/ExportChecks.h"

juce::Result checkInstrumentExport (const InstrumentProject& project)
{
    if (project.channelLayout() == InstrumentProject::ChannelLayout::mixed)
        return juce::Result::fail ("You cannot mix mono and stereo files in same instrument");

    // Both names must have been changed: the module lists instruments by them.
    if (project.instrumentName == InstrumentProject::defaultInstrumentName
        || project.libraryName == InstrumentProject::defaultLibraryName)
        return juce::Result::fail ("You have to set unique Instrument / Library Name");

    // Runs only after both earlier refusals have passed, so its failure text is the last one a
    // user can meet.
    return project.checkCellBudget (project.currentType());
}

int exportChannelCount (const InstrumentProject& project)
{
    return project.channelLayout() == InstrumentProject::ChannelLayout::stereo ? 2 : 1;
}
