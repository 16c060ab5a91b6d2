// Control maps: their skeleton, the defaults of each mode read from a block, the
// mapping's reset of its current map, and lookups of control nodes.
#include "BlockFixture.h"

#include "model/ControlMap.h"
#include "model/Mapping.h"

#include <vector>

using ControlMapTest = BlockFixture;

namespace
{
// Expected state of one control node. An empty type also matches a node without that property,
// since a missing property reads as empty text; likewise a missing number reads as 0.
struct ControlRow
{
    int cid;
    const char* kind;
    const char* type;
    int chan;
    int value;
};

// Rows are matched by position, so their order must be that of the child nodes, whatever the ids
// are.
void expectControls(const ControlMap& map, const std::vector<ControlRow>& rows)
{
    // Stops before the loop looks up rows that have no node. A fatal assertion leaves just this
    // helper; the calling test carries on. If the controls node is missing, the count is 0 and the
    // check fails here.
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
        EXPECT_EQ((int)control[Tags::channel], row.chan);
        EXPECT_EQ((int)control[Tags::value], row.value);
    }
}

// Finds the keys by id, so it also works on a map where they are not the seventh child.
void expectKeys(const ControlMap& map, int octave, int transposition, int curve)
{
    const auto keys = map.getControlById(7);
    EXPECT_EQ((int)keys[Tags::octave], octave);
    EXPECT_EQ((int)keys[Tags::transposition], transposition);
    EXPECT_EQ((int)keys[Tags::curve], curve);
}

// Builds a node with nothing but id and kind, leaving type, channel and value for the code under
// test to supply.
juce::ValueTree control(int cid, const char* kind)
{
    return juce::ValueTree("control", {{Tags::id, cid}, {Tags::kind, kind}});
}
} // namespace

TEST_F(ControlMapTest, UserDefinedDefaults)
{
    const ControlMap map(ControlMode::UserDefined);
    EXPECT_EQ(map.getState().getType(), Tags::map);
    EXPECT_EQ(map.getState()[Tags::mode].toString(), "User Defined");
    EXPECT_EQ(map.getState()[Tags::name].toString(), "User Defined (MCP)");
    EXPECT_EQ(map.getControlMode().getId(), ControlMode::UserDefined);
    expectControls(map, {{1, "button", "pitch", 1, 0},
                         {2, "button", "cc", 1, 2},
                         {3, "button", "cc", 1, 1},
                         {4, "button", "cc", 1, 67},
                         {5, "button", "cc", 1, 64},
                         {6, "button", "", 1, 2},
                         {7, "piano", "", 1, 0}});
    expectKeys(map, 4, 4, 0);
    // Asks for the property's presence, because reading a missing one as a number would give 0 and
    // look like a real value.
    EXPECT_FALSE(map.getControlById(6).hasProperty(Tags::resolution));
    EXPECT_FALSE(map.getControlById(1).hasProperty(Tags::octave));
}

// Ids 5 and 6 are not in the list. Pro Tools and User Defined, whose buttons have values other
// than zero, are checked in tests of their own.
TEST_F(ControlMapTest, WorkstationPresetsGiveEveryButtonValueZero)
{
    for (const int mode : {0, 1, 2, 3, 4, 7, 8, 9, 10})
    {
        SCOPED_TRACE(mode);
        // The braces matter: with round brackets this line would declare a function named map that
        // takes a ControlMode.
        const ControlMap map{ControlMode(mode)};
        EXPECT_EQ(map.getState()[Tags::mode].toString(), ControlMode(mode).getSlug());
        EXPECT_EQ(map.getState()[Tags::name].toString(), ControlMode(mode).getName());
        EXPECT_EQ(map.getControlMode().getId(), mode);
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

TEST_F(ControlMapTest, DefaultConstructedMapIsCubase)
{
    const ControlMap map;
    EXPECT_EQ(map.getState()[Tags::mode].toString(), "Cubase");
    EXPECT_EQ(map.getState()[Tags::name].toString(), "Cubase (MCP)");
    EXPECT_EQ((int)map.getControlById(4)[Tags::value], 0);
    EXPECT_EQ(map.getControlById(1)[Tags::type].toString(), "pitch");
}

// Separates the two sources of a Pro Tools map: button values belong to the mode, while types,
// channels and the keys' fields come from the block. The first part uses the defaults, the second
// an altered block, and the button values must be the same in both.
TEST_F(ControlMapTest, ProToolsHasItsValuesAndReadsTheRestFromTheBlockAsItIs)
{
    {
        const ControlMap map(ControlMode::ProTools);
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

    // A reference, so the edits below change the fixture's own block, which is then passed to the
    // map. Byte 30 is left alone, which is why the transposition is still 4 at the end.
    auto& b = block;
    b[0] = 0xB0; // cid 1 control change
    b[1] = 3;    // cid 1 channel 4
    b[6] = 0x0F; // cids 2 and 3 channel 16
    b[28] = 8;   // keys channel 9
    b[29] = 2;
    b[31] = 5;

    const ControlMap map(ControlMode::ProTools, block);
    expectControls(map, {{1, "button", "cc", 4, 0},
                         {2, "button", "cc", 16, 5},
                         {3, "button", "cc", 16, 5},
                         {4, "button", "cc", 1, 10},
                         {5, "button", "cc", 1, 14},
                         {6, "button", "", 1, 18},
                         {7, "piano", "", 9, 0}});
    expectKeys(map, 2, 4, 5);
}

TEST_F(ControlMapTest, AMackieMapTakesTheBlocksDefaultsWhateverItIsGiven)
{
    // If the map read this block, channels would come out as 13 (12 plus one) and the octave as
    // 12.
    fillBlock(0x0C);
    for (const int mode : {0, 1, 4, 6, 10})
    {
        SCOPED_TRACE(mode);
        const ControlMap map{ControlMode(mode), block};
        // Compares the content of the two trees; == would ask whether they are the same tree and
        // fail.
        EXPECT_TRUE(map.getState().isEquivalentTo(ControlMap(ControlMode(mode)).getState()));
        // Pins the channel to a number, so that two maps that were wrong in the same way could not
        // pass.
        EXPECT_EQ(map.getControlById(4)[Tags::channel], juce::var(1));
    }
}

// A reset must restore both the block and the nodes, yet keep the resolution, which is not among
// the defaults a new map gets.
TEST_F(ControlMapTest, ResetRecomputesDefaultsAndKeepsTheResolution)
{
    Mapping mapping; // User Defined
    // Taken before the reset and read again after it, so the checks look at nodes that were
    // already handed out.
    auto map = mapping.getCurrentMap();
    auto arpeggio = map.getControlById(6);
    arpeggio.setProperty(Tags::resolution, 5, nullptr);
    mapping.set(ParameterBlock::Field::value, 2, 99);
    mapping.set(ParameterBlock::Field::octave, 7, 0);
    // Proves that the edits reached the block; otherwise the comparison after the reset would pass
    // even if the reset did nothing.
    ASSERT_NE(mapping.getBlock(), ParameterBlock::defaultBlock);

    mapping.resetCurrentMap();

    EXPECT_EQ(mapping.getBlock(), ParameterBlock::defaultBlock);
    EXPECT_EQ((int)map.getControlById(2)[Tags::value], 2);
    expectKeys(map, 4, 4, 0);
    EXPECT_EQ((int)arpeggio[Tags::resolution], 5);
}

// In Pro Tools a reset reads the block without restoring it, unlike the User Defined reset above.
TEST_F(ControlMapTest, ResettingProToolsLeavesTheBlockAloneAndReadsIt)
{
    // The block changed in another mode: Pro Tools' map knows nothing of it.
    Mapping mapping;
    mapping.set(ParameterBlock::Field::channel, 1, 7);
    mapping.set(ParameterBlock::Field::value, 4, 77);
    mapping.setMode(ControlMode::ProTools);
    // A copy, as auto drops any reference; it holds the state to compare with after the reset.
    const auto before = mapping.getBlock();

    mapping.resetCurrentMap();

    EXPECT_EQ(mapping.getBlock(), before);
    const auto map = mapping.getCurrentMap();
    // Channel 7 comes from the altered block, whereas the value on the next line is the mode's own
    // 10 and not the 77 written to the block.
    EXPECT_EQ((int)map.getControlById(1)[Tags::channel], 7);
    EXPECT_EQ((int)map.getControlById(4)[Tags::value], 10);
}

// Wrapping must not fill anything in: the tree keeps its single property and no children until a
// method such as addMissingProperties is called.
TEST_F(ControlMapTest, WrappingATreeSharesItAndChangesNothing)
{
    juce::ValueTree tree(Tags::map);
    tree.setProperty(Tags::mode, "Reaper", nullptr);

    ControlMap map(tree);
    EXPECT_EQ(tree.getNumChildren(), 0);
    EXPECT_EQ(tree.getNumProperties(), 1);
    EXPECT_EQ(map.getControlMode().getId(), ControlMode::Reaper);

    map.getState().setProperty(Tags::name, "shared", nullptr);
    EXPECT_EQ(tree[Tags::name].toString(), "shared");
    // Equality of value trees means the same underlying node, so this would fail for a copy with
    // equal content.
    EXPECT_TRUE(map.getState() == tree);
}

// Missing, empty and unknown texts fall back to Cubase, and spaces around a known name are
// ignored.
TEST_F(ControlMapTest, ModeOfTheTreeText)
{
    const std::pair<juce::var, int> cases[] = {
        {juce::var(), ControlMode::Cubase},         {"", ControlMode::Cubase},
        {"Unknown DAW", ControlMode::Cubase},       {" Pro Tools ", ControlMode::ProTools},
        {"User Defined", ControlMode::UserDefined}, {"Bitwig", ControlMode::Bitwig},
    };
    for (const auto& [text, mode] : cases)
    {
        juce::ValueTree tree(Tags::map);
        // A void entry stands for a tree without the property, a different case from one whose
        // mode is empty text.
        if (!text.isVoid())
            tree.setProperty(Tags::mode, text, nullptr);
        EXPECT_EQ(ControlMap(tree).getControlMode().getId(), mode) << text.toString();
    }
}

// Feeds in an id outside 1 to 7, two nodes with the same id, one of them of the wrong kind, and a
// node of another type. The result must be seven controls in id order, with the mode reset from
// Reaper to Cubase.
TEST_F(ControlMapTest, AddMissingPropertiesRebuildsExactlySevenControls)
{
    juce::ValueTree controls(Tags::controls);
    controls.appendChild(control(9, "fader"), nullptr);
    controls.appendChild(control(3, "piano").setProperty(Tags::resolution, 4, nullptr), nullptr);
    controls.appendChild(control(3, "button"), nullptr);
    controls.appendChild(juce::ValueTree("other"), nullptr);
    juce::ValueTree tree(Tags::map, {{Tags::mode, "Reaper"}}, {controls});

    ControlMap map(tree);
    map.addMissingProperties();

    EXPECT_EQ(tree[Tags::mode].toString(), "Cubase");
    EXPECT_EQ(tree[Tags::name].toString(), "Cubase (MCP)");
    EXPECT_EQ(tree.getNumChildren(), 1);
    // These are plain fill-in values, not a mode's defaults: cid 1 gets cc rather than pitch, and
    // cids 6 and 7 get cc rather than no type.
    expectControls(map, {{1, "button", "cc", 1, 0},
                         {2, "button", "cc", 1, 0},
                         {3, "button", "cc", 1, 0},
                         {4, "button", "cc", 1, 0},
                         {5, "button", "cc", 1, 0},
                         {6, "button", "cc", 1, 0},
                         {7, "piano", "cc", 1, 0}});
    // An exact count also catches leftovers, such as the resolution carried by one of the nodes
    // with id 3.
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(map.getControl(index).getNumProperties(), 5) << index;
}

TEST_F(ControlMapTest, AddMissingPropertiesCreatesTheControlsNode)
{
    juce::ValueTree tree(Tags::map);
    ControlMap map(tree);
    map.addMissingProperties();
    EXPECT_EQ(tree.getNumChildren(), 1);
    EXPECT_EQ(tree.getChildWithName(Tags::controls).getNumChildren(), 7);
}

// Defaults go to controls by their id, not their position: the first child here is cid 3 and must
// get that control's value. Controls that are absent are not created.
TEST_F(ControlMapTest, DefaultsOfAShortMapFillOnlyTheControlsItHas)
{
    juce::ValueTree controls(Tags::controls);
    controls.appendChild(control(3, "button"), nullptr);
    controls.appendChild(control(7, "piano"), nullptr);
    ControlMap map(juce::ValueTree(Tags::map, {{Tags::mode, "User Defined"}}, {controls}));

    map.setDefaultValues(ParameterBlock::defaultBlock);

    EXPECT_EQ(controls.getNumChildren(), 2);
    EXPECT_EQ((int)map.getControl(0)[Tags::value], 1); // joystick up's value, byte 8
    expectKeys(map, 4, 4, 0);
}

// A failed lookup gives back an invalid tree, so callers can test the result with isValid.
TEST_F(ControlMapTest, LookupsOutsideTheControlsAreInvalid)
{
    const ControlMap map(ControlMode::UserDefined);
    EXPECT_EQ(ControlMap::getNumControls(), 7);
    EXPECT_FALSE(map.getControlById(8).isValid());
    EXPECT_FALSE(map.getControlById(0).isValid());
    EXPECT_FALSE(map.getControl(7).isValid());
    EXPECT_FALSE(map.getControl(-1).isValid());
    // In a map built from a mode, cid n sits at index n - 1, and both lookups must return the very
    // same node.
    for (int cid = 1; cid <= 7; ++cid)
        EXPECT_EQ(map.getControlById(cid), map.getControl(cid - 1)) << cid;

    // Ids read from a file arrive as text.
    juce::ValueTree controls(Tags::controls);
    // The id is stored as the text "5", yet a lookup with the number 5 has to find it.
    controls.appendChild(juce::ValueTree("control", {{Tags::id, "5"}}), nullptr);
    const ControlMap loaded(juce::ValueTree(Tags::map, {}, {controls}));
    EXPECT_EQ(loaded.getControlById(5), controls.getChild(0));
}
