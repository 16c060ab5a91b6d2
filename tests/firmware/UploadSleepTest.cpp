// The computer is kept awake for exactly the upload the session runs, whatever its
// outcome; when it cannot be, the owner is told once and the upload goes on.
#include "UploadFixture.h"

#include "base/ProgramInfo.h"
#include "firmware/UpgradeSession.h"
#include "firmware/UpgraderTexts.h"
#include "support/RecordingSleepInhibitor.h"

using namespace UploadTests;

namespace
{
/** Records, at each heading of the upload, how many holds were alive, and the warnings. */
struct SleepWatchingOwner : RecordingOwner
{
    // Keeps a reference, not a copy, so the inhibitor must outlive this owner; the test declares
    // it first for that reason.
    explicit SleepWatchingOwner(const RecordingSleepInhibitor& watched) : inhibitor(watched) {}

    // The base class records the text first, then the hold count is sampled, so headings and
    // holdsAtHeadings grow in step, one entry each per heading.
    void setHeading(const juce::String& text) override
    {
        RecordingOwner::setHeading(text);
        holdsAtHeadings.push_back(inhibitor.holdsAlive());
    }
    // Turns true only once the "Installing..." heading has been recorded, and stays true because
    // headings are never removed. The stopped case therefore breaks off in the middle of an
    // upload, after hold counts have been sampled.
    bool shouldStop() override { return stopWhenInstalling && headings.contains("Installing..."); }
    void showSleepWarning(const juce::String& text) override { warnings.add(text); }

    const RecordingSleepInhibitor& inhibitor;
    bool stopWhenInstalling = false;
    std::vector<int> holdsAtHeadings;
    juce::StringArray warnings;
};
} // namespace

TEST(UploadSleep, HeldForTheWholeUploadAndLetGoWhenItEnds)
{
    struct Case
    {
        const char* what;
        const char* faults;
        bool stop;
        const char* refusal; // the inhibitor's, empty: it grants
        korvo::UpgradeOutcome::Kind outcome;
    };
    using Kind = korvo::UpgradeOutcome::Kind;
    const std::vector<Case> cases{
        {"upgraded", "", false, "", Kind::upgraded},
        {"failed", "silent=erase", false, "", Kind::failed},
        {"stopped", "", true, "", Kind::stopped},
        {"no inhibitor to be had", "", false, "no system bus", Kind::upgraded},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedVirtualMidi midi({"Quilla 3 mini"});
        auto product = midi.device<EmulatedUpgradeProduct>("Quilla 3 mini");
        ASSERT_NE(product, nullptr);
        UpgradeFaults faults;
        ASSERT_TRUE(UpgradeFaults::parse(c.faults, faults).wasOk());
        product->setFaults(faults);
        const juce::TemporaryFile imageFile(".bin");
        // 1536 bytes in which each 512-byte block differs: by patternImage's formula they begin
        // with 1, 8 and 15. A block swapped or repeated on the way would show when the product's
        // image is compared below.
        const auto image = patternImage(3 * 512);
        ASSERT_TRUE(imageFile.getFile().replaceWithData(image.data(), image.size()));

        // Shared with the session through its settings; the test keeps its own pointer so that it
        // can read the requests and the live holds after the upload.
        const auto inhibitor = std::make_shared<RecordingSleepInhibitor>(c.refusal);
        SleepWatchingOwner owner(*inhibitor);
        owner.stopWhenInstalling = c.stop;
        auto settings = quickSettings();
        settings.sleepInhibitor = inhibitor;
        korvo::UpgradeSession session(midi.hub(), owner, settings);
        // Each step builds on the one before, so these are assertions: a failure ends the whole
        // test, including the cases still to come, instead of uploading from a half-prepared
        // session.
        ASSERT_TRUE(session.identify("Quilla 3 mini").wasOk());
        ASSERT_TRUE(session.requestUpgradeMode().wasOk());
        ASSERT_EQ(session.waitForUpgradePort(), korvo::UpgradeSession::UpgradePortFound::one);
        ASSERT_TRUE(session.openUpgradePort(session.getUpgradePort()).wasOk());
        ASSERT_TRUE(session.loadImage(imageFile.getFile()).wasOk());
        EXPECT_TRUE(inhibitor->asked.empty()) << "nothing held before the upload";

        const auto outcome = session.upload();
        EXPECT_EQ(outcome.getKind(), c.outcome) << outcome.getText();
        // One request per upload, also when it is refused; the size is asserted because the next
        // lines index the first entry.
        ASSERT_EQ(inhibitor->asked.size(), 1u);
        EXPECT_EQ(inhibitor->asked[0].who, AppInfo::name);
        EXPECT_EQ(inhibitor->asked[0].why, "Uploading firmware to the Quilla 3 mini");
        EXPECT_EQ(inhibitor->holdsAlive(), 0) << "let go as the upload returned";
        // With no headings the comparison below would hold trivially, an empty list being equal to
        // zero ones.
        ASSERT_FALSE(owner.holdsAtHeadings.empty());

        if (juce::String(c.refusal).isEmpty())
        {
            // The expected list has a 1 for every heading, so three headings need {1, 1, 1}: a 0
            // would be a phase without a hold, a 2 a hold taken twice.
            EXPECT_EQ(owner.holdsAtHeadings, std::vector<int>(owner.holdsAtHeadings.size(), 1))
                << "held at every phase of the upload";
            EXPECT_TRUE(owner.warnings.isEmpty()) << owner.warnings.joinIntoString("\n");
        }
        else
        {
            // Comparing the whole list checks both the wording, with the inhibitor's reason in it,
            // and that the warning came exactly once.
            EXPECT_EQ(owner.warnings, juce::StringArray(korvo::UpgraderTexts::maySleep(c.refusal)));
            EXPECT_EQ(product->getImage(), image) << "the upload went on";
        }
    }
}
