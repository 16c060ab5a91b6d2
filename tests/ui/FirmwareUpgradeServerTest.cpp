// Step 4 in server mode against a local firmware server: the catalogue, the version picker
// (the newest preselected, an older one installed only when confirmed), the download and
// where the downloaded image goes, and how M and an unreachable server send the step to
// the file chooser instead.
#include "WizardFixture.h"

#include "catalogue/FirmwareServer.h"
#include "support/LocalFirmwareServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TestDirectory.h"
#include "ui/upgrader/FirmwareUpgrade.h"

using namespace WizardTests;
using Faults = LocalFirmwareServer::Faults;
using Enabled = std::vector<bool>;

namespace
{
const char* const catalogue = R"(<firmwares>
  <firmware pid="109" name="Quilla 4 mini" version="1.10" fw="firmware/q4m.bin"/>
  <firmware pid="108" name="Quilla 3 mini" version="1.10" fw="firmware/q3m-110.bin"/>
  <firmware pid="108" name="Quilla 3 mini" version="1.20" fw="firmware/q3m-120.bin"
            date="2026-02-17" notes="Faster arpeggio.&#10;Fixes the stuck octave key."/>
  <firmware pid="108" name="Quilla 3 mini" version="1.9" fw="firmware/q3m-110.bin"/>
</firmwares>)";

juce::MemoryBlock blockOf(const std::vector<std::uint8_t>& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

/** The item's "name Vversion", without the date and the mark after it. */
juce::String versionOfItem(const juce::String& item)
{
    return item.upToFirstOccurrenceOf(",", false, false).upToFirstOccurrenceOf(" (", false, false);
}

/** Picks the version item of this "name Vversion" and confirms. */
ScriptedDialogs::DialogAnswer pickVersion(const juce::String& item,
                                          std::function<void()> whileOpen = {})
{
    return [item, whileOpen](juce::Component& content)
    {
        auto* picker = dynamic_cast<korvo::FirmwareSelectComponent*>(&content);
        if (picker == nullptr)
        {
            ADD_FAILURE() << "expected the version picker, got " << content.getName();
            return 0;
        }
        if (whileOpen)
            whileOpen();
        auto& box = picker->getVersionBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            if (versionOfItem(box.getItemText(i)) == item)
            {
                box.setSelectedItemIndex(i, juce::sendNotificationSync);
                return 1;
            }
        ADD_FAILURE() << "the version picker does not offer " << item;
        return 0;
    };
}

class ServerMode : public WizardTest
{
protected:
    ServerMode()
    {
        site.write("firmware.xml", catalogue);
        site.write("firmware/q3m-110.bin", blockOf(older));
        site.write("firmware/q3m-120.bin", blockOf(newer));
    }

    /** Steps 1 to 3 done on the emulated Quilla 3 mini. */
    void upToStep3(bool useServer = true)
    {
        makeWizard(108, useServer);
        dialogs.answerDialog(pickDevice("Quilla 3 mini"));
        wizard->connectToProduct();
        wizard->requestUpgradeMode();
        dialogs.answerDialog(pickDevice("Korvo firmware upgrade"));
        wizard->openUpgradePort();
        ASSERT_EQ(wizard->getCurrentStep(), 2) << dialogs.describe();
    }

    TestDirectory site;
    ImageFolder images;
    const std::vector<std::uint8_t> older = patternImage(2 * 512);
    const std::vector<std::uint8_t> newer = patternImage(4 * 512 + 100);
};
} // namespace

TEST_F(ServerMode, PicksAVersionDownloadsItAndUpgrades)
{
    LocalFirmwareServer server(site.get());
    ASSERT_TRUE(server.isRunning());
    upToStep3();

    Enabled duringPicker;
    int dialogsBeforeSecondClick = 0;
    int dialogsAfterSecondClick = 0;
    dialogs.answerDialog(pickVersion("Quilla 3 mini V1.20",
                                     [&]
                                     {
                                         duringPicker = enabledSteps();
                                         // A second click on step 4 while it runs does nothing.
                                         dialogsBeforeSecondClick = (int)dialogs.shown().size();
                                         wizard->obtainImage();
                                         dialogsAfterSecondClick = (int)dialogs.shown().size();
                                     }));
    wizard->obtainImage();

    EXPECT_EQ(duringPicker, Enabled({false, false, true, true, false}));
    EXPECT_EQ(dialogsAfterSecondClick, dialogsBeforeSecondClick);
    const auto picker = dialogs.shown(Kind::modalDialog).back();
    EXPECT_EQ(picker.title, "Firmware Version");
    EXPECT_EQ(picker.options.centreAround, wizard.get());
    EXPECT_FALSE(picker.options.resizable);
    EXPECT_TRUE(picker.options.nativeTitleBar);
    EXPECT_TRUE(picker.options.escapeCloses);
    // Only this product's entries reached the wizard's catalogue.
    EXPECT_EQ(wizard->getFirmwareCatalogue().getNumChildren(), 3);

    EXPECT_TRUE(dialogs.shown(Kind::message).empty()) << dialogs.describe();
    EXPECT_EQ(server.requestCount("firmware/q3m-120.bin"), 1);
    EXPECT_EQ(wizard->getUploadEngine()->getImageSize(), newer.size());
    EXPECT_EQ(wizard->getCurrentStep(), 3);
    EXPECT_EQ(enabledSteps(), Enabled({false, false, true, true, true}));
    // The image is in the engine; its downloaded file is gone from the temporary folder.
    EXPECT_NE(wizard->getFirmwareFile(), juce::File());
    EXPECT_FALSE(wizard->getFirmwareFile().exists());

    // Clicking step 4 again once it has ended works again.
    dialogs.answerDialog(0);
    wizard->obtainImage();
    EXPECT_EQ(dialogs.shown(Kind::modalDialog).size(), 4u);

    wizard->uploadImage();
    // The product holds whole blocks; the tail of the last one is filler.
    const auto written = midi.device<EmulatedUpgradeProduct>("Quilla 3 mini")->getImage();
    ASSERT_GE(written.size(), newer.size());
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + (long)newer.size()),
              newer);
    EXPECT_EQ(boxesShown(), juce::StringArray("Firmware Upgrade Success|Your firmware has been "
                                              "upgraded! Version 1.20 is now installed."));

    // In file mode the chooser starts in the user's folder, not at the download's gone name.
    wizard->keyPressed(juce::KeyPress('M'));
    dialogs.answerFileCancelled();
    wizard->obtainImage();
    EXPECT_EQ(dialogs.shown().back().kind, Kind::fileToOpen);
    EXPECT_EQ(dialogs.shown().back().start,
              juce::File::getSpecialLocation(juce::File::userHomeDirectory));
}

TEST_F(ServerMode, PreselectsTheNewestAndInstallsAnOlderOneOnlyWhenConfirmed)
{
    LocalFirmwareServer server(site.get());
    ASSERT_TRUE(server.isRunning());
    upToStep3();

    // The picker as first shown: the newest chosen though listed second, every entry below
    // it marked, the chosen one's date and notes under the box.
    juce::StringArray items;
    juce::String preselected, details;
    dialogs.answerDialog(
        [&](juce::Component& content)
        {
            auto& picker = dynamic_cast<korvo::FirmwareSelectComponent&>(content);
            for (int i = 0; i < picker.getVersionBox().getNumItems(); ++i)
                items.add(picker.getVersionBox().getItemText(i));
            preselected = picker.getVersionBox().getText();
            details = picker.getDetails().getText();
            picker.getVersionBox().setSelectedItemIndex(2, juce::sendNotificationSync);
            return 1;
        });
    // Going back shows the picker again with the older version still chosen; going on
    // installs it.
    dialogs.answerGoOn(false);
    juce::String chosenOnReturn;
    dialogs.answerDialog(
        [&](juce::Component& content)
        {
            chosenOnReturn =
                dynamic_cast<korvo::FirmwareSelectComponent&>(content).getVersionBox().getText();
            return 1;
        });
    dialogs.answerGoOn(true);
    wizard->obtainImage();

    EXPECT_EQ(items, juce::StringArray({"Quilla 3 mini V1.10 (older)",
                                        "Quilla 3 mini V1.20, 2026-02-17 (newest)",
                                        "Quilla 3 mini V1.9 (older)"}));
    EXPECT_EQ(preselected, "Quilla 3 mini V1.20, 2026-02-17 (newest)");
    EXPECT_EQ(details, "Released 2026-02-17.\nFaster arpeggio.\nFixes the stuck octave key.");
    EXPECT_EQ(chosenOnReturn, "Quilla 3 mini V1.9 (older)");

    const auto questions = dialogs.shown(Kind::goOnOrGoBack);
    ASSERT_EQ(questions.size(), 2u) << dialogs.describe();
    EXPECT_EQ(questions[0].title, "Older Firmware");
    EXPECT_EQ(questions[0].messageKind, MessageKind::warning);
    EXPECT_EQ(questions[0].text, "V1.9 is older than V1.20, the newest firmware the server offers "
                                 "for your device. Install the older version anyway?");
    EXPECT_EQ(questions[0].buttons, juce::StringArray({"Install V1.9", "Go Back"}));
    EXPECT_EQ(dialogs.shown(Kind::modalDialog).size(), 4u) << "the picker shown twice";

    EXPECT_EQ(server.requestCount("firmware/q3m-110.bin"), 1);
    EXPECT_EQ(server.requestCount("firmware/q3m-120.bin"), 0);
    EXPECT_EQ(wizard->getUploadEngine()->getImageSize(), older.size());
    wizard->uploadImage();
    EXPECT_EQ(boxesShown(), juce::StringArray("Firmware Upgrade Success|Your firmware has been "
                                              "upgraded! Version 1.9 is now installed."));
}

TEST_F(ServerMode, FailedDownloadKeepsTheImageLoadedBefore)
{
    LocalFirmwareServer server(site.get(), Faults().status("firmware/q3m-110.bin", 404));
    ASSERT_TRUE(server.isRunning());
    upToStep3();

    dialogs.answerDialog(pickVersion("Quilla 3 mini V1.20"));
    wizard->obtainImage();
    ASSERT_EQ(wizard->getCurrentStep(), 3);

    dialogs.answerDialog(pickVersion("Quilla 3 mini V1.10"));
    dialogs.answerGoOn(true);
    wizard->obtainImage();
    EXPECT_EQ(boxesShown(),
              juce::StringArray("Firmware Download|Could not download firmware file"));
    EXPECT_EQ(dialogs.shown().back().messageKind, MessageKind::error);
    EXPECT_EQ(wizard->getCurrentStep(), 2);
    EXPECT_EQ(enabledSteps(), Enabled({false, false, true, true, false}));
    EXPECT_EQ(wizard->getUploadEngine()->getImageSize(), newer.size());
}

TEST_F(ServerMode, ImageThatIsNotThePublishedOneIsRefusedAtTheVersionStep)
{
    // The server cuts V1.20 short without saying how long it is: only the checksum the
    // catalogue publishes tells.
    LocalFirmwareServer server(site.get(), Faults().cut("firmware/q3m-120.bin", 3 * 512));
    ASSERT_TRUE(server.isRunning());
    upToStep3();

    dialogs.answerDialog(pickVersion("Quilla 3 mini V1.10"));
    dialogs.answerGoOn(true);
    wizard->obtainImage();
    ASSERT_EQ(wizard->getCurrentStep(), 3) << dialogs.describe();

    dialogs.answerDialog(pickVersion("Quilla 3 mini V1.20"));
    wizard->obtainImage();
    EXPECT_EQ(boxesShown(),
              juce::StringArray("Load File|This is not the published firmware image: its SHA-256 "
                                "checksum differs from the one published for it (a download cut "
                                "short, or a changed file). It was not installed."));
    EXPECT_EQ(dialogs.shown().back().messageKind, MessageKind::warning);
    // Nothing is left to upload, not even the image loaded before.
    EXPECT_EQ(wizard->getCurrentStep(), 2);
    EXPECT_EQ(enabledSteps(), Enabled({false, false, true, true, false}));
    EXPECT_EQ(wizard->getUploadEngine()->getImageSize(), 0u);
    EXPECT_TRUE(midi.device<EmulatedUpgradeProduct>("Quilla 3 mini")->getImage().empty());

    // The product, still in upgrade mode, is sent back to normal as the wizard closes.
    wizard = nullptr;
    const auto frames = decodeFrames(traffic.sentByPort()["Korvo firmware upgrade"]);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), resetFrame());
}

TEST_F(ServerMode, CancelledPickerLeavesTheStepUndone)
{
    LocalFirmwareServer server(site.get());
    upToStep3();
    dialogs.answerDialog(0);
    wizard->obtainImage();
    EXPECT_EQ(dialogs.shown(Kind::modalDialog).size(), 3u);
    EXPECT_TRUE(dialogs.shown(Kind::fileToOpen).empty());
    EXPECT_TRUE(dialogs.shown(Kind::message).empty());
    EXPECT_EQ(wizard->getCurrentStep(), 2);
    EXPECT_EQ(server.requestCount("firmware/q3m-110.bin"), 0);
}

TEST_F(ServerMode, WithoutCatalogueEntriesTheFileChooserFollowsAfterWhy)
{
    // A server that cannot be asked is said (with what to do) before the chooser opens; one
    // that has nothing for this product leaves the choice to the file without a word.
    struct Row
    {
        const char* what;
        std::function<std::unique_ptr<LocalFirmwareServer>()> start;
        const char* environment;
        /** The failure the box opens with; nullptr: no box. */
        const char* why;
    };
    const Row rows[] = {
        {"server unreachable", [] { return nullptr; }, "http://127.0.0.1:9/",
         "The firmware server is currently unavailable."},
        {"catalogue missing",
         [this] {
             return std::make_unique<LocalFirmwareServer>(site.get(),
                                                          Faults().status("firmware.xml", 404));
         },
         nullptr, "The firmware server is currently unavailable."},
        {"catalogue not XML",
         [this] {
             return std::make_unique<LocalFirmwareServer>(site.get(),
                                                          Faults().notXml("firmware.xml"));
         },
         nullptr, "Error connecting to server"},
        {"nothing for this product",
         [this]
         {
             site.write("firmware.xml", "<firmwares><firmware pid=\"109\" name=\"Quilla 4 mini\" "
                                        "version=\"1.10\" fw=\"firmware/q4m.bin\"/></firmwares>");
             return std::make_unique<LocalFirmwareServer>(site.get());
         },
         nullptr, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto server = row.start();
        std::optional<ScopedEnvironment> address;
        if (row.environment != nullptr)
            address.emplace(korvo::FirmwareServer::overrideVariable, row.environment);
        const auto before = dialogs.shown().size();
        upToStep3();
        dialogs.answerFile(images.write("quilla_3_mini.bin", older));
        wizard->obtainImage();
        std::vector<ScriptedDialogs::Shown> during(dialogs.shown().begin() + (long)before + 2,
                                                   dialogs.shown().end());
        ASSERT_EQ(during.size(), row.why != nullptr ? 2u : 1u) << dialogs.describe();
        if (row.why != nullptr)
        {
            EXPECT_EQ(during[0].kind, Kind::message);
            EXPECT_EQ(during[0].messageKind, MessageKind::warning);
            EXPECT_EQ(during[0].title, "Firmware Server");
            EXPECT_EQ(during[0].text, korvo::FirmwareUpgrade::serverUnreachable(row.why));
            EXPECT_TRUE(during[0].text.contains("network connection")) << during[0].text;
        }
        EXPECT_EQ(during.back().kind, Kind::fileToOpen);
        EXPECT_EQ(wizard->getCurrentStep(), 3);
        EXPECT_EQ(wizard->getFirmwareCatalogue().getNumChildren(), 0);
    }
}

TEST_F(ServerMode, ModeKeyBeforeStep1IsUndoneAndAfterItCounts)
{
    LocalFirmwareServer server(site.get());
    // Opened in file mode; M before step 1 would ask the server, but step 1 restores the mode.
    makeWizard(108, false);
    wizard->keyPressed(juce::KeyPress('M'));
    ASSERT_TRUE(wizard->isUsingServer());
    dialogs.answerDialog(pickDevice("Quilla 3 mini"));
    wizard->connectToProduct();
    EXPECT_FALSE(wizard->isUsingServer());
    dialogs.answerFileCancelled();
    wizard->obtainImage();
    EXPECT_EQ(dialogs.shown().back().kind, Kind::fileToOpen);
    EXPECT_EQ(server.requestCount("firmware.xml"), 0);

    // M after step 1 holds until the next step 1: now step 4 asks the server.
    wizard->keyPressed(juce::KeyPress('M'));
    dialogs.answerDialog(0);
    wizard->obtainImage();
    EXPECT_EQ(dialogs.shown().back().title, "Firmware Version");
    // The buttons keep the names they were given at opening.
    EXPECT_EQ(wizard->getStepButton(3).getButtonText(), "Load File");
}

TEST_F(ServerMode, ClosingDuringTheDownloadEndsStepFourQuietlyAndANewWizardWorks)
{
    // The image trickles in: the whole download would take minutes.
    LocalFirmwareServer server(site.get(), Faults().trickle("firmware/q3m-120.bin", 200));
    ASSERT_TRUE(server.isRunning());
    upToStep3();

    bool downloadingWhenClosed = false;
    dialogs.answerDialog(pickVersion("Quilla 3 mini V1.20"));
    // The dialog's close asks the wizard to cancel while step 4 runs the message loop.
    juce::Timer::callAfterDelay(300,
                                [&]
                                {
                                    downloadingWhenClosed = wizard->isDownloading();
                                    wizard->cancelDownload();
                                });
    const auto started = juce::Time::getMillisecondCounterHiRes();
    wizard->obtainImage();
    const auto took = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_TRUE(downloadingWhenClosed);
    EXPECT_LT(took, 10000.0) << "the cancelled download kept step 4 running";
    EXPECT_FALSE(wizard->isDownloading());
    EXPECT_TRUE(boxesShown().isEmpty()) << dialogs.describe();
    EXPECT_EQ(wizard->getCurrentStep(), 2);

    // A wizard opened afterwards has a step 4 of its own that answers.
    upToStep3(false);
    dialogs.answerFile(images.write("quilla_3_mini_v1.2.bin", older));
    wizard->obtainImage();
    EXPECT_EQ(wizard->getCurrentStep(), 3) << dialogs.describe();
}

TEST_F(ServerMode, AServerAddressThatMayNotBeAskedIsNamedThenTheFileChooserFollows)
{
    const ScopedEnvironment server("PLIM_FIRMWARE_SERVER", "http://example.com/firmware/");
    upToStep3();
    dialogs.answerFileCancelled();
    wizard->obtainImage();

    const auto boxes = boxesShown();
    ASSERT_EQ(boxes.size(), 1) << dialogs.describe();
    EXPECT_TRUE(boxes[0].startsWith("Firmware Server|PLIM_FIRMWARE_SERVER must be")) << boxes[0];
    EXPECT_EQ(dialogs.shown().back().kind, Kind::fileToOpen);
}
