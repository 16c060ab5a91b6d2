// The one door through which the program reaches MIDI: list ports, open an output or an
// input by name. Behind it sit the system's ports (JUCE) or in-process virtual ports with
// emulated devices, optionally wrapped by the traffic log; the environment picks which.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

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

/** What the program says when the system's MIDI service cannot be reached. */
inline constexpr const char* serviceUnavailable =
    "The MIDI service is not available: the ALSA sequencer (/dev/snd/seq) cannot be opened. "
    "Load the sequencer module (sudo modprobe snd-seq) and make sure you are in the audio group.";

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
};

/** The backend in use. Chosen on first use from the environment: PLIM_MIDI=virtual gives
    the virtual hub with the devices of PLIM_VIRTUAL_DEVICES, anything else the system's
    ports; PLIM_MIDI_LOG=<file> wraps it in the traffic log. The reference stays valid until
    the next use(). */
Backend& get();

/** The backend in use as a shared pointer, for callers that keep it across a use(). */
std::shared_ptr<Backend> current();

/** Installs a backend (tests install a fresh virtual hub); nullptr goes back to the
    environment's choice. With PLIM_MIDI_LOG set the installed backend is logged too.
    Flushes the traffic log first. */
void use(std::shared_ptr<Backend> backend);

/** What use() installed last, unwrapped; nullptr while the environment's choice is in use. */
std::shared_ptr<Backend> installed();

/** A new backend as the environment describes it (not cached; get() caches its own). */
std::shared_ptr<Backend> makeBackendFromEnvironment();

/** Writes every traffic log line queued so far to its file before returning. */
void flushLog();

} // namespace MidiPorts
