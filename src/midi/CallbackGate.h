// Keeps an input's stop() promise: once close() returns, no callback runs any more. A
// callback in progress on another thread is waited for; close() from inside the callback
// itself only shuts the gate, so a callback may stop its own input.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace MidiPorts
{

class CallbackGate
{
public:
    void open() { isOpen.store(true); }

    void close()
    {
        isOpen.store(false);
        if (runningOn.load() == std::this_thread::get_id())
            return;
        const std::lock_guard<std::mutex> wait(running);
    }

    /** Runs `callback` unless the gate is shut; returns whether it ran. */
    template <class Callback> bool run(Callback&& callback)
    {
        const std::lock_guard<std::mutex> lock(running);
        if (!isOpen.load())
            return false;
        runningOn.store(std::this_thread::get_id());
        callback();
        runningOn.store(std::thread::id());
        return true;
    }

private:
    std::atomic<bool> isOpen{false};
    std::atomic<std::thread::id> runningOn{};
    std::mutex running;
};

} // namespace MidiPorts
