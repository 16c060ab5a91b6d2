// The device state: the control map of every mode, the current mode, the
// product identifier of the controller being edited and the output port to
// send to. One instance per run, reached through getInstance(); it writes the
// settings file when it is deleted at shut-down.
#pragma once

#include "model/CtMap.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

class Zentor
{
public:
    /** The singleton, created on first use (under a lock). After deleteInstance()
        it is gone for the rest of the run: this returns nullptr. */
    static Zentor* getInstance();
    /** Destroys the singleton, which stores all maps in the settings file. */
    static void deleteInstance();
    /** Tests run many "runs" in one process: this lets getInstance() create a
        fresh singleton again after deleteInstance(). */
    static void allowNewInstanceForTesting();

    ~Zentor();

    void clearSingletonInstance();

    CtMode getCurrentCtMode() const;
    void setCtMode(CtMode mode);

    void setPID(int pid);
    int getPID() const;

    void setCurrentOutputDevice(const juce::String& portName);
    juce::String getCurrentOutputDevice() const;

    /** Refers to the current mode's map tree (invalid when that mode has no map). */
    CtMap getCurrentMap() const;

    /** The settings file is not read back: every run starts from the defaults. */
    void restoreSettings();
    /** Whether deleting the singleton writes the settings file (on by default;
        the command-line tool turns it off and leaves the editor's file alone). */
    void setStoresSettingsAtShutdown(bool shouldStore);

    /** Sends the parameter block to the current output port. */
    juce::Result sendCurrentMapping();

    /** Loads a mapping file in place of its mode's map and makes that mode current. */
    juce::Result openFile(const juce::File& file);
    /** Writes the current map as a mapping file. */
    juce::Result saveCurrentMapping(const juce::File& file);

    /** The tree of all maps, as the settings file stores it. */
    juce::ValueTree getModes() const;

    class Impl;

private:
    Zentor();
    std::unique_ptr<Impl> impl;
};
