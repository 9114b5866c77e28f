#pragma once

#include "model/InstrumentProject.h"

namespace testsupport
{
/** A project owner that keeps the type's cell budget, as the editor's main component and the
    tool do. Set `project` once the project is made. */
class BudgetOwner final : public IWaveCellChangeCallback
{
public:
    void waveCellChanged() override {}
    bool isCellBudgetExhausted() override { return project != nullptr && project->isCellBudgetUsedUp(); }
    InstrumentProject* project = nullptr;
};
} // namespace testsupport
