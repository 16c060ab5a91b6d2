// The scripted form of the user's dialogs: who answers, in what order, what is
// recorded, and what happens to a question the script did not expect.
#include "support/ui/ScriptedDialogs.h"
#include "ui/shared/AboutComponent.h"

#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

// Four answers are queued for four questions. The two messages take none, yet the record holds all
// six entries in the order they came.
TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasShown)
{
    ScriptedDialogs script;
    const auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory);
    const auto chosen = dir.getChildFile("mapping.plim");
    script.answerOkCancel(true).answerOkCancel(false).answerFile(chosen).answerFileCancelled();

    UserDialogs& dialogs = script;
    dialogs.showMessageAsync(MessageKind::information, "Send Mapping", "Done!");
    EXPECT_TRUE(dialogs.askOkCancel(MessageKind::warning, "Start", "Sure?"));
    EXPECT_FALSE(dialogs.askOkCancel(MessageKind::information, "Again", "Really?"));
    EXPECT_EQ(dialogs.chooseFileToOpen("Load Mapping", {}, "*.plim"), std::optional(chosen));
    EXPECT_EQ(dialogs.chooseFileToSave("Save Mapping", dir, "*.plim", true), std::nullopt);
    dialogs.showMessage(MessageKind::plain, "About", "notice");

    const auto& shown = script.shown();
    // Has to stop the test on a mismatch: the loop below runs to shown's size, so a seventh entry
    // would read past the six expected rows.
    ASSERT_EQ(shown.size(), 6u) << script.describe();
    struct Expected
    {
        Kind kind;
        const char* title;
        const char* text;
        // The file rows leave this out, so a file question is expected to be recorded as plain.
        MessageKind messageKind = MessageKind::plain;
    };
    const Expected expected[] = {
        {Kind::messageAsync, "Send Mapping", "Done!", MessageKind::information},
        {Kind::okCancel, "Start", "Sure?", MessageKind::warning},
        {Kind::okCancel, "Again", "Really?", MessageKind::information},
        {Kind::fileToOpen, "Load Mapping", ""},
        {Kind::fileToSave, "Save Mapping", ""},
        {Kind::message, "About", "notice"},
    };
    for (size_t i = 0; i < shown.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].kind, expected[i].kind);
        EXPECT_EQ(shown[i].messageKind, expected[i].messageKind);
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].text, expected[i].text);
        // True for the messages, which need no answer, and for the cancelled save too: a scripted
        // cancel is an answer, unlike a question the script has nothing for.
        EXPECT_TRUE(shown[i].answered);
    }
    EXPECT_EQ(shown[3].pattern, "*.plim");
    EXPECT_EQ(shown[3].start, juce::File());
    EXPECT_FALSE(shown[3].warnAboutOverwriting);
    EXPECT_EQ(shown[4].start, dir);
    EXPECT_TRUE(shown[4].warnAboutOverwriting);
    EXPECT_EQ(script.shown(Kind::okCancel).size(), 2u);
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_EQ(script.answersLeft(), 0);
}

TEST(ScriptedDialogs, QuestionWithoutAnswerIsCancelledAndCounted)
{
    ScriptedDialogs script;
    script.answerFile(juce::File("/tmp/x.bin")); // left for later: not an OK
    juce::Component content;

    UserDialogs& dialogs = script;
    // The only answer queued is a file, which does not fit an OK/Cancel question. The question
    // counts as cancelled and the file stays queued.
    EXPECT_FALSE(dialogs.askOkCancel(MessageKind::warning, "Warning", "Go?"));
    EXPECT_EQ(dialogs.runModalDialog(content, {"Select your device"}), 0);
    EXPECT_EQ(script.unanswered(), 2);
    EXPECT_EQ(script.answersLeft(), 1);
    EXPECT_TRUE(script.describe().contains("[no answer in the script]"));

    // The file outlasted two questions it did not fit and goes to the first file question. That
    // uses it up, so the same question asked again is cancelled and the count rises from 2 to 3.
    EXPECT_EQ(dialogs.chooseFileToOpen("Choose The Firmware File", {}, "*.bin"),
              std::optional(juce::File("/tmp/x.bin")));
    EXPECT_FALSE(dialogs.chooseFileToOpen("Choose The Firmware File", {}, "*.bin").has_value());
    EXPECT_EQ(script.unanswered(), 3);
    EXPECT_EQ(script.answersLeft(), 0);
}

TEST(ScriptedDialogs, DialogAnswerActsOnTheContentAndMayAskFurther)
{
    ScriptedDialogs script;
    juce::Component editor;

    // The outer dialog's answer picks an item and then leads to a nested dialog
    // and a message: the answers are taken in the order the questions come.
    script.answerDialog(
        [&script](juce::Component& content)
        {
            // A cast to a reference throws std::bad_cast if content is no ComboBox, so the answer
            // cannot go on with the wrong component.
            auto& box = dynamic_cast<juce::ComboBox&>(content);
            // Synchronous, so onChange has run before this returns and changes can be checked
            // without a message loop.
            box.setSelectedId(2, juce::sendNotificationSync);
            juce::Component nested("nested");
            // Takes the 41 queued after this lambda while the outer call still waits for its
            // result, so the outer answer must be off the script before it runs. 41 + 1 gives the
            // 42 checked below.
            const int inner = script.runModalDialog(nested, {"Inner"});
            script.showMessage(MessageKind::information, "Picked", box.getText());
            return inner + 1;
        });
    script.answerDialog(41);

    juce::ComboBox box("PortBox");
    box.addItemList({"Quilla 3 mini", "Quilla 4 mini"}, 1);
    int changes = 0;
    box.onChange = [&] { ++changes; };

    DialogOptions options;
    options.title = "Select your device";
    options.centreAround = &editor;
    options.nativeTitleBar = true;
    options.escapeCloses = true;
    EXPECT_EQ(script.runModalDialog(box, options), 42);
    EXPECT_EQ(box.getSelectedId(), 2);
    EXPECT_EQ(changes, 1);

    const auto& shown = script.shown();
    // The outer dialog is recorded before its answer runs, which puts it ahead of the nested
    // dialog and the message.
    ASSERT_EQ(shown.size(), 3u) << script.describe();
    EXPECT_EQ(shown[0].kind, Kind::modalDialog);
    EXPECT_EQ(shown[0].title, "Select your device");
    EXPECT_EQ(shown[0].text, "PortBox");
    EXPECT_EQ(shown[0].options.centreAround, &editor);
    EXPECT_EQ(shown[1].title, "Inner");
    // The nested component was destroyed when the lambda returned, so the record must keep the
    // name itself and not refer to the component.
    EXPECT_EQ(shown[1].text, "nested");
    EXPECT_EQ(shown[2].text, "Quilla 4 mini");
}

TEST(ScriptedDialogs, AsyncDialogContentStaysAliveForInspection)
{
    ScriptedDialogs script;
    DialogOptions options;
    options.title = "About Quilla mini Plim";
    options.nativeTitleBar = false;
    // Ownership goes to the script. The pointer fetched from it below is only borrowed and must
    // not be used once the script is gone.
    script.showDialogAsync(std::make_unique<AboutComponent>(), options);

    ASSERT_EQ(script.asyncDialogContents().size(), 1u);
    auto* about = dynamic_cast<AboutComponent*>(script.asyncDialogContents()[0].get());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getWidth(), 500);
    const auto dialogs = script.shown(Kind::dialogAsync);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "About Quilla mini Plim");
    EXPECT_FALSE(dialogs[0].options.nativeTitleBar);
    EXPECT_EQ(dialogs[0].options.centreAround, nullptr);
}
