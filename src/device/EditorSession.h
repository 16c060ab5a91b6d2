// The editor's work without its window: which controller port it talks to while
// ports come and go (read every 500 ms), listening to that controller, selecting
// the control a message comes from, undo and redo of mapping changes, the words
// of the status line and whether the mapping has unsaved changes. The window
// lays this out, forwards the user's clicks and keys, and shows what the session
// reports through its callbacks. Everything runs on the message thread.
#pragma once

#include "device/ControllerLink.h"
#include "device/DeviceState.h"
#include "device/MappingHistory.h"
#include "midi/MessageThreadInput.h"
#include "midi/PortListWatcher.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

class EditorSession : private juce::Timer
{
public:
    /** The selected control, if any (the table of them is the model's selectableControls). */
    using Selection = std::optional<SelectableControl>;

    struct Options
    {
        /** Whether the port lists are read every portPollMs (PLIM_PORT_POLLING=off: no). */
        bool pollPorts = true;
    };

    /** How often the port lists are read while the editor is open. */
    static constexpr int portPollMs = 500;

    /** Works on `state` over `ports`; both must outlive the session. Takes the first
        port of an editable model there is (and its model) as at program start. */
    EditorSession(DeviceState& state, MidiPorts::Backend& ports, Options options);
    ~EditorSession() override;

    //==============================================================================
    // What the window shows

    /** The status line's text. */
    const juce::String& getStatusText() const { return statusText; }
    /** Called after the status text changed. */
    std::function<void()> onStatusChanged;
    /** Says something that is not the session's own on the status line (as a report of
        the session does, until its next one). */
    void tell(const juce::String& text) { showStatus(text); }

    Selection getSelection() const { return selection; }
    /** Called after a click or a controller message selected a control. */
    std::function<void()> onSelected;
    /** Called after the model shown changed because another controller port is in use. */
    std::function<void()> onModelAdopted;
    /** Called after an undo or a redo brought a mapping back; the selection is the
        one that was in view when the step was made. */
    std::function<void()> onRestored;
    /** Asked before a controller message selects its control: true while the user
        is choosing in one of the attribute lists, which then keeps the selection. */
    std::function<bool()> isChoosing;

    //==============================================================================
    // The controller port

    /** The port in use; empty when none. */
    const juce::String& getPort() const { return link.getPort(); }
    const ControllerLink& getLink() const { return link; }
    /** The port the Connect dialog offers first: the one in use, else the first of an
        editable model. */
    juce::String portToOffer() const;
    /** After the Connect dialog: `port` is the one it ended on, `pickedByUser` whether
        the user chose it (true) or cancelled (false). Takes its model when it is an
        editable one and follows the port lists at once. */
    void connect(const juce::String& port, bool pickedByUser);
    /** Reads the port lists now and follows what changed (the timer does this). */
    void pollPorts();
    /** The name of the input listened to; empty when none. */
    juce::String getListenedInput() const { return controllerInput.getName(); }
    /** Stops watching and listening while something else (the upgrade wizard) uses
        the controller's ports; resume() starts again where it was. */
    void standAside();
    void resume();

    /** Sends the mapping to the port in use (taking the first controller there is
        when none is in use yet). */
    juce::Result sendMapping();

    //==============================================================================
    // Selecting and editing

    /** Selects a control as a click does. */
    void select(SelectableControl control);
    /** A message from the controller: selects the control that sends it, unless the
        user is choosing in a list, and shows the message in the status line. */
    void handleControllerMessage(const juce::MidiMessage& message);
    /** The control that sends the message as the mapping stands; none when none does. */
    Selection controlSending(const juce::MidiMessage& message) const;

    /** Runs a change of the mapping as one undoable step; says so in the status line
        when it makes two controls send the same message. */
    void recordChange(const std::function<void()>& change);
    /** The R key: the current mode's map back to its defaults, as one step. */
    void resetCurrentMap();
    bool undo() { return history.undo(); }
    bool redo() { return history.redo(); }
    const MappingHistory& getHistory() const { return history; }

    /** True when the mapping has changes that were neither sent nor saved (or loaded) since. */
    bool hasUnsavedChanges() const { return state.hasUnkeptChanges(); }

private:
    void timerCallback() override { pollPorts(); }
    /** Follows the port lists: takes, loses or gets back the controller port. */
    void followPorts();
    /** Opens the input of the port in use while it is there, closes it otherwise. */
    void listenToPortInUse();
    /** The status line's word on the controller port: connected, unplugged, none, or that
        its input would not open. */
    juce::String connectionText() const;
    /** Takes the port's product as the model being edited when it is an editable one. */
    void adoptModelOf(const juce::String& port);
    void showStatus(const juce::String& text);
    void reportSameMessage();
    void restored(int mark);

    DeviceState& state;
    MidiPorts::Backend& ports;
    Options options;
    ControllerLink link;
    PortListWatcher portWatcher;
    MessageThreadInput controllerInput;
    MappingHistory history;
    Selection selection;
    juce::String statusText;
    bool showingSameMessage = false;
    /** The controller's input is listed but would not open (another program may hold it). */
    bool inputRefused = false;
    bool pollingBeforeStandingAside = false;

    JUCE_DECLARE_NON_COPYABLE(EditorSession)
};
