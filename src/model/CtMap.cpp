// Control map: skeleton, defaults, lookups and sorting of control nodes.
#include "model/CtMap.h"

#include "model/ParameterBlock.h"

namespace
{
// Builds and reads the value tree that holds one control mode's map. Construction follows a fixed
// order: the skeleton is laid down for Cubase, the wanted mode is written over it, and the
// defaults are then computed from the mode the tree names. The tree is shared by reference, so
// writing to a node handed out by the lookups changes the map itself.
const juce::Identifier controlType{"control"};
}

int ControlSorter::compareElements(const juce::ValueTree& a, const juce::ValueTree& b)
{
    return static_cast<int>(a[Tags::id]) - static_cast<int>(b[Tags::id]);
}

CtMap::CtMap() : state(Tags::map)
{
    addMissingProperties();
    setDefaultValues();
}

CtMap::CtMap(CtMode mode) : state(Tags::map)
{
    // Comes first because it writes Cubase's slug and name into the tree; run after the next two
    // lines, it would undo the requested mode, which setDefaultValues reads back from the tree.
    addMissingProperties();
    state.setProperty(Tags::mode, mode.getSlug(), nullptr);
    state.setProperty(Tags::name, mode.getName(), nullptr);
    setDefaultValues();
}

CtMap::CtMap(const juce::ValueTree& tree) : state(tree) {}

CtMode CtMap::getCtMode() const
{
    return CtMode(state[Tags::mode].toString());
}

juce::ValueTree CtMap::getControl(int index) const
{
    return controlsNode().getChild(index);
}

juce::ValueTree CtMap::getControlById(int cid) const
{
    // The hasProperty test keeps a node without an id from matching cid 0, because a missing
    // property converts to 0.
    for (const auto& control : controlsNode())
        if (control.hasProperty(Tags::id) && static_cast<int>(control[Tags::id]) == cid)
            return control;
    return {};
}

void CtMap::getControls(juce::Array<juce::ValueTree>& buttons,
                        juce::Array<juce::ValueTree>& pedalsAndWheels,
                        juce::Array<juce::ValueTree>& jogWheels,
                        juce::Array<juce::ValueTree>& faders,
                        juce::Array<juce::ValueTree>& pianos) const
{
    // Nodes are appended and the arrays are not cleared first, so the sort below also reorders
    // whatever the caller left in them.
    for (const auto& control : controlsNode())
    {
        switch (CtKind(control[Tags::kind].toString()).getType())
        {
        case CtKind::Piano:
            pianos.add(control);
            break;
        case CtKind::PedalAndWheel:
            pedalsAndWheels.add(control);
            break;
        case CtKind::JogWheel:
            jogWheels.add(control);
            break;
        case CtKind::Fader:
            faders.add(control);
            break;
        default:
            buttons.add(control);
            break;
        }
    }

    ControlSorter sorter;
    for (auto* list : {&buttons, &pedalsAndWheels, &jogWheels, &faders, &pianos})
        list->sort(sorter);
}

void CtMap::reset()
{
    setDefaultValues();
}

void CtMap::addMissingProperties()
{
    const CtMode cubase(CtMode::Cubase);
    state.setProperty(Tags::mode, cubase.getSlug(), nullptr);
    state.setProperty(Tags::name, cubase.getName(), nullptr);

    auto controls = state.getOrCreateChildWithName(Tags::controls, nullptr);
    // Drops the old control nodes, so a second call gives seven nodes again instead of fourteen;
    // edits held in the old ones are lost.
    controls.removeAllChildren(nullptr);
    for (int cid = 1; cid <= getNumControls(); ++cid)
    {
        juce::ValueTree control(controlType);
        control.setProperty(Tags::id, cid, nullptr);
        control.setProperty(Tags::kind, CtKind(Defa::kindForCid(cid)).getSlug(), nullptr);
        control.setProperty(Tags::type, CtType(CtType::CC).getSlug(), nullptr);
        control.setProperty(Tags::chan, 1, nullptr);
        control.setProperty(Tags::value, 0, nullptr);
        controls.addChild(control, cid - 1, nullptr);
    }
}

void CtMap::setDefaultValues()
{
    const auto mode = getCtMode();
    if (mode.isMack())
        Defa::resetBlock();

    for (int index = 0; index < getNumControls(); ++index)
    {
        auto control = getControl(index);
        if (!control.isValid())
            continue; // a loaded map may hold fewer controls
        // A node without an id is taken by its position: at index 3 it gets the defaults of cid 4.
        // A node with an id is filled by that id, wherever it stands.
        const int cid = control.getProperty(Tags::id, index + 1);
        control.setProperty(Tags::type, Defa::getMstyStr(Defa::getMsgType(mode, cid)), nullptr);
        control.setProperty(Tags::chan, Defa::getChan(mode, cid), nullptr);
        control.setProperty(Tags::value, Defa::factoryValue(mode, cid), nullptr);
        if (controlIsPiano(cid))
        {
            control.setProperty(Tags::ocva, Defa::getOcValue(mode, cid), nullptr);
            control.setProperty(Tags::tranva, Defa::getTranValue(mode, cid), nullptr);
            control.setProperty(Tags::cvva, Defa::getCvValue(mode, cid), nullptr);
        }
    }
}
