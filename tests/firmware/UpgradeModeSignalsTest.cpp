// The messages around an upload: the upgrade-mode request on the product's normal port,
// the emulated products that answer it, and the closing reset to every upgrade-mode port.
#include "UploadFixture.h"

#include "emulator/EmulatedController.h"

using namespace UploadTests;

namespace
{
// The mark that goes out ahead of every upgrade-mode request and, in the closing reset, ahead of
// the frame.
const Bytes marker{0x8F, 0x7F, 0x7F};
}

TEST(UpgradeModeRequest, SendsTheFormsOfTheProductFamily)
{
    struct Case
    {
        int pid;
        std::vector<Bytes> expected;
    };
    // The product number travels as two seven-bit halves, high half first: 130 is 1 * 128 + 2, so
    // 0x01 0x02, and 108 is 0x00 0x6C. 26 gets the eight-byte form with 0x55 0x55, in which its
    // number does not appear. 101 gets both forms, nine bytes and then eight, each behind its own
    // marker.
    const Case cases[] = {
        {108, {marker, {0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x7F, 0x7F, 0xF7}}},
        {130, {marker, {0xF0, 0x1D, 0x03, 0x01, 0x02, 0x00, 0x7F, 0x7F, 0xF7}}},
        {26, {marker, {0xF0, 0x1D, 0x03, 0x00, 0x55, 0x55, 0x7F, 0xF7}}},
        {101,
         {marker,
          {0xF0, 0x1D, 0x03, 0x00, 0x65, 0x00, 0x7F, 0x7F, 0xF7},
          marker,
          {0xF0, 0x1D, 0x03, 0x00, 0x65, 0x55, 0x7F, 0xF7}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pid);
        ScopedVirtualMidi midi{juce::StringArray()};
        auto device = std::make_shared<RecordingDevice>();
        midi.hub().addPorts(device, {"Product"}, {"Product"});
        auto output = midi.hub().openOutput("Product");
        ASSERT_NE(output, nullptr);

        korvo::sendUpgradeModeRequest(*output, c.pid);

        std::vector<Bytes> sent;
        // Only the bytes and their order are compared; the port name recorded with each message is
        // dropped.
        for (const auto& [port, bytes] : device->get())
            sent.push_back(bytes);
        EXPECT_EQ(sent, c.expected);
    }
}

TEST(UpgradeModeRequest, EmulatedProductAnswersOnlyItsFamilysRequest)
{
    struct Case
    {
        const char* port;
        int requestPid;
        int length;
        bool enters;
    };
    // Number and length must both fit. Quilla 3 mini takes 108 in nine bytes, but neither 108 in
    // eight nor 109 in nine. Quil-la 3 takes either length, matching the two requests sent for
    // 101.
    const Case cases[] = {
        {"Quilla 3 mini", 108, 9, true},  {"Quilla 3 mini", 108, 8, false},
        {"Quilla 3 mini", 109, 9, false}, {"Ostrels V2", 26, 8, true},
        {"Ostrels V2", 26, 9, false},     {"Z-Deck", 26, 8, true}, // one family, one identifier
        {"Quil-la 3", 101, 9, true},      {"Quil-la 3", 101, 8, true},
        {"Quilla 8S", 111, 9, true},      {"Tarn Pro XS", 94, 9, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.port) + " <- " + std::to_string(c.requestPid) + "/" +
                     std::to_string(c.length));
        ScopedVirtualMidi midi({c.port});
        auto product = midi.device<EmulatedUpgradeProduct>(c.port);
        ASSERT_NE(product, nullptr);
        auto output = midi.hub().openOutput(c.port);
        output->sendMessageNow(korvo::markerMessage());
        output->sendMessageNow(korvo::makeFirmwareUpgradeRequestOfLength(c.requestPid, c.length));

        EXPECT_EQ(product->isInUpgradeMode(), c.enters);
        // Upgrade mode counts as shown only when its port exists in both directions, because an
        // upload writes to the output and reads replies from the input.
        const bool shown = midi.hub().getInputNames().contains("Korvo firmware upgrade") &&
                           midi.hub().getOutputNames().contains("Korvo firmware upgrade");
        EXPECT_EQ(shown, c.enters);
    }
}

TEST(UpgradeModeRequest, EmulatedProductsStandBehindCataloguedPortsOnly)
{
    ScopedVirtualMidi midi({"Quilla 3 mini", "Tarn Pro XS", "Other synth"});
    // A Quilla mini port both receives mappings and answers upgrade requests.
    EXPECT_NE(midi.hub().findDevice<EmulatedController>("Quilla 3 mini"), nullptr);
    auto mini = midi.hub().findDevice<EmulatedUpgradeProduct>("Quilla 3 mini");
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->getPid(), 108);
    auto tarn = midi.hub().findDevice<EmulatedUpgradeProduct>("Tarn Pro XS");
    ASSERT_NE(tarn, nullptr);
    EXPECT_EQ(tarn->getPid(), 130);
    EXPECT_EQ(midi.hub().findDevice<EmulatedUpgradeProduct>("Other synth"), nullptr);
}

//==============================================================================
TEST(ClosingReset, ReachesEveryUpgradePortInExactlyThatLetterCase)
{
    ScopedVirtualMidi midi({"Quilla 3 mini"});
    auto product = midi.device<EmulatedUpgradeProduct>("Quilla 3 mini");
    ASSERT_NE(product, nullptr);
    // Without a leave delay the ports go soon after the reset, so the wait at the end of the test
    // stays short.
    product->setLeaveDelay(0);
    auto output = midi.hub().openOutput("Quilla 3 mini");
    korvo::sendUpgradeModeRequest(*output, 108);
    ASSERT_TRUE(product->isInUpgradeMode());

    // These two have outputs only, so they show that the reset needs no input. The first name
    // carries a number prefix and still counts; the second differs in letter case alone and must
    // get nothing.
    auto second = std::make_shared<RecordingDevice>();
    auto otherCase = std::make_shared<RecordingDevice>();
    midi.hub().addPorts(second, {}, {"2- Korvo firmware upgrade"});
    midi.hub().addPorts(otherCase, {}, {"korvo FIRMWARE upgrade"});

    // Two: the emulated product's own upgrade port and the prefixed one.
    EXPECT_EQ(korvo::sendClosingReset(midi.hub()), 2);

    std::vector<Bytes> expected{marker};
    // Each frame byte becomes one three-byte message holding its high and low four bits, so no
    // data byte exceeds 0x0F: 0xBD goes out as 0x9F 0x0B 0x0D.
    for (int b : commandFrame(0x02, 0x00, 0xBD))
        expected.push_back({0x9F, b >> 4, b & 0x0F});
    std::vector<Bytes> sent;
    for (const auto& [port, bytes] : second->get())
        sent.push_back(bytes);
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(otherCase->get().empty());

    // The product took the reset and leaves upgrade mode: its ports vanish.
    EXPECT_EQ(product->getResetCount(), 1);
    // The ports go some time after the reset is counted, hence the polling. The output is then
    // checked once, so both directions must disappear together.
    EXPECT_TRUE(
        eventually([&] { return !midi.hub().getInputNames().contains("Korvo firmware upgrade"); }));
    EXPECT_FALSE(midi.hub().getOutputNames().contains("Korvo firmware upgrade"));
    EXPECT_TRUE(product->getFaults().isEmpty());
}

TEST(ClosingReset, ReachesEachOfTwoPortsWithTheSameName)
{
    // Two products in upgrade mode show ports of the same name: each needs its reset.
    ScopedVirtualMidi midi{juce::StringArray()};
    auto first = std::make_shared<RecordingDevice>();
    auto second = std::make_shared<RecordingDevice>();
    midi.hub().addPorts(first, {}, {"Korvo firmware upgrade"});
    midi.hub().addPorts(second, {}, {"Korvo firmware upgrade"});

    // The names are equal, so the result must count ports; going by distinct names would give 1
    // and leave one product in upgrade mode.
    EXPECT_EQ(korvo::sendClosingReset(midi.hub()), 2);
    // One marker and 17 messages, one for each byte of the reset frame.
    EXPECT_EQ(first->get().size(), 18u);
    EXPECT_EQ(second->get().size(), 18u);
}

TEST(ClosingReset, WithNoUpgradePortSendsNothing)
{
    ScopedVirtualMidi midi({"Quilla 3 mini"});
    auto product = midi.device<EmulatedUpgradeProduct>("Quilla 3 mini");
    // The product is present on its normal port, which must not be taken for an upgrade port.
    EXPECT_EQ(korvo::sendClosingReset(midi.hub()), 0);
    EXPECT_EQ(product->getResetCount(), 0);
}
