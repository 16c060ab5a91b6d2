// The one door through which the program reaches MIDI: list ports, open an output or an
// input by name. Behind it sit the system's ports (JUCE) or in-process virtual ports with
// emulated devices, optionally wrapped by the traffic log; the environment picks which.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

class VirtualMidiHub;

namespace MidiPorts
{

/** An open output port. */
class Output
{
public:
    virtual ~Output() = default;
    virtual juce::String getName() const = 0;
    /** Sends one message at once. */
    virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
};

/** An open input port; delivers to its callback on a thread of its own. */
class Input
{
public:
    virtual ~Input() = default;
    virtual juce::String getName() const = 0;
    virtual void start() = 0;
    /** After stop() returns no callback runs any more (also when called from the callback). */
    virtual void stop() = 0;
};

/** What the program says when the system's MIDI service cannot be reached: on Linux the
    ALSA sequencer, on Windows the multimedia MIDI service that lists the ports. */
inline constexpr const char* alsaServiceUnavailable =
    "The MIDI service is not available: the ALSA sequencer (/dev/snd/seq) cannot be opened. "
    "Load the sequencer module (sudo modprobe snd-seq) and make sure you are in the audio group.";
inline constexpr const char* windowsServiceUnavailable =
    "The MIDI service is not available: Windows lists no MIDI ports at all, not even its own "
    "synthesizer. Make sure the \"Windows Audio\" service is running (services.msc) or restart "
    "the computer, then try again.";
#if JUCE_WINDOWS
inline constexpr const char* serviceUnavailable = windowsServiceUnavailable;
#else
inline constexpr const char* serviceUnavailable = alsaServiceUnavailable;
#endif

/** Why a port that is listed may still not open, and what to do about it. */
inline constexpr const char* portInUseAdvice =
    "Another program, such as a music program, may be using it: close it and try again.";

/** The output or input `portName` is listed but did not open: the name, the failure and
    the advice, e.g. "Quilla 3 mini: could not open device. Another program, ...". */
inline juce::String couldNotOpen(const juce::String& portName)
{
    return portName + ": could not open device. " + portInUseAdvice;
}

class Backend
{
public:
    virtual ~Backend() = default;
    /** Why no port can be reached at all, in one line with the likely fix (such as
        serviceUnavailable); empty when the ports can be listed. */
    virtual juce::String getUnavailableReason() { return {}; }
    /** System order; duplicates and blank names are kept as they are. */
    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;
    /** The first port whose name equals `name` exactly (case-sensitive); nullptr when there
        is none or it cannot be opened. */
    virtual std::unique_ptr<Output> openOutput(const juce::String& name) = 0;
    /** The output at `index` of getOutputNames(), so that every port of the list can be
        reached even when several carry the same name; nullptr when there is none or it
        cannot be opened. By default the port of that name (right where names are unique). */
    virtual std::unique_ptr<Output> openOutputAt(int index);
    /** The callback's first argument is the JUCE input for the system backend and nullptr
        for the virtual one. The callback must outlive the returned input. */
    virtual std::unique_ptr<Input> openInput(const juce::String& name,
                                             juce::MidiInputCallback& callback) = 0;
    /** Writes out at once what the backend keeps back for later (a traffic log's queued
        lines); nothing to do for the others. */
    virtual void flush() {}
};

/** Makes the virtual hub that PLIM_MIDI=virtual asks for: the program's assembly points (the
    editor, the command-line tool) fill it with the emulated devices. */
using VirtualHubFactory = std::function<std::shared_ptr<VirtualMidiHub>()>;

/** A new backend as the environment describes it: PLIM_MIDI=virtual gives the hub
    `makeVirtualHub` makes (a hub without ports when it is empty), anything else the system's
    ports; PLIM_MIDI_LOG=<file> wraps it in a traffic log of that file, written out by flush()
    and when the backend goes. */
std::shared_ptr<Backend> makeBackendFromEnvironment(const VirtualHubFactory& makeVirtualHub = {});

} // namespace MidiPorts
