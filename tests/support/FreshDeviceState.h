// For one test: a new run's device state (default maps, User Defined, product
// 108, no port) owned by the test. Building it brings the parameter block to its
// defaults; the block is put back to them at the end too.
#pragma once

#include "device/DeviceState.h"
#include "model/ParameterBlock.h"

class FreshDeviceState
{
public:
    FreshDeviceState() = default;
    ~FreshDeviceState() { Defa::resetBlock(); }

    DeviceState& operator*() { return state; }
    DeviceState* operator->() { return &state; }

private:
    DeviceState state;
};
