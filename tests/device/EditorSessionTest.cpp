// The editor's session without a window: the controller port it takes and follows
// while ports come and go, what a message from the controller selects, undo and
// redo with the selection they bring back, the status text, and sending.
#include "device/EditorSession.h"

#include "emulator/EmulatedDevices.h"
#include "model/NameTables.h"
#include "support/Eventually.h"
#include "support/FreshDeviceState.h"
#include "support/ScopedVirtualMidi.h"

#include <gtest/gtest.h>

namespace
{
using Control = SelectableControl;

// The dash is given as UTF-8 bytes, so the text goes through CharPointer_UTF8; juce::String
// expects plain ASCII from an ordinary char pointer. The space after the last escape also ends it,
// as a hex digit there would be read as part of it.
const juce::String noController =
    juce::CharPointer_UTF8("No controller connected \xe2\x80\x94 plug one in or press Connect");

// The ports exist before the session does, because the session is built only at the first call of
// session(). A test that wants a controller there from the start plugs it before that call; one
// that wants it noticed later plugs it after.
class EditorSessionTest : public ::testing::Test
{
protected:
    explicit EditorSessionTest(const juce::StringArray& ports = {"Quilla 3 mini"}) : midi(ports) {}

    /** The value byte of a control in the state's mapping. */
    int valueOf(int cid) { return state->getMapping().get(ParameterBlock::Field::value, cid); }
    // Writes straight into the state, behind the session's back. To become a step that undo() can
    // take back, the call has to be made inside recordChange().
    void setValue(int cid, int value)
    {
        state->getMapping().set(ParameterBlock::Field::value, cid, value);
    }

    /** The session, built on first use; it reads the port lists only when asked. */
    EditorSession& session(EditorSession::Options options = {.pollPorts = false})
    {
        // The options count only for the call that builds the session; later calls return the same
        // one and ignore them. To get other options, reset sessionPointer first.
        if (sessionPointer == nullptr)
        {
            sessionPointer = std::make_unique<EditorSession>(*state, midi.hub(), options);
            // The callbacks are set after the constructor has run, so a port or model taken during
            // construction is not in the counters.
            sessionPointer->onSelected = [this] { ++selections; };
            sessionPointer->onModelAdopted = [this] { ++modelsAdopted; };
            sessionPointer->onRestored = [this] { ++restores; };
        }
        return *sessionPointer;
    }

    void plug(const juce::String& name) { EmulatedDevices::addDevice(midi.sharedHub(), name); }
    // Takes the name out of both port lists, input and output, as when a cable is pulled. The
    // session learns of it only at its next look or send.
    void unplug(const juce::String& name) { midi.hub().removePorts({name}, {name}); }

    /** The controller sends a message; waits until the session has shown something. */
    void touch(const juce::MidiMessage& message, const juce::String& port = "Quilla 3 mini")
    {
        auto& s = session();
        // Read before sending, so that a message shown at once is still counted as a change.
        const int before = statusChanges;
        s.onStatusChanged = [this] { ++statusChanges; };
        midi.hub().sendToProgram(port, message);
        // A message the session does not show would run into the timeout here, so tests of such
        // messages call handleControllerMessage() directly.
        ASSERT_TRUE(eventually([&] { return statusChanges > before; })) << message.getDescription();
    }

    // The order of these members matters: the session is built on the state and the hub, and
    // members are destroyed in reverse, so it goes before both of them.
    FreshDeviceState state;
    ScopedVirtualMidi midi;
    std::unique_ptr<EditorSession> sessionPointer;
    int selections = 0;
    int modelsAdopted = 0;
    int restores = 0;
    // Counts only once touch() has set its callback; a test that sets onStatusChanged itself takes
    // the callback over.
    int statusChanges = 0;
};

// The hub has a port, but not one the session takes by itself, so the session starts with an empty
// port name. An entirely empty list would not show that a foreign device is passed over.
class NoControllerSessionTest : public EditorSessionTest
{
protected:
    NoControllerSessionTest() : EditorSessionTest({"Other synth"}) {}
};
} // namespace

TEST(EditorSessionStart, TakesTheFirstControllerOfAnEditableModelAndListensToIt)
{
    struct Case
    {
        juce::StringArray ports;
        const char* port;
        int pid;
        juce::String status;
    };
    // The order of the list decides, not the model: with "Quilla 4 mini" ahead of "Quilla 3 mini"
    // the product id becomes 109, and the other way round it is 108. With no controller the id
    // stays at the 108 of a fresh state.
    const Case cases[] = {
        {{"Korvo MIDI 1", "Quilla 4 mini", "Quilla 3 mini"},
         "Quilla 4 mini",
         109,
         "Quilla 4 mini connected"},
        {{"Quilla 3 mini", "Quilla 4 mini"}, "Quilla 3 mini", 108, "Quilla 3 mini connected"},
        {{"Korvo MIDI 1", "Other synth"}, "", 108, noController},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.port);
        ScopedVirtualMidi midi(c.ports);
        FreshDeviceState state;
        EditorSession session(*state, midi.hub(), {.pollPorts = false});
        EXPECT_EQ(session.getPort(), c.port);
        EXPECT_EQ(session.getListenedInput(), c.port);
        EXPECT_EQ(state->getPID(), c.pid);
        EXPECT_EQ(session.getStatusText(), c.status);
        // A port taken at the start does not count as the user's choice, so the session may later
        // replace it by itself.
        EXPECT_FALSE(session.getLink().isPickedByUser());
        EXPECT_FALSE(session.getSelection().has_value());
    }
}

TEST_F(NoControllerSessionTest, FollowsAControllerComingGoingAndComingBack)
{
    auto& s = session();
    plug("Quilla 4 mini");
    // Polling is off in this session, so each look at the ports is made by hand and nothing
    // changes between two calls.
    s.pollPorts();
    EXPECT_EQ(s.getPort(), "Quilla 4 mini");
    EXPECT_EQ(s.getStatusText(), "Quilla 4 mini connected");
    EXPECT_EQ(state->getPID(), 109);
    EXPECT_EQ(modelsAdopted, 1);
    EXPECT_EQ(s.getListenedInput(), "Quilla 4 mini");
    EXPECT_EQ(midi.controller("Quilla 4 mini")->getCompletedTransfers(), 0)
        << "noticing a port sends nothing";

    unplug("Quilla 4 mini");
    s.pollPorts();
    EXPECT_EQ(s.getStatusText(), "Quilla 4 mini unplugged");
    // The name is kept while the device is gone, though its input is closed. That lets the same
    // controller be taken up again below, and lets a send name the device that is missing.
    EXPECT_EQ(s.getPort(), "Quilla 4 mini");
    EXPECT_TRUE(s.getListenedInput().isEmpty());
    EXPECT_EQ(s.sendMapping().getErrorMessage(), "Quilla 4 mini: device does not exist");

    // Another device's ports coming and going leave the text and the input alone.
    plug("Quilla 4 mini");
    s.pollPorts();
    EXPECT_EQ(s.getStatusText(), "Quilla 4 mini connected");
    // Puts a text other than the connected line in view; otherwise a poll that wrongly wrote that
    // line again would go unnoticed.
    s.handleControllerMessage(juce::MidiMessage::controllerEvent(1, 1, 64));
    const auto shown = s.getStatusText();
    midi.hub().addPorts(std::make_shared<SilentDevice>(), {"Another synth"}, {"Another synth"});
    s.pollPorts();
    EXPECT_EQ(s.getStatusText(), shown);
    EXPECT_EQ(s.getListenedInput(), "Quilla 4 mini");
    // The input was opened again after the replug and looked at once more since. A listener left
    // over from before would make this 2 and deliver each message twice.
    EXPECT_EQ(midi.hub().countListeners("Quilla 4 mini"), 1);
}

TEST_F(NoControllerSessionTest, APortTheUserPickedIsNotReplacedWhileItIsGone)
{
    plug("Quilla 3 mini");
    plug("Quilla 4 mini");
    auto& s = session();
    ASSERT_EQ(s.getPort(), "Quilla 3 mini");
    EXPECT_EQ(s.portToOffer(), "Quilla 3 mini");

    // The second argument says whether the user chose the port. With true it is kept even when its
    // device goes away; the call with false further down shows the other case.
    s.connect("Quilla 4 mini", true);
    EXPECT_TRUE(s.getLink().isPickedByUser());
    EXPECT_EQ(state->getPID(), 109);
    EXPECT_EQ(s.getListenedInput(), "Quilla 4 mini");

    unplug("Quilla 4 mini");
    // "Quilla 3 mini" is still plugged in at this look, so the session has a controller it could
    // change to and must not.
    s.pollPorts();
    EXPECT_EQ(s.getPort(), "Quilla 4 mini");
    EXPECT_EQ(s.getStatusText(), "Quilla 4 mini unplugged");

    // A port taken on its own (a cancelled Connect) gives way to a controller that is there.
    s.connect("Gone synth", false);
    // No poll is needed: connect() itself finds "Gone synth" missing and takes the controller that
    // is there, and the product id goes from 109 back to 108.
    EXPECT_EQ(s.getPort(), "Quilla 3 mini");
    EXPECT_EQ(s.getStatusText(), "Quilla 3 mini connected");
    EXPECT_EQ(state->getPID(), 108);
}

TEST_F(NoControllerSessionTest, TheTimerReadsThePortListsUnlessPollingIsOff)
{
    {
        auto& s = session({.pollPorts = false});
        plug("Quilla 3 mini");
        // Waits three whole poll periods, long enough for a running timer to have found the port.
        // As nothing is expected, the wait takes its full time.
        EXPECT_FALSE(
            eventually([&] { return s.getPort().isNotEmpty(); }, 3 * EditorSession::portPollMs));
        unplug("Quilla 3 mini");
        // Without this the next session() call would return the old session and ignore pollPorts =
        // true. The port is unplugged first, so that the new session has to find it by its timer.
        sessionPointer.reset();
    }
    auto& s = session({.pollPorts = true});
    plug("Quilla 3 mini");
    EXPECT_TRUE(eventually([&] { return s.getStatusText() == "Quilla 3 mini connected"; }))
        << s.getStatusText();

    // The upgrade wizard has the ports to itself: nothing is watched or listened to.
    s.standAside();
    EXPECT_TRUE(s.getListenedInput().isEmpty());
    unplug("Quilla 3 mini");
    EXPECT_FALSE(eventually([&] { return s.getStatusText() != "Quilla 3 mini connected"; },
                            3 * EditorSession::portPollMs));
    // Plugged in before resume(), which is expected to open the input itself: the check after it
    // does not wait for a poll.
    plug("Quilla 3 mini");
    s.resume();
    EXPECT_EQ(s.getListenedInput(), "Quilla 3 mini");
    unplug("Quilla 3 mini");
    EXPECT_TRUE(eventually([&] { return s.getStatusText() == "Quilla 3 mini unplugged"; }))
        << "polling again after resume()";
}

TEST_F(NoControllerSessionTest, SendingWithoutAPortTakesTheControllerThatIsThere)
{
    auto& s = session();
    plug("Quilla 4 mini"); // not noticed yet: no poll
    // Makes sure the send starts without a port; had one been taken already, the test would not
    // show that sendMapping() looks for itself.
    ASSERT_TRUE(s.getPort().isEmpty());

    ASSERT_TRUE(s.sendMapping().wasOk());
    EXPECT_EQ(s.getPort(), "Quilla 4 mini");
    EXPECT_EQ(s.getStatusText(), "Quilla 4 mini connected");
    const auto controller = midi.controller("Quilla 4 mini");
    EXPECT_EQ(controller->getCompletedTransfers(), 1);
    EXPECT_EQ(controller->getLastProductId(), 109);

    unplug("Quilla 4 mini");
    // Having once taken a port, a send no longer searches: it fails with that port's name, not
    // with the "No device selected" of a session that has none.
    EXPECT_EQ(s.sendMapping().getErrorMessage(), "Quilla 4 mini: device does not exist");
}

TEST_F(NoControllerSessionTest, AnInputHeldByAnotherProgramIsSaidUntilItIsLetGo)
{
    const juce::String held = "Quilla 3 mini: could not open device. Another program, such as a "
                              "music program, may be using it: close it and try again.";
    // The part after the bar is an instruction to the emulator and not part of the port's name:
    // the input refuses to open while the output works.
    plug("Quilla 3 mini|busy=in");
    auto& s = session();
    EXPECT_EQ(s.getPort(), "Quilla 3 mini");
    EXPECT_TRUE(s.getListenedInput().isEmpty());
    EXPECT_EQ(s.getStatusText(), held);

    // Only the input is held: sending works, and the line keeps saying why nothing is heard.
    EXPECT_TRUE(s.sendMapping().wasOk());
    // Counting starts after the send, so only what the poll reports is counted.
    int changes = 0;
    s.onStatusChanged = [&] { ++changes; };
    s.pollPorts();
    EXPECT_EQ(s.getStatusText(), held);
    EXPECT_EQ(changes, 0) << "said once, not again at every look";

    // Other ports coming leave it said; the program letting go is noticed at the next look.
    midi.hub().addPorts(std::make_shared<SilentDevice>(), {"Another synth"}, {"Another synth"});
    s.pollPorts();
    EXPECT_EQ(s.getStatusText(), held);
    // Lifts the refusal without changing the port lists, so the next poll must try the input again
    // even though no port came or went.
    midi.hub().refuseOpening("Quilla 3 mini", VirtualMidiHub::Refusal::none);
    s.pollPorts();
    EXPECT_EQ(s.getListenedInput(), "Quilla 3 mini");
    EXPECT_EQ(s.getStatusText(), "Quilla 3 mini connected");
}

TEST_F(NoControllerSessionTest, SendingWithNoControllerAtAllSaysSo)
{
    // "Other synth" is in the list here, and the send still does not fall back on it.
    EXPECT_EQ(session().sendMapping().getErrorMessage(), "No device selected");
}

TEST_F(EditorSessionTest, EachKindOfMessageSelectsTheControlThatSendsIt)
{
    struct Case
    {
        juce::MidiMessage message;
        Control control;
        const char* status;
    };
    // The wheel's middle is 8192 and is taken off for display: 0 shows as -8192 and selects the
    // left, 16383 shows as +8191 and selects the right. Control changes are told apart by their
    // number, so a value of 0, a released button, still selects.
    const Case cases[] = {
        {juce::MidiMessage::pitchWheel(1, 0), Control::joystickLeft,
         "Joystick left: Pitch bend -8192, channel 1"},
        {juce::MidiMessage::pitchWheel(1, 16383), Control::joystickRight,
         "Joystick right: Pitch bend +8191, channel 1"},
        {juce::MidiMessage::controllerEvent(1, 1, 64), Control::joystickUp,
         "Joystick up: CC 1 Modulation(GM) = 64, channel 1"},
        {juce::MidiMessage::controllerEvent(1, 2, 127), Control::joystickDown,
         "Joystick down: CC 2 Breath = 127, channel 1"},
        {juce::MidiMessage::controllerEvent(1, 67, 127), Control::joystickCentre,
         "Joystick centre button: CC 67 Soft Pedal(Gs) = 127, channel 1"},
        {juce::MidiMessage::controllerEvent(1, 64, 0), Control::sustainButton,
         "Sustain button: CC 64 Hold Pedal #1*(GM) = 0, channel 1"},
        {juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), Control::keys,
         "Keys: Note on C4 velocity 100, channel 1"},
        {juce::MidiMessage::noteOff(1, 60), Control::keys,
         "Keys: Note off C4 velocity 0, channel 1"},
    };
    auto& s = session();
    // The expected count goes up by one for each message, also for the last, where the keys are
    // already selected: onSelected reports each message that matches, not only a change of
    // control.
    int selected = 0;
    for (const auto& c : cases)
    {
        touch(c.message);
        EXPECT_EQ(s.getSelection(), c.control) << c.status;
        EXPECT_EQ(s.getStatusText(), c.status);
        EXPECT_EQ(selections, ++selected) << c.status;
    }

    // A message no control sends is shown and selects nothing else; one of no
    // channel is not shown at all.
    touch(juce::MidiMessage::controllerEvent(3, 7, 100));
    EXPECT_EQ(s.getSelection(), Control::keys);
    EXPECT_TRUE(s.getStatusText().startsWith("No control sends CC 7 ")) << s.getStatusText();
    EXPECT_EQ(selections, selected);
    const auto shown = s.getStatusText();
    // A timing message without a channel. It goes in directly, since touch() would wait for a
    // status change that is not meant to come.
    s.handleControllerMessage(juce::MidiMessage(0xf8));
    EXPECT_EQ(s.getStatusText(), shown);
}

TEST_F(EditorSessionTest, WhileTheUserChoosesInAListAMessageIsOnlyShown)
{
    auto& s = session();
    bool choosing = true;
    // The session asks this at each message, so changing the local flag is enough to let the same
    // message select later on.
    s.isChoosing = [&] { return choosing; };
    s.select(Control::sustainButton);
    s.handleControllerMessage(juce::MidiMessage::controllerEvent(1, 1, 64));
    EXPECT_EQ(s.getSelection(), Control::sustainButton);
    EXPECT_EQ(s.getStatusText(), "Joystick up: CC 1 Modulation(GM) = 64, channel 1");

    choosing = false;
    s.handleControllerMessage(juce::MidiMessage::controllerEvent(1, 1, 64));
    EXPECT_EQ(s.getSelection(), Control::joystickUp);
}

TEST_F(EditorSessionTest, UndoAndRedoBringBackTheMappingTheSelectionAndTheWords)
{
    auto& s = session();
    ASSERT_FALSE(s.hasUnsavedChanges());
    s.select(Control::joystickCentre);
    // The centre button sends CC 64 like the sustain button: reported, and let be.
    s.recordChange([this] { setValue(cidOf(Control::joystickCentre), 64); });
    EXPECT_EQ(s.getStatusText(), "Joystick centre button and Sustain button send the same message");
    EXPECT_TRUE(s.hasUnsavedChanges());
    EXPECT_EQ(valueOf(4), 64);

    // Moves the selection away from the centre button, so that undo() has something to bring back.
    s.select(Control::keys);
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(valueOf(4), 67);
    EXPECT_EQ(s.getSelection(), Control::joystickCentre) << "the selection of the step";
    EXPECT_EQ(restores, 1);
    // The text follows the restored mapping: with 67 back the two buttons no longer clash, so the
    // connected line returns. Redo makes the clash again, and its warning with it.
    EXPECT_EQ(s.getStatusText(), "Quilla 3 mini connected");
    EXPECT_FALSE(s.hasUnsavedChanges());

    ASSERT_TRUE(s.redo());
    EXPECT_EQ(valueOf(4), 64);
    EXPECT_EQ(s.getStatusText(), "Joystick centre button and Sustain button send the same message");

    // Undo brings back the selection of the step, not the one in view; a change that
    // changes nothing is no step.
    s.recordChange([this] { setValue(4, 67); });
    // Were this recorded as a step, the undo below would take back nothing and the value would
    // stay 67 instead of returning to 64.
    s.recordChange([] {});
    s.select(Control::keys);
    s.undo();
    EXPECT_EQ(s.getSelection(), Control::joystickCentre);
    EXPECT_EQ(valueOf(4), 64);

    // A send makes the mapping with 64 the saved one. The reset to 67 then differs from it and
    // counts as unsaved, although 67 is the default.
    ASSERT_TRUE(s.sendMapping().wasOk());
    EXPECT_FALSE(s.hasUnsavedChanges()) << "sent";
    s.resetCurrentMap();
    EXPECT_EQ(valueOf(4), 67);
    EXPECT_TRUE(s.hasUnsavedChanges());
    EXPECT_EQ(s.getStatusText(), "Quilla 3 mini connected");
}
