// Undo and redo of mapping changes on a device state: each kind of change comes
// back byte for byte, the product stays the hardware's, steps that change nothing
// are not kept, and the history is bounded.
#include "device/MappingHistory.h"

#include "support/FreshDeviceState.h"

#include <gtest/gtest.h>

namespace
{
/** Writes an edit into the block and the current map's control node, as the editor does. */
void editChannel(DeviceState& state, int cid, int channel)
{
    state.getMapping().set(ParameterBlock::Field::channel, cid, channel);
}

int channelOf(const DeviceState& state, int cid)
{
    return ParameterBlock::channelOf(state.getMapping().getBlock(), cid);
}

void expectSame(const Mapping& expected, const DeviceState& state)
{
    const auto& now = state.getMapping();
    EXPECT_EQ(now.getBlock(), expected.getBlock());
    EXPECT_TRUE(now.getMaps().isEquivalentTo(expected.getMaps()))
        << now.getMaps().toXmlString() << "\nexpected\n"
        << expected.getMaps().toXmlString();
}
} // namespace

TEST(MappingHistory, EachKindOfChangeIsUndoneAndRedoneByteForByte)
{
    const auto file = juce::File::createTempFile("history.plim");
    {
        // A mapping file of another mode with other values than the defaults.
        FreshDeviceState other;
        other->setControlMode(ControlMode::Cubase);
        editChannel(*other, 5, 9);
        ASSERT_TRUE(other->saveCurrentMapping(file).wasOk());
    }

    struct Case
    {
        const char* name;
        std::function<void(DeviceState&)> change;
    };
    const std::vector<Case> cases{
        {"box choice", [](DeviceState& s) { editChannel(s, 3, 12); }},
        {"reset", [](DeviceState& s) { s.getMapping().resetCurrentMap(); }},
        {"load file", [&](DeviceState& s) { ASSERT_TRUE(s.openFile(file).wasOk()); }},
        {"mode", [](DeviceState& s) { s.setControlMode(ControlMode::Logic); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FreshDeviceState state;
        MappingHistory history(*state);
        // Something to reset first, so that every change has an effect.
        ASSERT_TRUE(history.record([&] { editChannel(*state, 7, 4); }));
        const Mapping before = state->getMapping();

        int restored = 0;
        int lastMark = -1;
        history.onRestored = [&](int mark)
        {
            ++restored;
            lastMark = mark;
        };
        ASSERT_TRUE(history.record([&] { c.change(*state); }, 42));
        const Mapping after = state->getMapping();
        ASSERT_FALSE(after == before);

        ASSERT_TRUE(history.undo());
        expectSame(before, *state);
        EXPECT_EQ(state->getCurrentControlMode(),
                  ControlMode(before.getMaps().getProperty("current").toString()));
        EXPECT_EQ(state->getCurrentMap().getState().getParent(), state->getMapping().getMaps())
            << "the current map is one of the state's own maps";
        EXPECT_EQ(lastMark, 42);

        ASSERT_TRUE(history.redo());
        expectSame(after, *state);
        EXPECT_EQ(restored, 2);
    }
    file.deleteFile();
}

TEST(MappingHistory, UndoAndRedoLeaveTheProductAndThePortAsTheyAre)
{
    FreshDeviceState state;
    MappingHistory history(*state);
    state->setPID(109);
    state->setCurrentOutputDevice("Quilla 4 mini");
    ASSERT_TRUE(history.record([&] { editChannel(*state, 3, 12); }));
    EXPECT_FALSE(history.record([&] { state->setPID(108); })) << "another model is no step";

    // The controller was swapped for the other model meanwhile.
    state->setCurrentOutputDevice("Quilla 3 mini");
    for (auto step : {&MappingHistory::undo, &MappingHistory::redo})
    {
        ASSERT_TRUE((history.*step)());
        EXPECT_EQ(state->getPID(), 108);
        EXPECT_EQ(state->getModes()["pid"], juce::var(108));
        EXPECT_EQ(state->getCurrentOutputDevice(), "Quilla 3 mini");
    }
    EXPECT_EQ(channelOf(*state, 3), 12) << "the mapping itself came back";
}

TEST(MappingHistory, NothingChangedIsNoStepAndANewStepDropsTheRedos)
{
    FreshDeviceState state;
    MappingHistory history(*state);
    EXPECT_FALSE(history.record([&] { editChannel(*state, 3, 1); })) << "channel 1 already";
    EXPECT_FALSE(history.canUndo());

    history.record([&] { editChannel(*state, 3, 2); });
    history.record([&] { editChannel(*state, 3, 3); });
    history.undo();
    ASSERT_TRUE(history.canRedo());
    history.record([&] { editChannel(*state, 3, 5); });
    EXPECT_FALSE(history.canRedo());
    history.undo();
    EXPECT_EQ(channelOf(*state, 3), 2);
    EXPECT_FALSE(history.undo() && history.undo()) << "only two steps are left";
}

TEST(MappingHistory, KeepsOnlyTheLastSteps)
{
    FreshDeviceState state;
    MappingHistory history(*state);
    const int steps = MappingHistory::limit + 20;
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(history.record(
            [&]
            { state->getMapping().set(ParameterBlock::Field::value, 4, i % 2 == 0 ? 10 : 11); }));

    int undone = 0;
    while (history.undo())
        ++undone;
    EXPECT_EQ(undone, MappingHistory::limit);
    // The oldest steps are the ones gone: the value is the one after step 20.
    EXPECT_EQ(ParameterBlock::valueOf(state->getMapping().getBlock(), 4), 11);
}
