// Control map: skeleton, defaults and lookups of control nodes.
#include "model/ControlMap.h"

#include "model/ParameterBlock.h"

namespace
{
// Builds and reads the value tree of a control map. A new map first gets a plain Cubase skeleton,
// then its mode, and last its defaults, because filling the defaults reads the mode back from the
// tree. Lookups return handles to the tree's own nodes, so changing a returned node changes the
// map.
const juce::Identifier controlType{"control"};
}

ControlMap::ControlMap() : state(Tags::map)
{
    addMissingProperties();
    setDefaultValues(ParameterBlock::defaultBlock);
}

ControlMap::ControlMap(ControlMode mode, const ParameterBlock::Block& block) : state(Tags::map)
{
    addMissingProperties();
    // Replaces the Cubase mode set by the skeleton; this must happen before setDefaultValues().
    state.setProperty(Tags::mode, mode.getSlug(), nullptr);
    state.setProperty(Tags::name, mode.getName(), nullptr);
    setDefaultValues(mode.isMackieControl() ? ParameterBlock::defaultBlock : block);
}

ControlMap::ControlMap(const juce::ValueTree& tree) : state(tree) {}

ControlMode ControlMap::getControlMode() const
{
    return ControlMode(state[Tags::mode].toString());
}

juce::ValueTree ControlMap::getControl(int index) const
{
    return controlsNode().getChild(index);
}

juce::ValueTree ControlMap::getControlById(int cid) const
{
    // Without the hasProperty test, a node lacking an id would read as 0 and match cid 0.
    for (const auto& control : controlsNode())
        if (control.hasProperty(Tags::id) && static_cast<int>(control[Tags::id]) == cid)
            return control;
    return {};
}

void ControlMap::addMissingProperties()
{
    const ControlMode cubase(ControlMode::Cubase);
    state.setProperty(Tags::mode, cubase.getSlug(), nullptr);
    state.setProperty(Tags::name, cubase.getName(), nullptr);

    auto controls = state.getOrCreateChildWithName(Tags::controls, nullptr);
    // Discards existing control nodes with their edits; handles to them no longer belong to this
    // map.
    controls.removeAllChildren(nullptr);
    for (int cid = 1; cid <= getNumControls(); ++cid)
    {
        juce::ValueTree control(controlType);
        control.setProperty(Tags::id, cid, nullptr);
        control.setProperty(Tags::kind, ControlKind(kindForCid(cid)).getSlug(), nullptr);
        control.setProperty(Tags::type, MessageType(MessageType::CC).getSlug(), nullptr);
        control.setProperty(Tags::channel, 1, nullptr);
        control.setProperty(Tags::value, 0, nullptr);
        controls.addChild(control, cid - 1, nullptr);
    }
}

void ControlMap::setDefaultValues(const ParameterBlock::Block& block)
{
    using namespace ParameterBlock;
    const auto mode = getControlMode();
    for (int index = 0; index < getNumControls(); ++index)
    {
        auto control = getControl(index);
        if (!control.isValid())
            continue; // a loaded map may hold fewer controls
        // A node without an id takes its position instead: the third node counts as cid 3.
        const int cid = control.getProperty(Tags::id, index + 1);
        control.setProperty(Tags::type, typeSlugOf(messageKindOf(block, cid)), nullptr);
        control.setProperty(Tags::channel, channelOf(block, cid), nullptr);
        control.setProperty(Tags::value, factoryValue(mode, cid, block), nullptr);
        // Adds the extra properties, limited to the table rows that belong in every map and serve
        // this control.
        for (const auto& row : fields)
            if (row.inEveryMap && serves(row, cid))
                control.setProperty(*row.mapProperty, pickOf(block, row, cid), nullptr);
    }
}
