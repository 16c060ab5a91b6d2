// Which control sent a message, by the block's bytes; the words for a message; and
// the controls that send the same message.
#include "device/ControlMatcher.h"

#include "model/Mapping.h"

#include <gtest/gtest.h>

using F = ParameterBlock::Field;

class ControlMatcherTest : public ::testing::Test
{
protected:
    std::vector<int> controlsSending(const juce::MidiMessage& message) const
    {
        return ControlMatcher::controlsSending(mapping.getBlock(), message);
    }
    std::optional<std::pair<int, int>> findSameMessage() const
    {
        return ControlMatcher::findSameMessage(mapping.getBlock());
    }

    Mapping mapping; // User Defined
};

TEST_F(ControlMatcherTest, MatchesKindChannelAndControllerNumberOfTheDefaults)
{
    // Defaults: left/right pitch bend, down CC 2, up CC 1, centre CC 67, sustain CC 64,
    // keys notes, all on channel 1.
    struct Case
    {
        juce::MidiMessage message;
        std::vector<int> cids;
    };
    const std::vector<Case> cases{
        {juce::MidiMessage::pitchWheel(1, 100), {1}},
        {juce::MidiMessage::controllerEvent(1, 2, 127), {2}},
        {juce::MidiMessage::controllerEvent(1, 1, 64), {3}},
        {juce::MidiMessage::controllerEvent(1, 67, 0), {4}},
        {juce::MidiMessage::controllerEvent(1, 64, 127), {5}},
        {juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), {7}},
        {juce::MidiMessage::noteOff(1, 60), {7}},
        // Another channel, controller or kind is no match.
        {juce::MidiMessage::controllerEvent(2, 1, 64), {}},
        {juce::MidiMessage::controllerEvent(1, 7, 64), {}},
        {juce::MidiMessage::noteOn(2, 60, (juce::uint8) 100), {}},
        {juce::MidiMessage::programChange(1, 3), {}},
        {juce::MidiMessage::createSysExMessage("\x01", 1), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controlsSending(c.message), c.cids) << c.message.getDescription();
}

TEST_F(ControlMatcherTest, FollowsEditsOfTheBlock)
{
    mapping.set(F::channel, 5, 10);
    mapping.set(F::value, 5, 11);
    EXPECT_EQ(controlsSending(juce::MidiMessage::controllerEvent(10, 11, 1)), std::vector<int>{5});
    EXPECT_TRUE(controlsSending(juce::MidiMessage::controllerEvent(1, 64, 1)).empty());

    // Only the low four bits of the keys' channel byte count (a pick beyond 16 is
    // stored as it comes).
    mapping.set(F::channel, 7, 0x30 + 4);
    ASSERT_EQ(mapping.getBlock()[28], 0x30 | 3);
    EXPECT_EQ(controlsSending(juce::MidiMessage::noteOn(4, 1, (juce::uint8) 1)), std::vector<int>{7});

    // Down and up share their kind and channel: on pitch bend both answer.
    mapping.set(F::status, 3, 0xE);
    mapping.set(F::channel, 1, 2);
    EXPECT_EQ(controlsSending(juce::MidiMessage::pitchWheel(1, 9000)), (std::vector<int>{2, 3}));
}

TEST_F(ControlMatcherTest, DescribesMessagesInTheProgramsWordsWithTheirChannel)
{
    EXPECT_EQ(ControlMatcher::describe(juce::MidiMessage::controllerEvent(1, 1, 64)),
              "CC 1 Modulation(GM) = 64, channel 1");
    EXPECT_EQ(ControlMatcher::describe(juce::MidiMessage::pitchWheel(16, 0)),
              "Pitch bend -8192, channel 16");
    EXPECT_TRUE(ControlMatcher::describe(juce::MidiMessage::midiClock()).isEmpty());
    EXPECT_TRUE(ControlMatcher::describe(juce::MidiMessage::createSysExMessage("\x01", 1)).isEmpty());
}

TEST_F(ControlMatcherTest, FindsTwoControlsSendingTheSameMessage)
{
    EXPECT_FALSE(findSameMessage().has_value()) << "the defaults differ";

    mapping.set(F::value, 4, 64); // centre button onto the sustain's CC 64
    EXPECT_EQ(findSameMessage(), std::make_pair(4, 5));
    mapping.set(F::channel, 4, 2);
    EXPECT_FALSE(findSameMessage().has_value());

    // Down and up on pitch bend are one axis; with left/right on the same channel
    // they are the same message as left/right.
    mapping.set(F::status, 2, 0xE);
    mapping.set(F::channel, 2, 5);
    EXPECT_FALSE(findSameMessage().has_value());
    mapping.set(F::channel, 2, 1);
    EXPECT_EQ(findSameMessage(), std::make_pair(1, 2));
}

TEST_F(ControlMatcherTest, AnswersFromTheBlockNotFromWhatAMapSays)
{
    // Outside User Defined a message-type pick reaches the map but not the block: the
    // controller keeps sending what the block says, and that is what matches.
    mapping.setMode(ControlMode::Cubase);
    mapping.set(F::status, 2, 0xE);
    EXPECT_EQ(mapping.getCurrentMap().getControlById(2)[Tags::type].toString(), "pitch");
    EXPECT_EQ(controlsSending(juce::MidiMessage::pitchWheel(1, 100)), std::vector<int>{1});
    EXPECT_EQ(controlsSending(juce::MidiMessage::controllerEvent(1, 2, 1)), std::vector<int>{2});
}
