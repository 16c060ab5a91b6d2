// Which controller port the editor talks to while ports come and go: the port
// in use, whether it is there, and the words that say so. The rules:
//   - with no port in use, the first port of an editable model is taken, as at start;
//   - a port that vanishes stays in use (it is "unplugged") and is used again when
//     a port of the same name comes back;
//   - a port that was taken on its own gives way to another controller port while
//     it is gone; a port the user picked never does.
#pragma once

#include <juce_core/juce_core.h>

class ControllerLink
{
public:
    enum class Status
    {
        none,
        connected,
        unplugged
    };

    /** What follow() did. */
    enum class Change
    {
        nothing,
        /** The port in use is the same; it came or went. */
        status,
        /** Another port is in use now (its model may differ). */
        port
    };

    /** Makes `port` the one in use (empty: none); pickedByUser marks a Connect choice.
        The status is settled by the next follow(). */
    void use(const juce::String& port, bool pickedByUser);

    /** Applies the rules to the current list of output port names. */
    Change follow(const juce::StringArray& outputNames);

    const juce::String& getPort() const { return port; }
    bool isPickedByUser() const { return picked; }
    Status getStatus() const { return status; }

    /** "Quilla 4 mini connected", "Quilla 4 mini unplugged" or the hint to plug one in. */
    juce::String describe() const;

    static constexpr const char* noControllerText =
        "No controller connected \u2014 plug one in or press Connect";

private:
    juce::String port;
    bool picked = false;
    Status status = Status::none;
};
