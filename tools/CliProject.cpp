#include "tools/CliProject.h"

CliProject::CliProject() : project (std::make_unique<InstrumentProject> (static_cast<IWaveCellChangeCallback*> (this)))
{
}

CliProject::~CliProject() = default;

bool CliProject::isCellBudgetExhausted()
{
    return project->isCellBudgetUsedUp();
}
