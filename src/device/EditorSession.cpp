#include "device/EditorSession.h"

#include "catalogue/Product.h"
#include "device/ControlMatcher.h"
#include "device/ControllerPorts.h"

#include <utility>

namespace
{
/** The history's note of a selection: the control's number, -1 for none. */
int markOf(EditorSession::Selection selection)
{
    return selection.has_value() ? static_cast<int>(*selection) : -1;
}

EditorSession::Selection selectionOf(int mark)
{
    if (mark < 0 || mark >= static_cast<int>(selectableControls.size()))
        return std::nullopt;
    return static_cast<SelectableControl>(mark);
}
} // namespace

EditorSession::EditorSession(DeviceState& deviceState, MidiPorts::Backend& backend,
                             Options sessionOptions)
    : state(deviceState), ports(backend), options(sessionOptions), portWatcher(backend),
      controllerInput(backend), history(deviceState)
{
    history.onRestored = [this](int mark) { restored(mark); };
    controllerInput.onMessage = [this](const juce::MidiMessage& m) { handleControllerMessage(m); };
    followPorts();
    if (options.pollPorts)
        startTimer(portPollMs);
}

EditorSession::~EditorSession()
{
    stopTimer();
    controllerInput.close();
}

//==============================================================================
// The controller port as ports come and go

juce::String EditorSession::portToOffer() const
{
    if (link.getPort().isNotEmpty())
        return link.getPort();
    return firstControllerPort(isPidInRange, ports.getOutputNames());
}

void EditorSession::connect(const juce::String& port, bool pickedByUser)
{
    adoptModelOf(port);
    if (pickedByUser || port != link.getPort())
        link.use(port, pickedByUser);
    portWatcher.poll();
    followPorts();
}

void EditorSession::pollPorts()
{
    if (portWatcher.poll())
        followPorts();
    else if (inputRefused)
        listenToPortInUse(); // the program holding it may have let it go
}

void EditorSession::followPorts()
{
    const auto change = link.follow(portWatcher.getLists().outputs);
    if (change == ControllerLink::Change::port)
        adoptModelOf(link.getPort());
    // Ports of other devices coming and going leave the line as it is.
    if (change != ControllerLink::Change::nothing || statusText.isEmpty())
    {
        showingSameMessage = false;
        inputRefused = false;
        showStatus(link.describe());
    }
    listenToPortInUse();
}

void EditorSession::listenToPortInUse()
{
    const bool there = link.getStatus() == ControllerLink::Status::connected;
    if (!there)
    {
        controllerInput.close();
        inputRefused = false;
        return;
    }
    if (controllerInput.getName() == link.getPort())
        return;
    // A controller without an input of its port's name is still connected for sending; one
    // whose input is listed but will not open is not, and the line says why.
    const bool refused =
        !controllerInput.open(link.getPort()) && ports.getInputNames().contains(link.getPort());
    const bool wasRefused = std::exchange(inputRefused, refused);
    if (refused != wasRefused || (refused && statusText != connectionText()))
        showStatus(connectionText());
}

juce::String EditorSession::connectionText() const
{
    return inputRefused ? MidiPorts::couldNotOpen(link.getPort()) : link.describe();
}

void EditorSession::adoptModelOf(const juce::String& port)
{
    const auto pid = static_cast<int>(korvo::Product::fromDeviceName(port));
    if (!isPidInRange(pid))
        return;
    state.setPID(pid);
    if (onModelAdopted)
        onModelAdopted();
}

void EditorSession::standAside()
{
    pollingBeforeStandingAside = isTimerRunning();
    stopTimer();
    controllerInput.close();
}

void EditorSession::resume()
{
    if (pollingBeforeStandingAside)
        startTimer(portPollMs);
    pollPorts();
    listenToPortInUse();
}

juce::Result EditorSession::sendMapping()
{
    if (link.getPort().isEmpty())
    {
        portWatcher.poll();
        followPorts();
    }
    state.setCurrentOutputDevice(link.getPort());
    return state.sendCurrentMapping(ports);
}

//==============================================================================
// Select by touch

void EditorSession::select(SelectableControl control)
{
    selection = control;
    if (onSelected)
        onSelected();
}

EditorSession::Selection EditorSession::controlSending(const juce::MidiMessage& message) const
{
    const auto cids = ControlMatcher::controlsSending(state.getMapping().getBlock(), message);
    if (cids.empty())
        return std::nullopt;
    const bool low = ControlMatcher::isLowHalf(message);
    // Joystick down and up on pitch bend: one axis, the direction tells which.
    if (cids.size() >= 2 && controlIsDown(cids[0]) && controlIsUp(cids[1]))
        return low ? SelectableControl::joystickDown : SelectableControl::joystickUp;
    const int cid = cids.front();
    if (controlIsLeftRight(cid))
        return low ? SelectableControl::joystickLeft : SelectableControl::joystickRight;
    for (const auto& row : selectableControls)
        if (row.cid == cid)
            return row.control;
    return std::nullopt;
}

void EditorSession::handleControllerMessage(const juce::MidiMessage& message)
{
    const auto words = ControlMatcher::describe(message);
    if (words.isEmpty())
        return;
    showingSameMessage = false;
    if (const auto control = controlSending(message))
    {
        // While the user picks in an open list, the selection under it stays: the
        // pick belongs to the control the list was opened for. The message is only
        // shown, and selects nothing after the list has closed either.
        if (!(isChoosing && isChoosing()))
            select(*control);
        showStatus(titleOf(*control) + ": " + words);
        return;
    }
    showStatus("No control sends " + words);
}

void EditorSession::reportSameMessage()
{
    if (const auto pair = ControlMatcher::findSameMessage(state.getMapping().getBlock()))
    {
        showStatus(controlTitle(pair->first) + " and " + controlTitle(pair->second) +
                   " send the same message");
        showingSameMessage = true;
    }
    else if (showingSameMessage)
    {
        showingSameMessage = false;
        showStatus(connectionText());
    }
}

void EditorSession::showStatus(const juce::String& text)
{
    statusText = text;
    if (onStatusChanged)
        onStatusChanged();
}

//==============================================================================
// Undo and redo

void EditorSession::recordChange(const std::function<void()>& change)
{
    if (history.record(change, markOf(selection)))
        reportSameMessage();
}

void EditorSession::resetCurrentMap()
{
    recordChange([this] { state.getMapping().resetCurrentMap(); });
}

void EditorSession::restored(int mark)
{
    selection = selectionOf(mark);
    if (onRestored)
        onRestored();
    reportSameMessage();
}
