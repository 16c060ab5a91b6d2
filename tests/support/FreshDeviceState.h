// For one test: a new run's device state (default mapping, User Defined, product
// 108, no port) owned by the test.
#pragma once

#include "device/DeviceState.h"

class FreshDeviceState
{
public:
    FreshDeviceState() = default;

    DeviceState& operator*() { return state; }
    DeviceState* operator->() { return &state; }

private:
    DeviceState state;
};
