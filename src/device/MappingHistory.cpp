/*
 * record() runs a change first and compares the mapping before and after it. A difference becomes
 * a Step, which the juce::UndoManager owns. undo() and redo() reach that Step through the manager,
 * and it puts one of its two snapshots into the shared DeviceState, then reports its mark.
 */
#include "device/MappingHistory.h"

class MappingHistory::Step : public juce::UndoableAction
{
public:
    Step(MappingHistory& owner, Mapping beforeChange, Mapping afterChange, int markOfStep)
        : history(owner), before(std::move(beforeChange)), after(std::move(afterChange)),
          mark(markOfStep)
    {
    }

    bool perform() override
    {
        // The first perform is the change itself, which has already happened.
        if (done)
            apply(after);
        done = true;
        return true;
    }

    bool undo() override
    {
        apply(before);
        return true;
    }

    // One unit a step makes the manager's unit limit a limit on the number of steps.
    int getSizeInUnits() override { return 1; }

private:
    void apply(const Mapping& snapshot)
    {
        history.state.setMapping(snapshot);
        if (history.onRestored)
            history.onRestored(mark);
    }

    MappingHistory& history;
    const Mapping before;
    const Mapping after;
    const int mark;
    bool done = false;
};

MappingHistory::MappingHistory(DeviceState& deviceState) : state(deviceState) {}

MappingHistory::~MappingHistory() = default;

bool MappingHistory::record(const std::function<void()>& change, int mark)
{
    Mapping before = state.getMapping();
    change();
    Mapping after = state.getMapping();
    if (after == before)
        return false;
    // Without a new transaction the manager would join this step to the one before, and one undo()
    // would take back both.
    manager.beginNewTransaction();
    manager.perform(new Step(*this, std::move(before), std::move(after), mark));
    return true;
}

bool MappingHistory::undo()
{
    return manager.undo();
}

bool MappingHistory::redo()
{
    return manager.redo();
}

bool MappingHistory::canUndo() const
{
    return manager.canUndo();
}

bool MappingHistory::canRedo() const
{
    return manager.canRedo();
}

void MappingHistory::clear()
{
    manager.clearUndoHistory();
}
