/*
 * Owns an InstrumentProject that calls back into this object; change notices are ignored, and the
 * cell budget question is answered by the project itself.
 */
#include "tools/CliProject.h"
#include "intake/SampleIntake.h"

CliProject::CliProject() : project (std::make_unique<InstrumentProject> (static_cast<IWaveCellChangeCallback*> (this)))
{
}

CliProject::~CliProject() = default;

bool CliProject::isCellBudgetExhausted()
{
    return project->isCellBudgetUsedUp();
}

juce::Result CliProject::loadSample (WaveCellData& cell, const juce::File& file)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("no such file");
    const auto loaded = loadFileIntoCell (cell, file.getFullPathName());
    // A load that reports success but leaves the cell empty still fails.
    if (loaded.wasOk() && ! cell.isLoaded())
        return juce::Result::fail (IntakeMessages::unreadable);
    return loaded;
}
