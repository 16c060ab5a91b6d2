// For one test: a new run's device state (default maps, User Defined, product
// 108, no port) and a parameter block back at its defaults; the singleton is
// deleted again at the end, which writes the settings file.
#pragma once

#include "device/Zentor.h"
#include "model/ParameterBlock.h"

class FreshDeviceState
{
public:
    FreshDeviceState()
    {
        Zentor::deleteInstance();
        Zentor::allowNewInstanceForTesting();
        Defa::resetBlock();
        state = Zentor::getInstance();
    }

    ~FreshDeviceState()
    {
        Zentor::deleteInstance();
        Zentor::allowNewInstanceForTesting();
        Defa::resetBlock();
    }

    Zentor& operator*() const { return *state; }
    Zentor* operator->() const { return state; }

private:
    Zentor* state = nullptr;
};
