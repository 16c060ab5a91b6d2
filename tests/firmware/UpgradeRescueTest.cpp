// Which product and which upgrade port the core upgrade session takes: the devices
// counted by their ports, the wait for the upgrade port after the request in the wizard's
// timings, and the rescue of a product an upgrade left in upgrade mode (after an upload
// cut at a block, it takes the whole image without an upgrade-mode request; the port it
// uses is picked or refused before anything is sent).
#include "UploadFixture.h"

#include "emulator/EmulatedDevices.h"
#include "firmware/PortCensus.h"
#include "firmware/UpgradeSession.h"
#include "firmware/UpgraderTexts.h"

#include <functional>

using namespace UploadTests;

namespace
{
juce::File writeImage(const juce::TemporaryFile& folder, const std::vector<std::uint8_t>& image)
{
    folder.getFile().createDirectory();
    auto file = folder.getFile().getChildFile("quilla_4_mini_v2.bin");
    EXPECT_TRUE(file.replaceWithData(image.data(), image.size()));
    return file;
}
} // namespace

TEST(UpgradeRescue, RebuildsTheWholeImageAfterAnUploadCutAtABlock)
{
    ScopedVirtualMidi midi({"Quilla 4 mini"});
    const auto image = patternImage(4 * 512);
    const juce::TemporaryFile folder;
    const auto file = writeImage(folder, image);

    // The upgrade is cut when block 2 arrives: the product is left with two blocks.
    auto product = midi.device<EmulatedUpgradeProduct>("Quilla 4 mini");
    ASSERT_NE(product, nullptr);
    UpgradeFaults cut;
    ASSERT_TRUE(UpgradeFaults::parse("vanish=2", cut).wasOk());
    product->setFaults(cut);
    {
        RecordingOwner owner;
        korvo::UpgradeSession session(midi.hub(), owner, quickSettings());
        ASSERT_TRUE(session.identify("Quilla 4 mini").wasOk());
        ASSERT_TRUE(session.requestUpgradeMode().wasOk());
        ASSERT_EQ(session.waitForUpgradePort(), korvo::UpgradeSession::UpgradePortFound::one);
        ASSERT_TRUE(session.openUpgradePort(session.getUpgradePort()).wasOk());
        ASSERT_TRUE(session.loadImage(file).wasOk());
        EXPECT_FALSE(session.upload().isUpgraded());
    }
    EXPECT_EQ(product->getImage().size(), 2u * 512u);

    // Switched on again, it shows only its upgrade ports.
    EmulatedDevices::removeDevice(midi.hub(), "Quilla 4 mini");
    EmulatedDevices::addDevice(midi.sharedHub(), "Korvo firmware upgrade@Quilla 4 mini");
    auto found = midi.device<EmulatedUpgradeProduct>(EmulatedUpgradeProduct::upgradePortName);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found, product);

    RecordingOwner owner;
    korvo::UpgradeSession session(midi.hub(), owner, quickSettings());
    ASSERT_TRUE(session.startRescue(korvo::Product(109)).wasOk());
    EXPECT_EQ(session.getRescuePort(), EmulatedUpgradeProduct::upgradePortName);
    EXPECT_EQ(session.getPid(), 109);
    EXPECT_TRUE(session.imageNameSuits(file));
    ASSERT_TRUE(session.loadImage(file).wasOk());
    ASSERT_TRUE(session.openUpgradePort(session.getRescuePort()).wasOk());
    const auto outcome = session.upload();
    EXPECT_EQ(outcome.getKind(), korvo::UpgradeOutcome::Kind::upgraded) << outcome.getText();

    EXPECT_EQ(found->getImage(), image);
    EXPECT_TRUE(found->getFaults().isEmpty()) << found->getFaults().joinIntoString("; ");
    EXPECT_EQ(found->getUpgradeModeEntries(), 1) << "no upgrade-mode request was needed";
    // After its reset the product restarts with its own port.
    EXPECT_TRUE(eventually(
        [&] { return midi.hub().getOutputNames() == juce::StringArray("Quilla 4 mini"); }));
}

TEST(UpgradeRescue, PicksTheOnlyUpgradePortOrRefusesBeforeSendingAnything)
{
    struct Case
    {
        juce::StringArray devices;
        const char* port;
        juce::String picked; // or the refusal
        bool ok;
    };
    const std::vector<Case> cases{
        {{"Other synth", "Korvo firmware upgrade@Quilla 4 mini"},
         "",
         "Korvo firmware upgrade",
         true},
        {{"Korvo firmware upgrade@Quilla 4 mini", "USB Korvo firmware upgrade 2"},
         "USB Korvo firmware upgrade 2",
         "USB Korvo firmware upgrade 2",
         true},
        {{"Quilla 4 mini"}, "", korvo::UpgraderTexts::noUpgradeModePort, false},
        {{"Korvo firmware upgrade@Quilla 4 mini", "USB Korvo firmware upgrade 2"},
         "",
         korvo::UpgraderTexts::severalInUpgradeMode(2),
         false},
        // Two products in upgrade mode show the same port: neither can be told.
        {{"Korvo firmware upgrade@TarnPro X", "Korvo firmware upgrade@Quilla 4 mini"},
         "",
         korvo::UpgraderTexts::severalInUpgradeMode(2),
         false},
        {{"Korvo firmware upgrade@Quilla 4 mini", "Korvo firmware upgrade@TarnPro X"},
         "Korvo firmware upgrade",
         korvo::UpgraderTexts::severalDevicesShowing(2, "Korvo firmware upgrade"),
         false},
        {{"Korvo firmware upgrade@Quilla 4 mini", "2- Korvo firmware upgrade"},
         "2- Korvo firmware upgrade",
         korvo::UpgraderTexts::severalDevicesShowing(2, "2- Korvo firmware upgrade"),
         false},
        {{"Korvo firmware upgrade@Quilla 4 mini", "Quilla 4 mini"},
         "Quilla 4 mini",
         juce::String("\"Quilla 4 mini\"") + korvo::UpgraderTexts::notUpgradeModePort,
         false},
        {{"Korvo firmware upgrade@Quilla 4 mini"},
         "korvo firmware upgrade",
         juce::String("\"korvo firmware upgrade\"") + korvo::UpgraderTexts::notUpgradeModePort,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.devices.joinIntoString(",") + " / " + c.port);
        ScopedVirtualMidi midi(c.devices);
        RecordingOwner owner;
        korvo::UpgradeSession session(midi.hub(), owner, quickSettings());
        const auto started = session.startRescue(korvo::Product(109), c.port);
        EXPECT_EQ(started.wasOk(), c.ok);
        EXPECT_EQ(c.ok ? session.getRescuePort() : started.getErrorMessage(), c.picked);
        if (auto product = midi.hub().findDevice<EmulatedUpgradeProduct>("Korvo firmware upgrade"))
        {
            EXPECT_TRUE(product->getUpgradeTraffic().empty());
        }
    }
}

TEST(UpgradePorts, DevicesAreCountedByTheirPortsNotByDistinctNames)
{
    struct Case
    {
        juce::StringArray inputs;
        juce::StringArray outputs;
        const char* port;
        int devicesShowingPort;
        juce::StringArray products;
        int inUpgradeMode;
    };
    const juce::String q3 = "Quilla 3 mini";
    const juce::String up = "Korvo firmware upgrade";
    const std::vector<Case> cases{
        // One device: an input and an output of its name.
        {{q3, "Other synth"}, {q3, "Other synth"}, "Quilla 3 mini", 1, {q3}, 0},
        // Two identical devices, also when one shows only its input by now.
        {{q3, q3}, {q3, q3}, "Quilla 3 mini", 2, {q3, q3}, 0},
        {{q3, q3}, {q3}, "Quilla 3 mini", 2, {q3, q3}, 0},
        // Windows numbers the second one.
        {{q3, "2- Quilla 3 mini"}, {q3, "2- Quilla 3 mini"}, "2- Quilla 3 mini", 2, {q3, q3}, 0},
        // One device that shows two ports naming the same product is one product.
        {{q3, "Quilla 3 mini MIDI 2"}, {q3, "Quilla 3 mini MIDI 2"}, "Quilla 3 mini", 1, {q3}, 0},
        {{q3, "MIDIIN2 (Quilla 3 mini)"},
         {q3, "MIDIOUT2 (Quilla 3 mini)"},
         "Quilla 3 mini",
         1,
         {q3},
         0},
        // Two products of different names.
        {{q3, "Other synth", "Tarn Pro X"},
         {q3, "Other synth", "Tarn Pro X"},
         "Other synth",
         1,
         {q3, "Tarn Pro X"},
         0},
        // Products in upgrade mode all show the same name; each port pair is one of them.
        {{up}, {up}, "Korvo firmware upgrade", 1, {}, 1},
        {{up, up}, {up, up}, "Korvo firmware upgrade", 2, {}, 2},
        {{up, "USB Korvo firmware upgrade 2"},
         {up, "USB Korvo firmware upgrade 2"},
         "USB Korvo firmware upgrade 2",
         1,
         {},
         2},
        {{up, "2- Korvo firmware upgrade"},
         {up, "2- Korvo firmware upgrade"},
         "Korvo firmware upgrade",
         2,
         {},
         2},
        // A port that cannot be opened both ways is no product in upgrade mode.
        {{up, q3},
         {up, "Output only Korvo firmware upgrade", q3},
         "Korvo firmware upgrade",
         1,
         {q3},
         1},
        {{}, {}, "Quilla 3 mini", 0, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inputs.joinIntoString(",") + " / " + c.outputs.joinIntoString(","));
        const korvo::PortCensus census(c.inputs, c.outputs);
        EXPECT_EQ(census.devicesShowing(c.port), c.devicesShowingPort) << c.port;
        EXPECT_EQ(census.products(), c.products);
        EXPECT_EQ(census.countInUpgradeMode(), c.inUpgradeMode);
    }
}

TEST(UpgradePorts, AProductIsReachableOnceItsPortCanBeWrittenAndRead)
{
    struct Case
    {
        juce::StringArray inputs;
        juce::StringArray outputs;
        bool reachable;
        bool onlyInUpgradeMode;
    };
    const juce::String q3 = "Quilla 3 mini";
    const juce::String up = "Korvo firmware upgrade";
    const std::vector<Case> cases{
        {{}, {}, false, false},
        // Ports of other makers reach no product.
        {{"Other synth", "Midi Through Port-0"},
         {"Other synth", "Midi Through Port-0"},
         false,
         false},
        {{q3, "Other synth"}, {q3, "Other synth"}, true, false},
        {{"2- Quilla 3 mini"}, {"2- Quilla 3 mini"}, true, false},
        // One direction only: still starting, or going away.
        {{}, {q3}, false, false},
        {{q3}, {}, false, false},
        {{}, {up}, false, false},
        {{up}, {}, false, false},
        {{up}, {up}, true, true},
        {{up, "Other synth"}, {up, "Other synth"}, true, true},
        {{up, q3}, {up, q3}, true, false},
        // A product shown in one direction does not stand in the rescue's way.
        {{up}, {up, q3}, true, true},
        // Upgrade mode is told by the exact text.
        {{"KORVO firmware Upgrade"}, {"KORVO firmware Upgrade"}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inputs.joinIntoString(",") + " / " + c.outputs.joinIntoString(","));
        const korvo::PortCensus census(c.inputs, c.outputs);
        EXPECT_EQ(census.productReachable(), c.reachable);
        EXPECT_EQ(census.onlyUpgradeModeReachable(), c.onlyInUpgradeMode);
    }
}

TEST(UpgradePorts, TheUpgradePortIsAwaitedAndUsedAsTheWizardDoes)
{
    // The session's pauses advance a clock of the test's own, and products enter upgrade
    // mode when that clock passes their time: the times are the session's, not the machine's.
    using Found = korvo::UpgradeSession::UpgradePortFound;
    struct Arrival
    {
        int atMs;
        const char* device;
    };
    struct Case
    {
        const char* what;
        std::vector<Arrival> arrivals;
        Found found;
        int endsAtMs;
    };
    // The wizard: 28 pauses after the request (Erase), 10 before the port is opened
    // (Activate); ports that are not there are looked for once a second, 5 times (Connect).
    const std::vector<Case> cases{
        {"shows its port at once", {{0, "Korvo firmware upgrade@Quilla 4 mini"}}, Found::one, 1900},
        {"shows it late", {{3000, "Korvo firmware upgrade@Quilla 4 mini"}}, Found::one, 3900},
        {"shows it at the last look",
         {{6400, "Korvo firmware upgrade@Quilla 4 mini"}},
         Found::one,
         6900},
        {"never shows it", {}, Found::none, 6400},
        {"shows it too late", {{6401, "Korvo firmware upgrade@Quilla 4 mini"}}, Found::none, 6400},
        {"two products in upgrade mode",
         {{0, "Korvo firmware upgrade@Quilla 4 mini"}, {0, "Korvo firmware upgrade@TarnPro X"}},
         Found::several,
         1400},
        {"a second one during the pause before the port is used",
         {{0, "Korvo firmware upgrade@Quilla 4 mini"}, {1500, "Korvo firmware upgrade@TarnPro X"}},
         Found::several,
         1900},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedVirtualMidi midi({"Other synth"});
        TestClock clock;
        size_t arrived = 0;
        clock.onTick = [&]
        {
            for (; arrived < c.arrivals.size() && c.arrivals[arrived].atMs <= clock.nowMs;
                 ++arrived)
                EmulatedDevices::addDevice(midi.sharedHub(), c.arrivals[arrived].device);
        };
        clock.onTick();

        const auto settings = clock.settingsWithItsPauses();
        RecordingOwner owner;
        korvo::UpgradeSession session(midi.hub(), owner, settings);
        session.setProduct(109);
        EXPECT_EQ(session.waitForUpgradePort(), c.found);
        EXPECT_EQ(clock.nowMs, c.endsAtMs);
        EXPECT_EQ(session.getUpgradePort(),
                  c.found == Found::one ? juce::String("Korvo firmware upgrade") : juce::String());
    }
}

TEST(UpgradePorts, ConnectWaitsForAProductFiveLooksASecondApart)
{
    // On the test's clock, as above: a look at the start and after each pause, five in all,
    // the title counted after each pause that follows a look finding nothing.
    struct Case
    {
        const char* what;
        int arrivesAtMs; // -1: never
        const char* device;
        bool reachable;
        int endsAtMs;
        std::vector<int> looksCounted;
    };
    const std::vector<Case> cases{
        {"there at once", 0, "Quilla 4 mini", true, 0, {}},
        {"in upgrade mode at once", 0, "Korvo firmware upgrade@Quilla 4 mini", true, 0, {}},
        {"plugged in late", 2500, "Quilla 4 mini", true, 3000, {1, 2, 3}},
        {"never", -1, "", false, 5000, {1, 2, 3, 4, 5}},
        {"after the last look", 4001, "Quilla 4 mini", false, 5000, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedVirtualMidi midi({"Other synth"});
        TestClock clock;
        bool arrived = false;
        clock.onTick = [&]
        {
            if (!arrived && c.arrivesAtMs >= 0 && c.arrivesAtMs <= clock.nowMs)
                EmulatedDevices::addDevice(midi.sharedHub(), c.device);
            arrived = arrived || (c.arrivesAtMs >= 0 && c.arrivesAtMs <= clock.nowMs);
        };
        clock.onTick();
        const auto settings = clock.settingsWithItsPauses();
        RecordingOwner owner;
        korvo::UpgradeSession session(midi.hub(), owner, settings);
        std::vector<int> counted;
        EXPECT_EQ(session.waitForReachableProduct([&](int looks) { counted.push_back(looks); }),
                  c.reachable);
        EXPECT_EQ(clock.nowMs, c.endsAtMs);
        EXPECT_EQ(counted, c.looksCounted);
    }
}

TEST(UpgradePorts, AnUpgradeEndedAfterTheRequestWaitsOutThePortToSendTheProductBack)
{
    // Interrupted or closed between the request and the upload: the owner asks to stop all
    // along, and the product that restarts in upgrade mode is waited for all the same, as
    // long as after the request, for the closing reset to reach it.
    struct Case
    {
        const char* what;
        bool requested;
        int inUpgradeModeAtMs; // -1: never
        bool there;
        int endsAtMs;
    };
    const std::vector<Case> cases{
        {"no request: nothing to wait for", false, -1, true, 0},
        {"in upgrade mode already", true, 0, true, 0},
        {"shows its port late", true, 3000, true, 3900},
        {"never shows it", true, -1, false, 6400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedVirtualMidi midi({"Quilla 4 mini"});
        UpgradeFaults ignoresTheRequest;
        ASSERT_TRUE(UpgradeFaults::parse("silent=request", ignoresTheRequest).wasOk());
        midi.device<EmulatedUpgradeProduct>("Quilla 4 mini")->setFaults(ignoresTheRequest);

        TestClock clock;
        bool arrived = false;
        clock.onTick = [&]
        {
            if (arrived || c.inUpgradeModeAtMs < 0 || c.inUpgradeModeAtMs > clock.nowMs)
                return;
            EmulatedDevices::addDevice(midi.sharedHub(), "Korvo firmware upgrade@Quilla 4 mini");
            arrived = true;
        };
        const auto settings = clock.settingsWithItsPauses();
        struct StoppingOwner : RecordingOwner
        {
            bool shouldStop() override { return true; }
        } owner;
        korvo::UpgradeSession session(midi.hub(), owner, settings);
        ASSERT_TRUE(session.identify("Quilla 4 mini").wasOk());
        if (c.requested)
        {
            ASSERT_TRUE(session.requestUpgradeMode().wasOk());
        }
        EXPECT_EQ(session.isAwaitingUpload(), c.requested);
        clock.onTick();

        EXPECT_EQ(session.awaitProductToSendBack(), c.there);
        EXPECT_EQ(clock.nowMs, c.endsAtMs);
        EXPECT_EQ(session.sendClosingReset(), c.inUpgradeModeAtMs >= 0 && c.there ? 1 : 0);
        // Settled: a second ending waits no more.
        EXPECT_FALSE(session.isAwaitingUpload());
        EXPECT_TRUE(session.awaitProductToSendBack());
        EXPECT_EQ(clock.nowMs, c.endsAtMs);
    }
}

TEST(UpgradePorts, TheRequestCountsTheDevicesShowingTheProductsPortAgain)
{
    // A second product of the same name plugged in after the product was identified: the
    // request would reach only one of the two, and either could show the upgrade port.
    ScopedVirtualMidi midi({"Quilla 3 mini"});
    RecordingOwner owner;
    korvo::UpgradeSession session(midi.hub(), owner, quickSettings());
    ASSERT_TRUE(session.identify("Quilla 3 mini").wasOk());
    EmulatedDevices::addDevice(midi.sharedHub(), "Quilla 3 mini");

    const auto requested = session.requestUpgradeMode();
    EXPECT_EQ(requested.getErrorMessage(),
              korvo::UpgraderTexts::severalDevicesShowing(2, "Quilla 3 mini"));
    EXPECT_FALSE(session.isAwaitingUpload());
    EXPECT_EQ(korvo::PortCensus::of(midi.hub()).countInUpgradeMode(), 0) << "nothing was sent";
}
