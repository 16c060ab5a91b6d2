/*
 * getInstance() creates the instance on demand, until deleteInstance() has run. The creation lock
 * guards the pointer and the deleted flag together. Destroying the instance destroys its Impl,
 * whose destructor stores the maps.
 */
#include "device/Zentor.h"

#include "device/Settings.h"

namespace
{
juce::CriticalSection creationLock;
Zentor* instance = nullptr;
bool deleted = false;
} // namespace

class Zentor::Impl
{
public:
    ~Impl() { settings.storeModes(state.getModes()); }

    Settings settings;
    DeviceState state;
};

Zentor* Zentor::getInstance()
{
    const juce::ScopedLock lock(creationLock);
    if (instance == nullptr && !deleted)
        instance = new Zentor();
    return instance;
}

void Zentor::deleteInstance()
{
    Zentor* doomed = nullptr;
    {
        const juce::ScopedLock lock(creationLock);
        doomed = instance;
        deleted = true;
        // The same thread takes creationLock again in here, which works because
        // juce::CriticalSection is re-entrant.
        if (doomed != nullptr)
            doomed->clearSingletonInstance();
    }
    // Outside the lock, so that getInstance() does not wait while the settings file is written.
    delete doomed;
}

Zentor::Zentor() : impl(std::make_unique<Impl>()) {}

Zentor::~Zentor()
{
    clearSingletonInstance();
    impl = nullptr; // stores the maps and closes the settings file
}

void Zentor::clearSingletonInstance()
{
    const juce::ScopedLock lock(creationLock);
    if (instance == this)
        instance = nullptr;
}

DeviceState& Zentor::getState()
{
    return impl->state;
}

void Zentor::restoreSettings() {}
