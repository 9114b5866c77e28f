#pragma once

/** How the cells of the model talk to their owner. */
class IWaveCellChangeCallback
{
public:
    virtual ~IWaveCellChangeCallback() = default;

    /** After a cell was filled, emptied or reset. May run while that cell's lock is held,
        so it must not wait for any cell lock. */
    virtual void waveCellChanged() = 0;

    /** Asked before a sample is loaded into a cell; true refuses the load. */
    virtual bool isCellBudgetExhausted() = 0;
};
