// The mapping value: copies, comparison, modes, loading and the writes of fields.
#include "model/Mapping.h"

using ParameterBlock::Field;

namespace
{
// Keeps the parameter block and the per-mode maps together as one value. The root's "current"
// property holds a mode slug, which is resolved to a child at each access, so a map node can be
// replaced without updating a pointer. Single edits pass through set, while load swaps in a whole
// map and then writes its fields into the block.
const juce::Identifier current{"current"};
}

Mapping::Mapping()
{
    // Covers ids 0 to 6; for Reaper, Studio One, Reason and Bitwig (7 to 10) findMap gives an
    // invalid tree until load adds a map.
    for (int m = ControlMode::Nuendo; m <= ControlMode::UserDefined; ++m)
        maps.appendChild(ControlMap(ControlMode(m), block).getState(), nullptr);
    setMode(ControlMode::UserDefined);
}

Mapping::Mapping(const Mapping& other) : block(other.block), maps(other.maps.createCopy()) {}

Mapping& Mapping::operator=(const Mapping& other)
{
    if (this != &other)
    {
        // The root stays the same tree; its maps are new nodes afterwards.
        block = other.block;
        maps.copyPropertiesAndChildrenFrom(other.maps, nullptr);
    }
    return *this;
}

bool Mapping::operator==(const Mapping& other) const
{
    // isEquivalentTo compares contents, where == on two trees would ask whether they are the same
    // node. The current mode and the order of the maps count too.
    return block == other.block && maps.isEquivalentTo(other.maps);
}

juce::ValueTree Mapping::findMap(ControlMode mode) const
{
    return maps.getChildWithProperty(Tags::mode, mode.getSlug());
}

ControlMode Mapping::getMode() const
{
    return getCurrentMap().getControlMode();
}

void Mapping::setMode(ControlMode mode)
{
    maps.setProperty(current, mode.getSlug(), nullptr);
}

ControlMap Mapping::getCurrentMap() const
{
    return ControlMap(findMap(ControlMode(maps[current].toString())));
}

void Mapping::resetCurrentMap()
{
    auto map = getCurrentMap();
    if (!map.getState().isValid())
        return;
    if (map.getControlMode().isMackieControl())
        block = ParameterBlock::defaultBlock;
    map.setDefaultValues(block);
}

void Mapping::load(const juce::ValueTree& map)
{
    // The mode text may carry blanks or be unknown (read as Cubase); the map is
    // stored under the mode it was read as, so it stays editable.
    auto loaded = map;
    // This is a second handle to the caller's tree, not a copy, so the normalised mode and name
    // appear there too, and the tree must have no other parent when it is added below.
    const ControlMode mode(loaded.getProperty(Tags::mode).toString());
    loaded.setProperty(Tags::mode, mode.getSlug(), nullptr);
    loaded.setProperty(Tags::name, mode.getName(), nullptr);

    if (const auto old = findMap(mode); old.isValid())
    {
        const auto index = maps.indexOf(old);
        maps.removeChild(index, nullptr);
        maps.addChild(loaded, index, nullptr);
    }
    else
    {
        maps.appendChild(loaded, nullptr);
    }
    setMode(mode);

    const ControlMap installed(loaded);
    for (int cid = 1; cid <= numControls; ++cid)
    {
        const auto node = installed.getControlById(cid);
        for (const auto& row : ParameterBlock::fields)
        {
            if (!ParameterBlock::serves(row, cid))
                continue;
            if (row.loadWritesBlock)
                ParameterBlock::writePick(block, row, cid,
                                          node.getProperty(*row.mapProperty, row.lowestPick),
                                          row.bitsLoadKeeps);
            if (row.heldByteProperty != nullptr)
            {
                // The property holds the pick shifted by heldMinusPick: with a shift of 2, a held
                // 5 gives pick 3. A result outside the row's range is not written.
                const int pick = static_cast<int>(node.getProperty(*row.heldByteProperty, 0)) -
                                 row.heldMinusPick;
                const auto [lowest, highest] = ParameterBlock::pickRange(row);
                if (inRange(pick, lowest, highest))
                    ParameterBlock::writePick(block, row, cid, pick);
            }
        }
    }
}

int Mapping::get(Field field, int cid) const
{
    return ParameterBlock::fieldByte(block, field, cid);
}

void Mapping::set(Field field, int cid, int pick)
{
    const auto* row = ParameterBlock::rowOf(field, cid);
    if (row == nullptr)
        return;
    // Only the block write depends on the mode. In Cubase, a row marked blockOnlyInUserDefined
    // leaves the block alone, yet its map property is still set below.
    if (!row->blockOnlyInUserDefined || isUserDefined(getMode()))
        ParameterBlock::writePick(block, *row, cid, pick);
    if (row->mapProperty == nullptr)
        return;
    auto node = getCurrentMap().getControlById(cid);
    if (ParameterBlock::keepsNumber(*row))
        node.setProperty(*row->mapProperty, pick, nullptr);
    else
        node.setProperty(*row->mapProperty, typeSlugOf(messageKindOfNibble(pick)), nullptr);
}
