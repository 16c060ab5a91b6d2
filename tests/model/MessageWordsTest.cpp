// Incoming messages in the program's words: control changes named from the controller
// table, signed pitch-bend amounts, note names with middle C as C4, channels 1 to 16.
#include "model/MessageWords.h"

#include <gtest/gtest.h>

TEST(MessageWords, DescribesEachKindOfMessage)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        const char* type;
        // 1 to 16, one more than the low half of the status byte: 0xBF gives 16. It is 0 for
        // messages that belong to no channel.
        int channel;
        int value;
        const char* valueName;
        // -1 where there is no second number to show, as for pitch bend or a program change.
        int data;
        const char* text;
    };
    // Pitch bend puts the low seven bits first: 0x52 and 0x49 are 82 + 73 * 128 = 9426, less the
    // centre 8192 gives 1234. A note on with velocity 0 stays a "note" and is not turned into a
    // note off. The sysex length counts the framing bytes 0xF0 and 0xF7 as well.
    const std::vector<Case> cases{
        {{0xB0, 0x01, 0x40}, "cc", 1, 1, "Modulation(GM)", 64, "CC 1 Modulation(GM) = 64"},
        {{0xBF, 0x03, 0x05}, "cc", 16, 3, "", 5, "CC 3 = 5"}, // a controller the table leaves unnamed
        {{0xB2, 0x40, 0x7F}, "cc", 3, 64, "Hold Pedal #1*(GM)", 127, "CC 64 Hold Pedal #1*(GM) = 127"},
        {{0xE0, 0x52, 0x49}, "pitch", 1, 1234, "", -1, "Pitch bend +1234"},
        {{0xE0, 0x00, 0x40}, "pitch", 1, 0, "", -1, "Pitch bend 0"},
        {{0xE5, 0x00, 0x00}, "pitch", 6, -8192, "", -1, "Pitch bend -8192"},
        {{0xE0, 0x7F, 0x7F}, "pitch", 1, 8191, "", -1, "Pitch bend +8191"},
        {{0x90, 0x3C, 0x64}, "note", 1, 60, "C4", 100, "Note on C4 velocity 100"},
        {{0x9F, 0x00, 0x00}, "note", 16, 0, "C-1", 0, "Note on C-1 velocity 0"},
        {{0x81, 0x7F, 0x40}, "noteOff", 2, 127, "G9", 64, "Note off G9 velocity 64"},
        {{0xA0, 0x3D, 0x10}, "aftertouch", 1, 61, "C#4", 16, "Aftertouch C#4 = 16"},
        {{0xC3, 0x05}, "program", 4, 5, "", -1, "Program change 5"},
        {{0xD0, 0x22}, "pressure", 1, 34, "", 34, "Channel pressure 34"},
        {{0xF0, 0x1D, 0x03, 0xF7}, "sysex", 0, 0, "", -1, "System exclusive, 4 bytes"},
        {{0xF8}, "system", 0, 0, "", -1, "System message"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto m = MessageWords::describe(c.bytes);
        EXPECT_EQ(m.type, c.type);
        EXPECT_EQ(m.channel, c.channel);
        EXPECT_EQ(m.value, c.value);
        EXPECT_EQ(m.valueName, c.valueName);
        EXPECT_EQ(m.data, c.data);
        EXPECT_EQ(m.text, c.text);
    }
}
