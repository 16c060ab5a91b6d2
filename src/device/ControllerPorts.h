// How the program finds the controller without asking: the first controller port whose
// product is one of the editable models. The editor and the command-line tool share
// these rules; which names are controller ports is PortNames'.
#pragma once

#include "catalogue/PortNames.h"
#include "catalogue/Product.h"
#include "midi/MidiPorts.h"

#include <juce_core/juce_core.h>

#include <functional>

/** 108 <= pid <= 109: the models the editor edits. */
struct IsPidInRange
{
    bool operator()(int pid) const { return korvo::isServedPid(pid); }
};
inline constexpr IsPidInRange isPidInRange{};

/** The first controller port (PortNames::controllerPorts) out of `outputNames` whose product
    identifier (2000 when the name names no known product) satisfies the predicate; empty
    when none does. */
juce::String firstControllerPort(const std::function<bool(int)>& predicate,
                                 const juce::StringArray& outputNames);
/** The same over the output ports `ports` lists now. */
juce::String firstControllerPort(const std::function<bool(int)>& predicate,
                                 MidiPorts::Backend& ports);
