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

private:
    void waveCellChanged() override {}
    bool isCellBudgetExhausted() override;

    std::unique_ptr<InstrumentProject> project;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CliProject)
};
