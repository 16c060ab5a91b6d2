// Undo and redo of the changes of a mapping. Each change the user makes (a box
// choice, a reset, a loaded file) is run through record() and kept as one step
// holding the mapping before and after it (two Mapping values), so that undoing brings
// the parameter block and the maps back byte for byte. The product and the port are not the
// mapping's: they follow the controller in use, and undo leaves them alone. A
// transfer changes nothing here and is never undone. The history is bounded.
#pragma once

#include "device/DeviceState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

class MappingHistory
{
public:
    /** At most this many steps are kept; the oldest go first. */
    static constexpr int limit = 100;

    /** `state` must outlive the history. */
    explicit MappingHistory(DeviceState& state);
    ~MappingHistory();

    /** Runs `change` as one step. `mark` is the caller's note of what was in view
        (e.g. the selected control), handed back by onRestored when the step is undone
        or redone. A change that leaves everything as it was is not kept. Returns
        whether a step was kept. */
    bool record(const std::function<void()>& change, int mark = 0);

    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;
    void clear();

    /** Called after an undo or a redo restored the state, with the step's mark. */
    std::function<void(int mark)> onRestored;

private:
    class Step;

    DeviceState& state;
    juce::UndoManager manager{limit, limit};
};
