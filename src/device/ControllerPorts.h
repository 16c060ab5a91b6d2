// Which MIDI outputs look like the controller, and how the program finds the
// controller without asking: the port-name test, the list of offered port
// names and the first port whose product is one of the editable models. The
// editor's port dialog and the command-line tool share these rules.
#pragma once

#include "catalogue/Product.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace DeviceSelectHelper
{
/** Ignoring case: contains "Quilla" and the model word ("zivo", the board's
    name, or "mini", the model's), or contains "korvo" and "midi". */
bool validDeviceName(const juce::String& name);

/** The offered names out of a list of output names in system order: duplicates
    (exact comparison, the first stays), empty and blank names removed, then
    only the names that pass validDeviceName, in order. */
juce::StringArray offeredNames(const juce::StringArray& outputNames);

/** offeredNames() of the MIDI output ports of the backend in use. */
juce::StringArray getDeviceNames();
} // namespace DeviceSelectHelper

/** 108 <= pid <= 109: the models the editor edits. */
struct IsPidInRange
{
    bool operator()(int pid) const { return korvo::isServedPid(pid); }
};
inline constexpr IsPidInRange isPidInRange{};

/** The model index of the keyboard picture and the model box: 1 for 109, else 0. */
struct PidConv2Isel
{
    int operator()(int pid) const { return pid == korvo::PID_S::Quilla4Mini ? 1 : 0; }
};
inline constexpr PidConv2Isel pid_conv2_isel{};

/** The first offered port name whose product identifier (2000 when the name
    names no known product) satisfies the predicate; empty when none does. */
struct GetFirstDevnamByPidRange
{
    juce::String operator()(const std::function<bool(int)>& predicate) const;
    /** The same over a given list of output names instead of the backend's. */
    juce::String operator()(const std::function<bool(int)>& predicate,
                            const juce::StringArray& outputNames) const;
};
inline constexpr GetFirstDevnamByPidRange getFirstDevnamByPidRange{};
