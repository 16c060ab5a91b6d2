// Control maps: their skeleton, the defaults of each mode, what building one does
// to the parameter block, lookups of control nodes and their sorting by kind.
#include "BlockGuard.h"

#include "model/CtMap.h"

#include <vector>

using CtMapTest = BlockGuard;

namespace
{
// The expected content of one control node. An empty type also matches a node without that
// property, because a void juce::var reads as empty text; likewise a value of 0 matches a missing
// value.
struct ControlRow
{
    int cid;
    const char* kind;
    const char* type;
    int chan;
    int value;
};

// Compares by position, so the rows must stand in the order of the nodes in the tree, not merely
// carry the right ids.
void expectControls(const CtMap& map, const std::vector<ControlRow>& rows)
{
    // A failed ASSERT leaves this helper but not the test that called it. It keeps the loop from
    // reading nodes that don't exist, and the checks after the call still run.
    ASSERT_EQ(map.getState().getChildWithName(Tags::controls).getNumChildren(), (int)rows.size());
    for (size_t index = 0; index < rows.size(); ++index)
    {
        const auto& row = rows[index];
        SCOPED_TRACE(row.cid);
        const auto control = map.getControl((int)index);
        EXPECT_EQ(control.getType().toString(), "control");
        EXPECT_EQ((int)control[Tags::id], row.cid);
        EXPECT_EQ(control[Tags::kind].toString(), row.kind);
        EXPECT_EQ(control[Tags::type].toString(), row.type);
        EXPECT_EQ((int)control[Tags::chan], row.chan);
        EXPECT_EQ((int)control[Tags::value], row.value);
    }
}

// Finds the keys by id and not by position, so it also works for a short map where they aren't the
// seventh node.
void expectKeys(const CtMap& map, int octave, int transposition, int curve)
{
    const auto keys = map.getControlById(7);
    EXPECT_EQ((int)keys[Tags::ocva], octave);
    EXPECT_EQ((int)keys[Tags::tranva], transposition);
    EXPECT_EQ((int)keys[Tags::cvva], curve);
}

// Keeps the order of the array, which lets the sorting test compare order and content in one go.
std::vector<int> ids(const juce::Array<juce::ValueTree>& controls)
{
    std::vector<int> result;
    for (const auto& control : controls)
        result.push_back(static_cast<int>(control[Tags::id]));
    return result;
}

// Builds a node with an id and a kind but no type, channel or value, so a test can see which of
// those the map fills in.
juce::ValueTree control(int cid, const char* kind)
{
    return juce::ValueTree("control", {{Tags::id, cid}, {Tags::kind, kind}});
}
} // namespace

// The one preset here whose buttons carry differing values such as 67 and 64. The arpeggio button
// and the keys have no type text.
TEST_F(CtMapTest, UserDefinedDefaults)
{
    const CtMap map(CtMode::UserDefined);
    EXPECT_EQ(map.getState().getType(), Tags::map);
    EXPECT_EQ(map.getState()[Tags::mode].toString(), "User Defined");
    EXPECT_EQ(map.getState()[Tags::name].toString(), "User Defined (MCP)");
    EXPECT_EQ(map.getCtMode().getType(), CtMode::UserDefined);
    expectControls(map, {{1, "button", "pitch", 1, 0},
                         {2, "button", "cc", 1, 2},
                         {3, "button", "cc", 1, 1},
                         {4, "button", "cc", 1, 67},
                         {5, "button", "cc", 1, 64},
                         {6, "button", "", 1, 2},
                         {7, "piano", "", 1, 0}});
    expectKeys(map, 4, 4, 0);
    // The resolution is not among the defaults, which is why a reset has nothing to overwrite it
    // with. The octave belongs to the keys, so cid 1 must not have one.
    EXPECT_FALSE(map.getControlById(6).hasProperty(Tags::reso));
    EXPECT_FALSE(map.getControlById(1).hasProperty(Tags::ocva));
}

TEST_F(CtMapTest, WorkstationPresetsGiveEveryButtonValueZero)
{
    // Every mode but 5, Pro Tools, and 6, User Defined, whose values differ and have tests of
    // their own.
    for (const int mode : {0, 1, 2, 3, 4, 7, 8, 9, 10})
    {
        SCOPED_TRACE(mode);
        const CtMap map{CtMode(mode)};
        EXPECT_EQ(map.getState()[Tags::mode].toString(), CtMode(mode).getSlug());
        EXPECT_EQ(map.getState()[Tags::name].toString(), CtMode(mode).getName());
        EXPECT_EQ(map.getCtMode().getType(), mode);
        expectControls(map, {{1, "button", "pitch", 1, 0},
                             {2, "button", "cc", 1, 0},
                             {3, "button", "cc", 1, 0},
                             {4, "button", "cc", 1, 0},
                             {5, "button", "cc", 1, 0},
                             {6, "button", "", 1, 0},
                             {7, "piano", "", 1, 0}});
        expectKeys(map, 4, 4, 0);
    }
}

TEST_F(CtMapTest, DefaultConstructedMapIsCubase)
{
    const CtMap map;
    EXPECT_EQ(map.getState()[Tags::mode].toString(), "Cubase");
    EXPECT_EQ(map.getState()[Tags::name].toString(), "Cubase (MCP)");
    EXPECT_EQ((int)map.getControlById(4)[Tags::value], 0);
    EXPECT_EQ(map.getControlById(1)[Tags::type].toString(), "pitch");
}

TEST_F(CtMapTest, ProToolsHasItsValuesAndReadsTheRestFromTheBlockAsItIs)
{
    {
        const CtMap map(CtMode::ProTools);
        EXPECT_EQ(map.getState()[Tags::name].toString(), "Pro Tools (HUI)");
        expectControls(map, {{1, "button", "pitch", 1, 0},
                             {2, "button", "cc", 1, 5},
                             {3, "button", "cc", 1, 5},
                             {4, "button", "cc", 1, 10},
                             {5, "button", "cc", 1, 14},
                             {6, "button", "", 1, 18},
                             {7, "piano", "", 1, 0}});
        expectKeys(map, 4, 4, 0);
    }

    // A reference, so the writes below change the shared block itself. Channels are stored one
    // lower than the map shows them: byte 1 holds 3 and cid 1 gets channel 4.
    auto& b = Defa::_send;
    // The high half of 0xB0 is 11, a control change, so the type of cid 1 turns from pitch to cc.
    // That shows the type is read from the block and is not a fixed part of the preset.
    b[0] = 0xB0; // cid 1 control change
    b[1] = 3;    // cid 1 channel 4
    b[6] = 0x0F; // cids 2 and 3 channel 16
    b[28] = 8;   // keys channel 9
    b[29] = 2;
    b[31] = 5;
    // Taken after the edits and before the map is built, so that the comparison shows whether
    // building a Pro Tools map writes to the block.
    const auto before = b;

    const CtMap map(CtMode::ProTools);
    EXPECT_EQ(Defa::_send, before);
    // Byte 6 serves cids 2 and 3 together, so both move to channel 16. The values 5, 5, 10, 14 and
    // 18 stay as before, since they come from the preset.
    expectControls(map, {{1, "button", "cc", 4, 0},
                         {2, "button", "cc", 16, 5},
                         {3, "button", "cc", 16, 5},
                         {4, "button", "cc", 1, 10},
                         {5, "button", "cc", 1, 14},
                         {6, "button", "", 1, 18},
                         {7, "piano", "", 9, 0}});
    // Bytes 29 and 31 give octave 2 and curve 5. Byte 30 was not written, so the transposition
    // keeps its 4.
    expectKeys(map, 2, 4, 5);
}

TEST_F(CtMapTest, BuildingAMackieMapResetsTheBlock)
{
    for (const int mode : {0, 1, 4, 6, 10})
    {
        SCOPED_TRACE(mode);
        // Filled again in each round because the map of the round before has put the defaults
        // back. Without this, a constructor that wrote nothing would pass from the second mode on.
        fillBlock(0x0C);
        const CtMap map{CtMode(mode)};
        EXPECT_EQ(Defa::_send, Defa::_send0);
    }
    fillBlock(0x0C);
    const CtMap cubase;
    EXPECT_EQ(Defa::_send, Defa::_send0);
}

TEST_F(CtMapTest, ResetRecomputesDefaultsAndKeepsTheResolution)
{
    CtMap map(CtMode::UserDefined);
    // A juce::ValueTree is a handle to a shared node, so setting a property through this copy
    // changes the map as well.
    auto arpeggio = map.getControlById(6);
    arpeggio.setProperty(Tags::reso, 5, nullptr);
    map.getControlById(2).setProperty(Tags::value, 99, nullptr);
    map.getControlById(7).setProperty(Tags::ocva, 0, nullptr);
    // Byte 7 is the value of cid 2 and byte 29 the octave. A map computed from these bytes would
    // show 99 and 0, so the expected 2 and 4 need the block restored before the properties are
    // worked out.
    Defa::_send[7] = 99;
    Defa::_send[29] = 0;

    map.reset();

    EXPECT_EQ(Defa::_send, Defa::_send0);
    EXPECT_EQ((int)map.getControlById(2)[Tags::value], 2);
    expectKeys(map, 4, 4, 0);
    EXPECT_EQ((int)arpeggio[Tags::reso], 5);
}

// Where a Mackie map restores the block, a Pro Tools map reads it. Byte 1 holds 6, so cid 1 gets
// channel 7, but the 77 in byte 12 is not taken over: the value of cid 4 is the preset's 10.
TEST_F(CtMapTest, ResettingProToolsLeavesTheBlockAlone)
{
    CtMap map(CtMode::ProTools);
    Defa::_send[1] = 6;
    Defa::_send[12] = 77;
    const auto before = Defa::_send;

    map.reset();

    EXPECT_EQ(Defa::_send, before);
    EXPECT_EQ((int)map.getControlById(1)[Tags::chan], 7);
    EXPECT_EQ((int)map.getControlById(4)[Tags::value], 10);
}

// Building from a mode fills in defaults and may reset the block; building from a tree does
// neither. Loading a map this way therefore leaves the tree incomplete until a later call fills
// it.
TEST_F(CtMapTest, WrappingATreeSharesItAndChangesNothing)
{
    juce::ValueTree tree(Tags::map);
    tree.setProperty(Tags::mode, "Reaper", nullptr);
    fillBlock(0x33);
    const auto block = Defa::_send;

    CtMap map(tree);
    EXPECT_EQ(Defa::_send, block);
    EXPECT_EQ(tree.getNumChildren(), 0);
    EXPECT_EQ(tree.getNumProperties(), 1);
    EXPECT_EQ(map.getCtMode().getType(), CtMode::Reaper);

    map.getState().setProperty(Tags::name, "shared", nullptr);
    EXPECT_EQ(tree[Tags::name].toString(), "shared");
    // Equality of two ValueTrees means the same underlying node, not equal content, so a deep copy
    // would fail here.
    EXPECT_TRUE(map.getState() == tree);
}

TEST_F(CtMapTest, ModeOfTheTreeText)
{
    const std::pair<juce::var, int> cases[] = {
        {juce::var(), CtMode::Cubase},         {"", CtMode::Cubase},
        {"Unknown DAW", CtMode::Cubase},       {" Pro Tools ", CtMode::ProTools},
        {"User Defined", CtMode::UserDefined}, {"Bitwig", CtMode::Bitwig},
    };
    for (const auto& [text, mode] : cases)
    {
        juce::ValueTree tree(Tags::map);
        // The void case stands for a tree without any mode property, which differs from one whose
        // mode is the empty text. Both must come out as Cubase.
        if (!text.isVoid())
            tree.setProperty(Tags::mode, text, nullptr);
        EXPECT_EQ(CtMap(tree).getCtMode().getType(), mode) << text.toString();
    }
}

// Starts from an unknown id 9, two nodes with id 3 and a node of a foreign type. The result is ids
// 1 to 7 once each, in order, and cid 3 is a button again although its first node said piano.
TEST_F(CtMapTest, AddMissingPropertiesRebuildsExactlySevenControls)
{
    juce::ValueTree controls(Tags::controls);
    controls.appendChild(control(9, "fader"), nullptr);
    controls.appendChild(control(3, "piano").setProperty(Tags::reso, 4, nullptr), nullptr);
    controls.appendChild(control(3, "button"), nullptr);
    controls.appendChild(juce::ValueTree("other"), nullptr);
    juce::ValueTree tree(Tags::map, {{Tags::mode, "Reaper"}}, {controls});

    CtMap map(tree);
    map.addMissingProperties();

    // The mode is overwritten too: a Reaper tree comes back as Cubase. A caller that wants to keep
    // the mode has to set it after this call.
    EXPECT_EQ(tree[Tags::mode].toString(), "Cubase");
    EXPECT_EQ(tree[Tags::name].toString(), "Cubase (MCP)");
    EXPECT_EQ(tree.getNumChildren(), 1);
    expectControls(map, {{1, "button", "cc", 1, 0},
                         {2, "button", "cc", 1, 0},
                         {3, "button", "cc", 1, 0},
                         {4, "button", "cc", 1, 0},
                         {5, "button", "cc", 1, 0},
                         {6, "button", "cc", 1, 0},
                         {7, "piano", "cc", 1, 0}});
    // Id, kind, type, channel and value make five, which leaves no room for the resolution put on
    // cid 3 above or for an octave on the keys.
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(map.getControl(index).getNumProperties(), 5) << index;
}

TEST_F(CtMapTest, AddMissingPropertiesCreatesTheControlsNode)
{
    juce::ValueTree tree(Tags::map);
    CtMap map(tree);
    map.addMissingProperties();
    EXPECT_EQ(tree.getNumChildren(), 1);
    EXPECT_EQ(tree.getChildWithName(Tags::controls).getNumChildren(), 7);
}

// A reset fills the nodes it finds and adds none. Defaults go by id and not by position: index 0
// holds cid 3 here and gets its value 1, not the 0 of cid 1.
TEST_F(CtMapTest, DefaultsOfAShortMapFillOnlyTheControlsItHas)
{
    juce::ValueTree controls(Tags::controls);
    controls.appendChild(control(3, "button"), nullptr);
    controls.appendChild(control(7, "piano"), nullptr);
    CtMap map(juce::ValueTree(Tags::map, {{Tags::mode, "User Defined"}}, {controls}));

    map.reset();

    // The map holds this very node and not a copy, so counting its children here counts those of
    // the map.
    EXPECT_EQ(controls.getNumChildren(), 2);
    EXPECT_EQ((int)map.getControl(0)[Tags::value], 1); // joystick up's value, byte 8
    expectKeys(map, 4, 4, 0);
}

TEST_F(CtMapTest, LookupsOutsideTheControlsAreInvalid)
{
    const CtMap map(CtMode::UserDefined);
    EXPECT_EQ(CtMap::getNumControls(), 7);
    // Ids run from 1 to 7 and indexes from 0 to 6, so id 0 and index 7 are both outside. A failed
    // lookup returns an invalid tree, which callers must test for.
    EXPECT_FALSE(map.getControlById(8).isValid());
    EXPECT_FALSE(map.getControlById(0).isValid());
    EXPECT_FALSE(map.getControl(7).isValid());
    EXPECT_FALSE(map.getControl(-1).isValid());
    for (int cid = 1; cid <= 7; ++cid)
        EXPECT_EQ(map.getControlById(cid), map.getControl(cid - 1)) << cid;

    // Ids read from a file arrive as text.
    juce::ValueTree controls(Tags::controls);
    controls.appendChild(juce::ValueTree("control", {{Tags::id, "5"}}), nullptr);
    const CtMap loaded(juce::ValueTree(Tags::map, {}, {controls}));
    EXPECT_EQ(loaded.getControlById(5), controls.getChild(0));
}

TEST_F(CtMapTest, ControlsSortIntoTheirKindsByIdAscending)
{
    const CtMap map(CtMode::UserDefined);
    juce::Array<juce::ValueTree> buttons, pedals, jogs, faders, pianos;
    // All five arrays have the same type, so the compiler won't notice two of them swapped; the
    // order is buttons, pedals, jogs, faders, pianos.
    map.getControls(buttons, pedals, jogs, faders, pianos);
    EXPECT_EQ(ids(buttons), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ids(pianos), (std::vector<int>{7}));
    EXPECT_TRUE(pedals.isEmpty());
    EXPECT_TRUE(jogs.isEmpty());
    EXPECT_TRUE(faders.isEmpty());

    // The nodes are out of order on purpose, and one has an unknown kind. "bogus" joins the
    // buttons, so these arrive as 5, 1, -1 and must leave as -1, 1, 5.
    juce::ValueTree controls(Tags::controls);
    for (const auto& [cid, kind] :
         std::initializer_list<std::pair<int, const char*>>{{5, "button"},
                                                            {2, "fader"},
                                                            {9, "jog-wheel"},
                                                            {1, "bogus"},
                                                            {3, "piano"},
                                                            {4, "pedal-and-wheel"},
                                                            {0, "fader"},
                                                            {-1, "button"}})
        controls.appendChild(control(cid, kind), nullptr);
    const CtMap mixed(juce::ValueTree(Tags::map, {}, {controls}));

    // These two still hold the results of the first call; the other three were just seen to be
    // empty.
    buttons.clear();
    pianos.clear();
    mixed.getControls(buttons, pedals, jogs, faders, pianos);
    EXPECT_EQ(ids(buttons), (std::vector<int>{-1, 1, 5}));
    EXPECT_EQ(ids(faders), (std::vector<int>{0, 2}));
    EXPECT_EQ(ids(jogs), (std::vector<int>{9}));
    EXPECT_EQ(ids(pedals), (std::vector<int>{4}));
    EXPECT_EQ(ids(pianos), (std::vector<int>{3}));
}
