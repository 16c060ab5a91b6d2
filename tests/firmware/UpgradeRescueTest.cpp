// The rescue of a product an upgrade left in upgrade mode, through the core upgrade
// session: after an upload cut at a block, the product found in upgrade mode takes the
// whole image without an upgrade-mode request; the port it uses is picked or refused
// before anything is sent.
#include "UploadFixture.h"

#include "emulator/EmulatedDevices.h"
#include "firmware/UpgradeSession.h"
#include "firmware/UpgraderTexts.h"

using namespace UploadTests;

namespace
{
korvo::UpgradeSettings quickSettings()
{
    korvo::UpgradeSettings settings;
    settings.sliceMs = 10;
    settings.paced = false;
    settings.upgradePortWaitMs = 2000;
    return settings;
}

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
        const auto port = session.waitForUpgradePort();
        ASSERT_TRUE(session.openUpgradePort(port).wasOk());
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
        {{"Other synth", "Korvo firmware upgrade@Quilla 4 mini"}, "", "Korvo firmware upgrade", true},
        {{"Korvo firmware upgrade@Quilla 4 mini", "USB Korvo firmware upgrade 2"},
         "USB Korvo firmware upgrade 2", "USB Korvo firmware upgrade 2", true},
        {{"Quilla 4 mini"}, "", korvo::UpgraderTexts::noUpgradeModePort, false},
        {{"Korvo firmware upgrade@Quilla 4 mini", "USB Korvo firmware upgrade 2"}, "",
         korvo::UpgraderTexts::severalUpgradeModePorts, false},
        {{"Korvo firmware upgrade@Quilla 4 mini", "Quilla 4 mini"}, "Quilla 4 mini",
         juce::String("\"Quilla 4 mini\"") + korvo::UpgraderTexts::notUpgradeModePort, false},
        {{"Korvo firmware upgrade@Quilla 4 mini"}, "korvo firmware upgrade",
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
