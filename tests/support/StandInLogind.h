// A logind of the tests' own on a private system bus (Linux only): starts a dbus-daemon
// with a configuration of its own, takes the name org.freedesktop.login1 on it and answers
// the Manager's Inhibit call as logind does, with one end of a pipe whose other end it
// keeps. It records each call's arguments and tells whether the descriptor it handed out
// is still open anywhere (its own end sees the end of the pipe once every copy is closed).
// A program reaches it through DBUS_SYSTEM_BUS_ADDRESS=getAddress().
//
//     StandInLogind logind;
//     ASSERT_TRUE(logind.isRunning()) << logind.getProblem();
//     ScopedEnvironment bus("DBUS_SYSTEM_BUS_ADDRESS", logind.getAddress().toRawUTF8());
//     ... an upload ...
//     EXPECT_EQ(logind.getCalls()[0].mode, "block");
//     EXPECT_TRUE(eventually([&] { return !logind.isHeld(0); }));
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

class StandInLogind
{
public:
    /** How the stand-in answers Inhibit. */
    enum class Answer
    {
        /** As logind does when it grants the lock: with a descriptor. */
        lock,
        /** With a D-Bus error (access denied), as logind does when policy forbids it. */
        refuse,
        /** Not at all: nobody owns the name on the bus, as on a system without logind. */
        absent
    };

    explicit StandInLogind(Answer answer = Answer::lock);
    ~StandInLogind();

    /** False when the bus or the name could not be had; getProblem() says why. */
    bool isRunning() const { return problem.isEmpty(); }
    const juce::String& getProblem() const { return problem; }
    /** The bus's address, as DBUS_SYSTEM_BUS_ADDRESS takes it. */
    juce::String getAddress() const;

    /** The arguments of one Inhibit call. */
    struct Call
    {
        juce::String what, who, why, mode;
    };
    std::vector<Call> getCalls() const;
    /** Whether the descriptor handed out for call `index` is still open somewhere; false for
        a call that got none. Read from the pipe at the moment of asking. */
    bool isHeld(std::size_t index) const;

private:
    struct Bus;
    /** Answers the Manager's calls on the server thread. */
    struct Manager;

    void serve();

    const Answer answer;
    juce::File folder;
    pid_t daemon = -1;
    juce::String problem;
    std::unique_ptr<Bus> bus;
    std::atomic<bool> stopping{false};
    std::thread server;

    mutable std::mutex lock;
    std::vector<Call> calls;
    /** Per call, the end of its pipe the stand-in kept (-1: none was handed out). */
    std::vector<int> keptEnds;

    JUCE_DECLARE_NON_COPYABLE(StandInLogind)
};
