// The firmware upgrader's bytes on the wire: requests, command and write frames,
// nibble messages, reply recognition and the frame decoder the emulated product uses.
#include "firmware/UpgradeFrames.h"
#include "firmware/UpgradeFrameDecoder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace korvo;

namespace
{
using Bytes = std::vector<int>;

// Widened to int, so the result compares directly with lists of plain hex numbers.
Bytes bytesOf(const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return Bytes(data, data + message.getRawDataSize());
}

// Ten bytes of 0x55 open both command and write frames, so the tail begins at frame byte 10.
Bytes preambleAnd(std::initializer_list<int> tail)
{
    Bytes bytes(10, 0x55);
    bytes.insert(bytes.end(), tail);
    return bytes;
}

// Serves the frame arrays; for a MidiMessage the overload above is the better match.
template <class Frame> Bytes bytesOf(const Frame& frame)
{
    return Bytes(frame.begin(), frame.end());
}
} // namespace

TEST(UpgradeRequest, CarriesTheSplitUpgradeIdentifierInBothForms)
{
    struct Case
    {
        int pid;
        int length;
        Bytes expected;
    };
    // The nine-byte form splits the identifier into seven-bit halves: 130 = 1 * 128 + 2 gives 0x01
    // 0x02. A family member is sent as its family: 177 becomes 176 = 1 * 128 + 48, so 0x01 0x30.
    // The eight-byte form has 0x55 after the identifier and one 0x7F fewer.
    const Case cases[] = {
        {108, 9, {0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x7F, 0x7F, 0xF7}},
        {130, 9, {0xF0, 0x1D, 0x03, 0x01, 0x02, 0x00, 0x7F, 0x7F, 0xF7}},
        {26, 8, {0xF0, 0x1D, 0x03, 0x00, 0x55, 0x55, 0x7F, 0xF7}},
        {81, 8, {0xF0, 0x1D, 0x03, 0x00, 0x55, 0x55, 0x7F, 0xF7}},
        {177, 9, {0xF0, 0x1D, 0x03, 0x01, 0x30, 0x00, 0x7F, 0x7F, 0xF7}}, // family of 176
        {126, 8, {0xF0, 0x1D, 0x03, 0x00, 0x6E, 0x55, 0x7F, 0xF7}},       // family of 110
        {101, 8, {0xF0, 0x1D, 0x03, 0x00, 0x65, 0x55, 0x7F, 0xF7}},
        // Longer than the template: cut to the 9 bytes there are.
        {108, 40, {0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x7F, 0x7F, 0xF7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytesOf(makeFirmwareUpgradeRequestOfLength(c.pid, c.length)), c.expected)
            << "pid " << c.pid << " length " << c.length;

    // Without a length, 108 gets the full nine-byte form.
    EXPECT_EQ(bytesOf(makeFirmwareUpgradeRequest(108)), cases[0].expected);
}

TEST(UpgradeRequest, FormsFollowTheProductFamily)
{
    struct Case
    {
        int pid;
        bool nine;
        bool eight;
    };
    // 101 and 104 take both forms, while their neighbours 100 and 105 take only the nine-byte one,
    // which pins both edges of that range.
    const Case cases[] = {{26, false, true},  {81, false, true},  {100, true, false},
                          {101, true, true},  {104, true, true},  {105, true, false},
                          {108, true, false}, {130, true, false}, {79, true, false}};
    for (const auto& c : cases)
    {
        const auto forms = requestFormsFor(c.pid);
        EXPECT_EQ(forms.nineByte, c.nine) << c.pid;
        EXPECT_EQ(forms.eightByte, c.eight) << c.pid;
    }
}

TEST(CommandFrames, HaveTheFixedBytesAndChecksums)
{
    // The last byte is the low eight bits of the sum of all those before it. Ten times 0x55 is
    // 0x352, the four header bytes add 0x69 and the command 0x7F, which makes 0x43A and leaves
    // 0x3A.
    EXPECT_EQ(bytesOf(makeConnectFrame()), preambleAnd({0x1D, 0x03, 0x00, 0x49, 0x7F, 0x00, 0x3A}));
    EXPECT_EQ(bytesOf(makeResetFrame()), preambleAnd({0x1D, 0x03, 0x00, 0x49, 0x02, 0x00, 0xBD}));
    // The parameter sits just before the checksum, so going from 0x70 to 0x71 also raises the
    // checksum by one, from 0x2B to 0x2C.
    EXPECT_EQ(bytesOf(makeEraseFrame(108)),
              preambleAnd({0x1D, 0x03, 0x00, 0x49, 0x00, 0x70, 0x2B}));
    EXPECT_EQ(bytesOf(makeEraseFrame(130)),
              preambleAnd({0x1D, 0x03, 0x00, 0x49, 0x00, 0x71, 0x2C}));
    // The templates themselves keep a zero checksum byte.
    EXPECT_EQ(midiConnect[16], 0);
    EXPECT_EQ(midiReset[16], 0);
}

TEST(CommandFrames, EraseParameterByProduct)
{
    struct Case
    {
        int pid;
        int parameter;
    };
    // Neighbours are paired to catch a table shifted by one: 93 with 94, 181 with 182, and 183
    // with 199 towards the end.
    const Case cases[] = {{0, 0x70},
                          {93, 0x70},
                          {94, 0x71},
                          {108, 0x70},
                          {130, 0x71},
                          {181, 0x70},
                          {182, 0x71},
                          {183, 0x71},
                          {199, 0x70},
                          // outside the table: no read past it
                          {200, 0x70},
                          {2000, 0x70},
                          {-1, 0x70},
                          {-100000, 0x70}};
    for (const auto& c : cases)
        EXPECT_EQ(eraseParameterFor(c.pid), c.parameter) << c.pid;
}

TEST(WriteFrames, CarryBlockNumberImageBytesAndSum)
{
    // Long enough for two full blocks and a part of a third, so that the filling gets tested.
    std::vector<std::uint8_t> image(1300);
    // Neighbouring bytes differ, so data shifted by one place would not match.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);

    struct Case
    {
        int block;
        std::size_t offset;
        std::size_t imageBytes; // how many bytes of the block come from the image
    };
    // The third block has 1300 - 1024 = 276 image bytes and is filled up with 0xFF. Block 257
    // shows that only the low byte of the number is sent, as 0x01, and that the offset is not
    // derived from the number.
    const Case cases[] = {{0, 0, 512}, {1, 512, 512}, {2, 1024, 276}, {257, 0, 512}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.block);
        const auto frame = makeWriteFrame(c.block, image.data(), image.size(), c.offset);
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 15),
                  preambleAnd({0x1D, 0x03, 0x00, 0x49, 0x01}));
        EXPECT_EQ(frame[15], c.block & 0xFF);
        EXPECT_EQ(frame[16], 0x00);
        for (std::size_t i = 0; i < 512; ++i)
        {
            const int expected = i < c.imageBytes ? image[c.offset + i] : 0xFF;
            ASSERT_EQ(frame[17 + i], expected) << "data byte " << i;
        }
        // Covers 17 header bytes and 512 data bytes, so the sum itself is byte 529. The start
        // value 0u makes the addition run in unsigned; a byte-sized one would wrap on the way.
        const auto sum = std::accumulate(frame.begin(), frame.begin() + 529, 0u);
        EXPECT_EQ(frame[529], sum & 0xFF);
    }
}

// The high nibble travels as the note and the low one as the velocity: 0x3A gives 3 and 10. A low
// nibble of zero gives velocity 0, which must keep the status 0x9F and not turn into a note-off.
TEST(NibbleMessages, StayNoteOnWithVelocityZero)
{
    struct Case
    {
        std::uint8_t byte;
        Bytes expected;
    };
    const Case cases[] = {{0x00, {0x9F, 0x00, 0x00}},
                          {0x3A, {0x9F, 0x03, 0x0A}},
                          {0x70, {0x9F, 0x07, 0x00}},
                          {0xFF, {0x9F, 0x0F, 0x0F}}};
    for (const auto& c : cases)
    {
        const auto message = nibbleMessage(c.byte);
        EXPECT_EQ(bytesOf(message), c.expected);
        EXPECT_EQ(decodeNibble(message.getRawData(), message.getRawDataSize()), c.byte);

        // A buffer, as the write frames travel, keeps the bytes as they are.
        juce::MidiBuffer buffer;
        buffer.addEvent(message, 0);
        for (const auto event : buffer)
            EXPECT_EQ(bytesOf(event.getMessage()), c.expected);
    }
    // Its status and its data bytes above 15 both keep the marker from being read as a nibble
    // message.
    EXPECT_EQ(bytesOf(markerMessage()), (Bytes{0x8F, 0x7F, 0x7F}));
}

TEST(NibbleMessages, DecoderRefusesAnythingElse)
{
    // In order: note above 15, velocity above 15, wrong channel, note-off, too short, too long and
    // empty.
    const std::vector<Bytes> notNibbles = {{0x9F, 0x10, 0x00},
                                           {0x9F, 0x00, 0x10},
                                           {0x9E, 0x01, 0x01},
                                           {0x8F, 0x01, 0x01},
                                           {0x9F, 0x01},
                                           {0x9F, 0x01, 0x01, 0x00},
                                           {}};
    for (const auto& b : notNibbles)
    {
        std::vector<std::uint8_t> raw(b.begin(), b.end());
        // The answer -1 lies outside 0 to 255, so it cannot be mistaken for a decoded byte. For
        // the empty case data() may be null, so the size has to be looked at before the bytes.
        EXPECT_EQ(decodeNibble(raw.data(), static_cast<int>(raw.size())), -1);
    }
}

TEST(ReplyRecognition, ReadsStatusNoteAndVelocity)
{
    struct Case
    {
        Bytes bytes;
        Reply expected;
    };
    // Velocity 127 outranks the note: note 2 is resetAck with velocity 0 but powerCycleNeeded with
    // 127. Status and length come before both, which is why 0xB0 with 127 is none.
    const Case cases[] = {
        {{0x9F, 0x7F, 0x00}, Reply::connectAck},
        {{0x9F, 0x00, 0x00}, Reply::eraseAck},
        {{0x9F, 0x01, 0x00}, Reply::writeAck},
        {{0x9F, 0x02, 0x00}, Reply::resetAck},
        {{0x9F, 0x01, 0x40}, Reply::writeAck}, // any velocity but 127
        {{0x9F, 0x7F, 0x7F}, Reply::powerCycleNeeded},
        {{0x9F, 0x02, 0x7F}, Reply::powerCycleNeeded},
        {{0x9F, 0x05, 0x7F}, Reply::powerCycleNeeded}, // whatever the note
        {{0x9F, 0x05, 0x10}, Reply::none},
        {{0x9F, 0x03, 0x00}, Reply::none},
        {{0x9E, 0x01, 0x00}, Reply::none}, // another channel
        {{0x8F, 0x01, 0x00}, Reply::none}, // note-off
        {{0xB0, 0x07, 0x7F}, Reply::none},
        {{0x9F, 0x01}, Reply::none}, // too short to read a velocity
        {{0x9F}, Reply::none},
        {{}, Reply::none},
    };
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> raw(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(classifyReply(raw.data(), static_cast<int>(raw.size())), c.expected)
            << ::testing::PrintToString(c.bytes);
    }
    // The builder's side of the same format: velocity is 0 unless given, and 127 makes the message
    // one that classifyReply reads as powerCycleNeeded.
    EXPECT_EQ(bytesOf(replyMessage(Command::write)), (Bytes{0x9F, 0x01, 0x00}));
    EXPECT_EQ(bytesOf(replyMessage(Command::reset, 127)), (Bytes{0x9F, 0x02, 0x7F}));
}

//==============================================================================
namespace
{
// Holds one status for each message fed, but a fault or frame only where the status reported one.
struct DecoderRun
{
    std::vector<UpgradeFrameDecoder::Status> statuses;
    std::vector<std::string> faults;
    std::vector<Bytes> frames;
};

DecoderRun decodeAll(const std::vector<juce::MidiMessage>& messages)
{
    // A single decoder takes the whole list, so what one frame leaves behind can affect the next.
    UpgradeFrameDecoder decoder;
    DecoderRun run;
    for (const auto& m : messages)
    {
        const auto status = decoder.feed(m);
        run.statuses.push_back(status);
        // Fault text and frame bytes are copied right after the feed that reported them, before
        // the decoder is fed again.
        if (status == UpgradeFrameDecoder::Status::fault)
            run.faults.emplace_back(decoder.fault());
        if (status == UpgradeFrameDecoder::Status::frame)
            run.frames.emplace_back(decoder.frameBytes(),
                                    decoder.frameBytes() + decoder.frameSize());
    }
    return run;
}

std::vector<juce::MidiMessage> concat(std::initializer_list<std::vector<juce::MidiMessage>> parts)
{
    std::vector<juce::MidiMessage> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
} // namespace

// Frames of both sizes follow each other without a gap, so the decoder has to find each end by
// itself and start afresh.
TEST(FrameDecoder, RebuildsWellFormedFrames)
{
    // With 700 bytes the second write frame holds 188 from the image and 324 of filling.
    std::vector<std::uint8_t> image(700, 0x42);
    const auto write0 = makeWriteFrame(0, image.data(), image.size(), 0);
    const auto write1 = makeWriteFrame(1, image.data(), image.size(), 512);

    const auto run =
        decodeAll(concat({commandFrameMessages(makeConnectFrame()),
                          commandFrameMessages(makeEraseFrame(130)), writeFrameMessages(write0),
                          writeFrameMessages(write1), commandFrameMessages(makeResetFrame())}));
    // The stream is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(run.faults.empty()) << run.faults.front();
    ASSERT_EQ(run.frames.size(), 5u);
    EXPECT_EQ(run.frames[0], bytesOf(makeConnectFrame()));
    EXPECT_EQ(run.frames[1], bytesOf(makeEraseFrame(130)));
    EXPECT_EQ(run.frames[2], bytesOf(write0));
    EXPECT_EQ(run.frames[3], bytesOf(write1));
    EXPECT_EQ(run.frames[4], bytesOf(makeResetFrame()));
}

// Each case breaks one thing in an otherwise good sequence, so that the fault text can be traced
// to it.
TEST(FrameDecoder, ReportsEachFormatFault)
{
    std::vector<std::uint8_t> image(512, 0x11);
    const auto goodWrite = writeFrameMessages(makeWriteFrame(0, image.data(), image.size(), 0));

    auto corrupt = [](std::vector<juce::MidiMessage> messages, std::size_t index, std::uint8_t byte)
    {
        messages[index] = nibbleMessage(byte);
        return messages;
    };
    const auto connect = commandFrameMessages(makeConnectFrame());

    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> messages;
        const char* fault;
    };
    auto noDataMarker = goodWrite;
    // The opening marker and 17 header bytes take messages 0 to 17, so message 18 is the marker
    // before the data.
    noDataMarker.erase(noDataMarker.begin() + 18);
    auto cutShort = connect;
    // Leaves the marker and nine bytes of the preamble; the opening marker of the complete frame
    // added next then arrives in the middle of a frame.
    cutShort.resize(10);
    cutShort.insert(cutShort.end(), connect.begin(), connect.end());

    // Message indices are one above the frame byte: 14 changes byte 13, from 0x49 to 0x48.
    // Changing a header byte also upsets the sum, so these texts show that the more exact fault is
    // reported first. The true sum of goodWrite is 0xBC, so 0x00 is wrong for it.
    const Case cases[] = {
        {"checksum", corrupt(connect, 17, 0x3B), "bad command frame checksum"},
        {"preamble", corrupt(connect, 3, 0x54), "bad frame header"},
        {"fixed header", corrupt(connect, 14, 0x48), "bad frame header"},
        {"command", corrupt(connect, 15, 0x05), "unknown command"},
        {"reset parameter", corrupt(commandFrameMessages(makeResetFrame()), 16, 0x01),
         "bad command parameter"},
        {"write byte 16", corrupt(goodWrite, 17, 0x01), "byte 16 of a write frame is not zero"},
        {"write sum", corrupt(goodWrite, 531, 0x00), "bad write frame checksum"},
        {"data marker", noDataMarker, "no marker before the data of a write frame"},
        {"cut short", cutShort, "frame cut short by a marker"},
        {"stray", {nibbleMessage(0x55)}, "message outside a frame"},
        {"foreign", concat({{markerMessage(), juce::MidiMessage::controllerEvent(1, 7, 1)}}),
         "not a nibble message inside a frame"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto run = decodeAll(c.messages);
        // Only the first fault is compared, as the rest of a broken frame may bring more; the list
        // must not be empty for front().
        ASSERT_FALSE(run.faults.empty());
        EXPECT_EQ(run.faults.front(), c.fault);
    }

    // After a frame cut short the next complete frame is still read.
    EXPECT_EQ(decodeAll(cutShort).frames.size(), 1u);
}
