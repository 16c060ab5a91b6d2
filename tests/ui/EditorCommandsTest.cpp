// The editor's commands end to end in process: finding the controller at start,
// "Connect" with the port dialog, "Send Data" to the emulated controller, "Load
// File" and "Save File" with their failures, the model box and the About box.
#include "EditorFixture.h"

#include "BinaryData.h"
#include "ui/shared/AboutComponent.h"

namespace
{
// Drives a complete editor through its buttons, boxes and keys, and checks the outcome where it
// lands: in the device state, at the emulated controller, in a file or in the recorded dialogs.
// The fixtures differ only in the port names they hand to the virtual MIDI hub, which decide what
// the editor finds when editor() first builds it. Answers to dialogs are queued before the click
// that uses them up, because the editor asks while that click is being handled. The click helper
// runs the message loop, so the checks can follow directly.
juce::Image keyboardImage(int model)
{
    return model == 1
               ? juce::ImageCache::getFromMemory(BinaryData::kbd4_png, BinaryData::kbd4_pngSize)
               : juce::ImageCache::getFromMemory(BinaryData::kbd3_png, BinaryData::kbd3_pngSize);
}

/** The model the editor shows: picture and model box must agree. */
int shownModel(ContentComponent& editor)
{
    const auto picture = editor.getPanel().getKeyboardPicture().getImage();
    // Images compare equal when they share the same pixel data, not when they look alike. This
    // works because ImageCache returns the same image for the same embedded data while that image
    // is in use.
    const int byPicture = picture == keyboardImage(1) ? 1 : picture == keyboardImage(0) ? 0 : -1;
    // An unknown picture gives -1, which is also the index of a box with nothing selected. This
    // check would then pass, so callers must still compare the returned model.
    EXPECT_EQ(editor.getModelBox().getSelectedItemIndex(), byPicture);
    return byPicture;
}

struct TempDir
{
    juce::File dir = juce::File::createTempFile("plim-editor");
    // createTempFile only picks an unused name, so the folder has to be made here. The destructor
    // removes it with everything the test wrote into it.
    TempDir() { dir.createDirectory(); }
    ~TempDir() { dir.deleteRecursively(); }
};

class QuillaFourEditorTest : public EditorTest
{
protected:
    // Two ports that are not controllers come first, so the first controller is not the first
    // port. The Quilla 4 mini precedes the 3 mini, which makes them ids 1 and 2 in the Connect
    // box.
    QuillaFourEditorTest()
        : EditorTest({"Other synth", "Korvo firmware upgrade", "Quilla 4 mini", "Quilla 3 mini"})
    {
    }
};

class NoControllerEditorTest : public EditorTest
{
protected:
    NoControllerEditorTest() : EditorTest({"Other synth"}) {}
};

/** A controller whose ports another program holds: listed, but they do not open. */
class HeldControllerEditorTest : public EditorTest
{
protected:
    // The part after the bar marks the port as held and does not belong to its name: messages
    // speak of "Quilla 3 mini" alone.
    HeldControllerEditorTest() : EditorTest({"Quilla 3 mini|busy"}) {}
};
} // namespace

TEST_F(QuillaFourEditorTest, FindsTheFirstControllerAtStartAndShowsItsModel)
{
    // The search for a controller happens inside this call, since the editor is built on first
    // use. State read before it would not show the result.
    auto& e = editor();
    EXPECT_EQ(e.getSession().getPort(), "Quilla 4 mini");
    EXPECT_EQ(state->getPID(), 109);
    EXPECT_EQ(shownModel(e), 1);
    EXPECT_EQ(e.getModelBox().getText(), "Quilla 4 mini");
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(NoControllerEditorTest, WithoutAControllerStartsOnTheThreeOctaveModel)
{
    auto& e = editor();
    EXPECT_TRUE(e.getSession().getPort().isEmpty());
    EXPECT_EQ(state->getPID(), 108);
    EXPECT_EQ(shownModel(e), 0);
}

TEST_F(QuillaFourEditorTest, ConnectOffersOnlyControllerPortsAndTakesThePick)
{
    auto& e = editor();
    juce::StringArray offered;
    juce::String preselected;
    // Runs in place of the user while the dialog is up; what it returns becomes the dialog's
    // result. It copies the box contents out because the dialog is not available to the checks
    // below.
    dialogs.answerDialog(
        [&](juce::Component& content)
        {
            auto* dialog = dynamic_cast<ConnectDialog*>(&content);
            if (dialog == nullptr)
                return 0;
            offered = itemTexts(dialog->getDeviceBox());
            preselected = dialog->getDeviceBox().getText();
            // Item ids count from 1, so id 2 is the second port offered, "Quilla 3 mini".
            dialog->getDeviceBox().setSelectedId(2, juce::sendNotificationSync);
            // Calls the listener directly, because triggerClick only posts a message and that
            // would not be delivered before this function returns.
            dialog->buttonClicked(&dialog->getConnectButton());
            return 1;
        });

    click(e.getCommandBar().getConnectButton());

    // An assertion rather than an expectation, as the next line reads the first element.
    ASSERT_EQ(dialogs.shown(ScriptedDialogs::Kind::modalDialog).size(), 1u) << dialogs.describe();
    const auto shown = dialogs.shown(ScriptedDialogs::Kind::modalDialog)[0];
    EXPECT_EQ(shown.title, "Select your device");
    EXPECT_EQ(shown.options.centreAround, &e);
    EXPECT_TRUE(shown.options.escapeCloses);
    EXPECT_FALSE(shown.options.resizable);
    EXPECT_EQ(offered, juce::StringArray({"Quilla 4 mini", "Quilla 3 mini"}));
    EXPECT_EQ(preselected, "Quilla 4 mini");

    EXPECT_EQ(e.getSession().getPort(), "Quilla 3 mini");
    EXPECT_TRUE(e.getSession().getLink().isPickedByUser());
    EXPECT_EQ(state->getPID(), 108);
    EXPECT_EQ(shownModel(e), 0);
}

TEST_F(QuillaFourEditorTest, CancelledConnectKeepsThePortButStillShowsTheRememberedModel)
{
    auto& e = editor();
    // Puts the edited model at odds with the connected port: 108 is being edited while the port is
    // still the Quilla 4 mini. Cancelling goes back to the port's own model, 109.
    choose(e.getModelBox(), 1); // the user switched to the 3-octave model by hand
    ASSERT_EQ(state->getPID(), 108);
    dialogs.answerDialog(0);

    click(e.getCommandBar().getConnectButton());

    EXPECT_EQ(e.getSession().getPort(), "Quilla 4 mini");
    // Cancelling must not count as a pick, even though the port stays in use.
    EXPECT_FALSE(e.getSession().getLink().isPickedByUser());
    EXPECT_EQ(state->getPID(), 109);
    EXPECT_EQ(shownModel(e), 1);
}

TEST_F(QuillaFourEditorTest, SendDataDeliversTheEditedBlockToTheController)
{
    auto& e = editor();
    click(panel().getJoystickUp());
    choose(e.getAttributePanel().getMsgTypeBox(), 2);
    click(panel().getSustainButton());
    choose(e.getAttributePanel().getTriggerBox(), 2);

    click(e.getCommandBar().getSendButton());

    auto controller = midi.controller("Quilla 4 mini");
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->getFirstFault().has_value());
    ASSERT_TRUE(controller->getLastBlock().has_value());
    const auto received = *controller->getLastBlock();
    // These two bytes show that the edits reached the block: the message type chosen for the
    // joystick and the trigger chosen for the sustain button. Comparing the blocks alone would
    // also pass if both edits had been lost.
    EXPECT_EQ(received[5], 0xE0);
    EXPECT_EQ(received[17], 1);
    // Reads as many bytes from the state's block as were received, so that block must be at least
    // as long.
    EXPECT_TRUE(std::equal(received.begin(), received.end(), block().begin()));
    EXPECT_EQ(controller->getLastProductId(), 109);
    // The other controller is plugged in as well and must not receive anything.
    EXPECT_EQ(midi.controller("Quilla 3 mini")->getCompletedTransfers(), 0);

    const auto boxes = dialogs.shown(ScriptedDialogs::Kind::messageAsync);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Send Mapping");
    EXPECT_EQ(boxes[0].text, "Done!");
    EXPECT_EQ(boxes[0].messageKind, MessageKind::information);
}

TEST_F(NoControllerEditorTest, SendDataWithoutAControllerSaysNoDeviceSelected)
{
    auto& e = editor();
    click(e.getCommandBar().getSendButton());
    const auto boxes = dialogs.shown(ScriptedDialogs::Kind::messageAsync);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Send Mapping");
    EXPECT_EQ(boxes[0].text, "No device selected");
    EXPECT_EQ(state->getPID(), 108);
}

TEST_F(EditorTest, SendDataToAPortThatVanishedReportsIt)
{
    auto& e = editor();
    // The editor was built while the port existed and has taken it. Removing the port from both
    // lists afterwards leaves the session with a name that no longer opens.
    midi.hub().removePorts({"Quilla 3 mini"}, {"Quilla 3 mini"});
    click(e.getCommandBar().getSendButton());
    const auto boxes = dialogs.shown(ScriptedDialogs::Kind::messageAsync);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Quilla 3 mini: device does not exist");
}

TEST_F(HeldControllerEditorTest, APortThatWillNotOpenIsAnErrorThatSaysWhatToDo)
{
    const juce::String held = "Quilla 3 mini: could not open device. Another program, such as a "
                              "music program, may be using it: close it and try again.";
    auto& e = editor();
    EXPECT_EQ(e.getStatusLine().getText(), held) << "not \"connected\"";
    // Shown whole, on as many lines as it takes, not cut short.
    auto& line = e.getStatusLine();
    // Repeats the label's own layout: the text area is the label less its border, in the font its
    // look and feel picks.
    const auto area = line.getLookAndFeel().getLabelBorderSize(line).subtractedFrom(
        line.getLocalBounds());
    const auto font = line.getLookAndFeel().getLabelFont(line);
    juce::GlyphArrangement shown;
    // Fitted text that needs more lines than allowed is cut short, so the limit is the number of
    // whole lines that fit, and at least one. An area 40 high with a font 15 high gives 2.
    shown.addFittedText(font, held, 0.0f, 0.0f, static_cast<float>(area.getWidth()),
                        static_cast<float>(area.getHeight()), line.getJustificationType(),
                        std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) /
                                                     font.getHeight())),
                        line.getMinimumHorizontalScale());
    // Collects the characters actually laid out. Spaces are left out on both sides of the
    // comparison because a line break can swallow them.
    juce::String drawn;
    for (int i = 0; i < shown.getNumGlyphs(); ++i)
        if (!shown.getGlyph(i).isWhitespace())
            drawn << juce::String::charToString(shown.getGlyph(i).getCharacter());
    EXPECT_EQ(drawn, held.removeCharacters(" "));

    click(e.getCommandBar().getSendButton());
    const auto boxes = dialogs.shown(ScriptedDialogs::Kind::messageAsync);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Send Mapping");
    EXPECT_EQ(boxes[0].text, held);
    EXPECT_EQ(boxes[0].messageKind, MessageKind::error);
    EXPECT_EQ(midi.controller()->getCompletedTransfers(), 0);
}

TEST_F(EditorTest, ModelBoxSwitchesPictureAndProductIdentifier)
{
    auto& e = editor();
    // The fixture's port starts the editor on 108, so choosing id 2 first makes both choices real
    // changes.
    choose(e.getModelBox(), 2);
    EXPECT_EQ(state->getPID(), 109);
    EXPECT_EQ(shownModel(e), 1);
    choose(e.getModelBox(), 1);
    EXPECT_EQ(state->getPID(), 108);
    EXPECT_EQ(shownModel(e), 0);
}

TEST_F(EditorTest, SavedFileHoldsTheEditsAndLoadsBack)
{
    TempDir temp;
    auto file = temp.dir.getChildFile("mine.plim");
    auto& e = editor();
    click(panel().getJoystickUp());
    choose(e.getAttributePanel().getMsgTypeBox(), 2);
    choose(e.getAttributePanel().getChannelBox(), 7);

    dialogs.answerFile(file);
    click(e.getCommandBar().getSaveButton());
    const auto choosers = dialogs.shown(ScriptedDialogs::Kind::fileToSave);
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].title, "Save Mapping");
    EXPECT_EQ(choosers[0].pattern, "*.plim");
    EXPECT_TRUE(choosers[0].warnAboutOverwriting);
    auto xml = juce::XmlDocument::parse(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("mode"), "User Defined");

    // A reset, then a load brings the channel back and the selection stays.
    e.keyPressed(juce::KeyPress('R'));
    ASSERT_EQ(e.getAttributePanel().getChannelBox().getText(), "1");
    dialogs.answerFile(file);
    click(e.getCommandBar().getLoadButton());
    EXPECT_EQ(dialogs.shown(ScriptedDialogs::Kind::fileToOpen)[0].title, "Load Mapping");
    EXPECT_EQ(dialogs.shown(ScriptedDialogs::Kind::messageAsync).size(), 0u);
    // Channels are stored from zero: channel 7 in the box is 6 in the block.
    EXPECT_EQ(byteAt(6), 6);
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickUp());
    EXPECT_EQ(e.getAttributePanel().getChannelBox().getText(), "7");
}

TEST_F(EditorTest, LoadingAFileOfAnotherModeSwitchesToItAndKeepsTheModelBox)
{
    TempDir temp;
    auto file = temp.dir.getChildFile("protools.plim");
    // Written by hand, not by the program: one line, controls in another order,
    // attributes missing.
    file.replaceWithText(
        R"(<?xml version="1.0"?><map mode="Pro Tools" name="x"><controls>)"
        R"(<control id="5" kind="button" type="cc" chan="2" value="12"/>)"
        R"(<control id="1" kind="button" type="cc" chan="9" value="3"/>)"
        R"(<control id="7" kind="piano" octave="6"/><control id="6"/><control id="4"/>)"
        R"(<control id="3" chan="1"/><control id="2" value="4"/>)"
        R"(</controls></map>)");
    auto& e = editor();
    // The file names no model, so a box moved off its starting model shows whether loading leaves
    // it alone.
    choose(e.getModelBox(), 2);
    // Selected before the load, so that the attribute panel has to refresh itself with this
    // control's new values.
    click(panel().getSustainButton());

    dialogs.answerFile(file);
    click(e.getCommandBar().getLoadButton());

    EXPECT_EQ(dialogs.shown(ScriptedDialogs::Kind::messageAsync).size(), 0u) << dialogs.describe();
    EXPECT_EQ(state->getCurrentControlMode().getId(), ControlMode::ProTools);
    // Byte 29 takes the piano's octave unchanged. Bytes 15 and 16 hold control 5: channel 2 stored
    // as 1, then value 12. Byte 1 is the channel of control 1, 9 stored as 8.
    EXPECT_EQ(byteAt(29), 6);
    EXPECT_EQ(byteAt(15), 1);
    EXPECT_EQ(byteAt(16), 12);
    EXPECT_EQ(byteAt(1), 8);
    EXPECT_EQ(e.getModelBox().getText(), "Quilla 4 mini");
    EXPECT_EQ(e.getAttributePanel().getValueBox().getNumItems(), 50);
    EXPECT_EQ(e.getAttributePanel().getValueBox().getText(),
              "12) " + juce::String(NameTables::protoolsControlNames[12]));
    EXPECT_EQ(e.getAttributePanel().getChannelBox().getText(), "2");
}

TEST_F(EditorTest, UnreadableFileIsReportedAndChangesNothing)
{
    TempDir temp;
    auto file = temp.dir.getChildFile("broken.plim");
    file.replaceWithText("this is not a mapping <<<");
    auto& e = editor();
    click(panel().getJoystickUp());
    choose(e.getAttributePanel().getChannelBox(), 3);
    // A copy, although block() returns a reference; with a reference the comparison below would
    // hold whatever the load did. The edit made before it also exposes a failed load that falls
    // back to the defaults.
    const auto before = block();

    dialogs.answerFile(file);
    click(e.getCommandBar().getLoadButton());

    const auto boxes = dialogs.shown(ScriptedDialogs::Kind::messageAsync);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Load Mapping");
    EXPECT_EQ(boxes[0].text, "Could not load mapping data");
    EXPECT_EQ(boxes[0].messageKind, MessageKind::error);
    EXPECT_TRUE(before == block());
    EXPECT_EQ(state->getCurrentControlMode().getId(), ControlMode::UserDefined);
    EXPECT_EQ(e.getAttributePanel().getChannelBox().getText(), "3");
}

TEST_F(EditorTest, CancelledChoosersDoNothing)
{
    auto& e = editor();
    const auto before = block();
    // One answer for each chooser. That none is left at the end proves that both commands really
    // asked for a file.
    dialogs.answerFileCancelled().answerFileCancelled();
    click(e.getCommandBar().getLoadButton());
    click(e.getCommandBar().getSaveButton());
    EXPECT_EQ(dialogs.shown(ScriptedDialogs::Kind::messageAsync).size(), 0u);
    EXPECT_TRUE(before == block());
    EXPECT_EQ(dialogs.answersLeft(), 0);
}

TEST_F(EditorTest, SaveFailureIsReported)
{
    TempDir temp;
    auto plainFile = temp.dir.getChildFile("plain.txt");
    plainFile.replaceWithText("x");
    // The parent of this path is a plain file, so no folder can exist there and the write fails
    // whatever the user's rights are.
    dialogs.answerFile(plainFile.getChildFile("cannot-be-here.plim"));
    click(editor().getCommandBar().getSaveButton());

    const auto boxes = dialogs.shown(ScriptedDialogs::Kind::messageAsync);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Save Mapping");
    EXPECT_EQ(boxes[0].text, "Failed to write mapping file: no such folder");
}

TEST_F(EditorTest, FirstFunctionKeyOpensTheAboutBoxWithoutBlocking)
{
    auto& e = editor();
    // The key opens the box but is still reported as not handled.
    EXPECT_FALSE(e.keyPressed(juce::KeyPress(juce::KeyPress::F1Key)));
    const auto about = dialogs.shown(ScriptedDialogs::Kind::dialogAsync);
    ASSERT_EQ(about.size(), 1u);
    EXPECT_EQ(about[0].title, "About Quilla mini Plim");
    EXPECT_EQ(about[0].options.centreAround, nullptr);
    EXPECT_FALSE(about[0].options.nativeTitleBar);
    ASSERT_EQ(dialogs.asyncDialogContents().size(), 1u);
    EXPECT_NE(dynamic_cast<AboutComponent*>(dialogs.asyncDialogContents()[0].get()), nullptr);
}

// Runs a table of short sessions, each with a new device state and its own editor instead of the
// fixture's. The virtual ports and the dialog recorder are shared, so recorded dialogs add up from
// case to case.
TEST_F(QuillaFourEditorTest, QuitAsksOnlyWhileEditsAreNeitherSentNorSaved)
{
    TempDir temp;
    const auto kept = temp.dir.getChildFile("kept.plim");
    const auto plainFile = temp.dir.getChildFile("plain.txt");
    ASSERT_TRUE(plainFile.replaceWithText("x"));
    {
        // Writes a valid mapping from an untouched state. A later case saves over this file, so
        // cases may rely on it loading but not on what it holds.
        FreshDeviceState other;
        ASSERT_TRUE(other->saveCurrentMapping(kept).wasOk());
    }
    const auto edit = [](ContentComponent& e)
    {
        click(e.getPanel().getJoystickUp());
        choose(e.getAttributePanel().getChannelBox(), 5);
    };
    // The command modifier is Ctrl on Windows and Linux and Cmd on macOS. One undo is enough for
    // an edit, since selecting the control is not itself a change.
    const auto undo = [](ContentComponent& e)
    { e.keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0)); };
    const auto save = [&](ContentComponent& e, const juce::File& file)
    {
        // The answer has to be queued before the click, because the chooser asks for it while the
        // click is handled.
        dialogs.answerFile(file);
        click(e.getCommandBar().getSaveButton());
    };
    const auto load = [&](ContentComponent& e, const juce::File& file)
    {
        dialogs.answerFile(file);
        click(e.getCommandBar().getLoadButton());
    };

    struct Case
    {
        const char* name;
        std::function<void(ContentComponent&)> steps;
        bool asks;
    };
    const std::vector<Case> cases{
        {"nothing done", [](ContentComponent&) {}, false},
        {"a control selected", [](ContentComponent& e) { click(e.getPanel().getJoystickUp()); },
         false},
        {"another model", [](ContentComponent& e) { choose(e.getModelBox(), 1); }, false},
        {"an edit", edit, true},
        {"an edit taken back",
         [&](ContentComponent& e)
         {
             edit(e);
             undo(e);
         },
         false},
        {"an edit sent",
         [&](ContentComponent& e)
         {
             edit(e);
             click(e.getCommandBar().getSendButton());
         },
         false},
        {"an edit whose sending failed",
         [&](ContentComponent& e)
         {
             edit(e);
             // Turns the session to a port that does not exist, after the edit, so that Send Data
             // fails and the edit remains unsent.
             e.getSession().connect("Gone synth", true);
             click(e.getCommandBar().getSendButton());
         },
         true},
        {"an edit after sending",
         [&](ContentComponent& e)
         {
             click(e.getCommandBar().getSendButton());
             edit(e);
         },
         true},
        {"an edit saved",
         [&](ContentComponent& e)
         {
             edit(e);
             save(e, kept);
         },
         false},
        {"an edit whose saving failed",
         [&](ContentComponent& e)
         {
             edit(e);
             save(e, plainFile.getChildFile("cannot-be-here.plim"));
         },
         true},
        {"a file loaded over an edit",
         [&](ContentComponent& e)
         {
             edit(e);
             load(e, kept);
         },
         false},
        {"an edit, then a load that failed",
         [&](ContentComponent& e)
         {
             edit(e);
             load(e, temp.dir.getChildFile("missing.plim"));
         },
         true},
        {"a sent edit taken back",
         [&](ContentComponent& e)
         {
             // The controller now holds the edit, and the undo moves the mapping away from it.
             // That makes quitting ask, while an undo without a send does not: the last mapping
             // sent or saved is what counts, not whether an edit was undone.
             edit(e);
             click(e.getCommandBar().getSendButton());
             undo(e);
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FreshDeviceState run;
        // Declared after its device state, so it is destroyed first and never outlives the state
        // it refers to.
        ContentComponent e(*run, midi.hub(), dialogs);
        c.steps(e);
        // Counted after the steps, because sending or a failed save has already put up boxes of
        // its own.
        const auto before = dialogs.shown().size();

        if (!c.asks)
        {
            EXPECT_TRUE(e.confirmQuit());
            EXPECT_EQ(dialogs.shown().size(), before) << dialogs.describe();
            continue;
        }
        // Two answers for two attempts. The second must ask again, which shows that going back
        // does not mark the edits as kept.
        dialogs.answerGoOn(false).answerGoOn(true);
        EXPECT_FALSE(e.confirmQuit()) << "Go Back";
        EXPECT_TRUE(e.confirmQuit()) << "Quit Anyway";
        const auto questions = dialogs.shown(ScriptedDialogs::Kind::goOnOrGoBack);
        ASSERT_GE(questions.size(), 2u);
        // Questions from earlier cases are still in the list, so only the last one belongs to this
        // case for certain.
        const auto& asked = questions.back();
        EXPECT_EQ(asked.messageKind, MessageKind::warning);
        EXPECT_EQ(asked.title, "Unsaved Changes");
        EXPECT_EQ(asked.text, "The mapping has changes that were not sent with Send Data or "
                              "saved with Save File. Quitting now loses them.");
        EXPECT_EQ(asked.buttons, juce::StringArray("Quit Anyway", "Go Back"));
    }
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.describe();
    EXPECT_EQ(dialogs.answersLeft(), 0);
}
