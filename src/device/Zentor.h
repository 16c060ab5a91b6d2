// The editor's device state: one DeviceState for the whole run, reached through
// getInstance(), that writes the settings file when it is deleted at shut-down.
// Only the editor program uses it; everything else owns a DeviceState.
#pragma once

#include "device/DeviceState.h"

#include <memory>

class Zentor
{
public:
    /** The singleton, created on first use (under a lock). After deleteInstance()
        it is gone for the rest of the run: this returns nullptr. */
    static Zentor* getInstance();
    /** Forgets the singleton, then destroys it, which stores all maps in the
        settings file. While it is being destroyed getInstance() already
        returns nullptr. */
    static void deleteInstance();

    ~Zentor();

    /** Forgets the singleton pointer when it points at this instance. */
    void clearSingletonInstance();

    /** The state the editor works on. */
    DeviceState& getState();

    /** The settings file is not read back: every run starts from the defaults. */
    void restoreSettings();

    class Impl;

private:
    Zentor();
    std::unique_ptr<Impl> impl;
};
