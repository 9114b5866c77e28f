#pragma once

#include "model/InstrumentProject.h"

/** An instrument project as the tool uses it: no display, no audio output, and the editor's
    rule for the cell budget (an empty cell takes no sample once the loaded cells reach the
    type's budget). */
class CliProject final : private IWaveCellChangeCallback
{
public:
    CliProject();
    ~CliProject() override;

    InstrumentProject& operator*() noexcept { return *project; }
    InstrumentProject* operator->() noexcept { return project.get(); }

    /** Loads a sample file named on the command line into a cell; fails with "no such file",
        the intake's reason, or IntakeMessages::unreadable when the file gives no sample. */
    static juce::Result loadSample (WaveCellData& cell, const juce::File& file);

private:
    void waveCellChanged() override {}
    bool isCellBudgetExhausted() override;

    std::unique_ptr<InstrumentProject> project;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CliProject)
};
