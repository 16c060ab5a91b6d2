// The virtual hub as the program sees it through the port seam: port lists, opening by
// exact name, sends reaching devices, replies reaching callbacks on their own thread, and
// safety when inputs stop, ports vanish or the hub goes away while a device is sending.
#include "midi/VirtualMidi.h"
#include "emulator/EmulatedController.h"
#include "emulator/EmulatedDevices.h"
#include "emulator/SilentDevice.h"
#include "support/MidiCollector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace
{
std::vector<std::uint8_t> bytesOf(const juce::MidiMessage& m)
{
    return {m.getRawData(), m.getRawData() + m.getRawDataSize()};
}

// A numbered note-on, so order can be read back from the bytes.
juce::MidiMessage numbered(int i)
{
    // The number is spread over two 7-bit data bytes, so 200 becomes 9F 01 48. Values from 0 to
    // 16383 come back unchanged through numberOf(), and larger ones wrap.
    return juce::MidiMessage(0x9F, (i >> 7) & 0x7F, i & 0x7F);
}

// Reads the second and third byte, so it must be given three-byte messages such as those from
// numbered().
int numberOf(const juce::MidiMessage& m)
{
    return (m.getRawData()[1] << 7) | m.getRawData()[2];
}

// A device thread that keeps answering through one input port until told to stop or the
// hub is gone.
class Chatter
{
public:
    // The thread starts while the object is being constructed and uses sent and quit at once.
    // Members are initialised in order of declaration, so thread has to stay the last one.
    Chatter(std::weak_ptr<VirtualMidiHub> hub, const juce::String& port)
        : thread(
              [this, hub, port]
              {
                  for (int i = 0; !quit.load(); ++i)
                  {
                      // The hub is held for one send at a time. It cannot vanish in the middle of
                      // a send, yet the test can still let go of it. If the test does so during a
                      // send, this thread holds the last reference and destroys the hub here.
                      auto alive = hub.lock();
                      if (alive == nullptr)
                          return;
                      // The mask keeps the number within the 14 bits that numbered() can carry, so
                      // it wraps to 0 after 16383.
                      alive->sendToProgram(port, numbered(i & 0x3FFF));
                      sent.fetch_add(1);
                  }
              })
    {
    }
    ~Chatter() { finish(); }

    // May be called more than once: after the first join the thread is no longer joinable. The
    // destructor relies on this, because tests also call it directly. It must not run on the
    // chatter's own thread, which cannot join itself.
    void finish()
    {
        quit.store(true);
        if (thread.joinable())
            thread.join();
    }

    // Counted after the send has returned, so a test that waits for it to rise knows that many
    // sends are complete.
    std::atomic<int> sent{0};

private:
    std::atomic<bool> quit{false};
    std::thread thread;
};

std::shared_ptr<VirtualMidiHub> hubWith(const juce::StringArray& names)
{
    return EmulatedDevices::makeHub(names);
}
} // namespace

TEST(VirtualHubPorts, ListsKeepOrderDuplicatesBlanksAndForeignNames)
{
    const juce::StringArray names{"Quilla 3 mini", "",  "Microsoft GS Wavetable Synth",
                                  "Quilla 3 mini", " ", "Other synth"};
    auto hub = hubWith(names);
    EXPECT_EQ(hub->getInputNames(), names);
    EXPECT_EQ(hub->getOutputNames(), names);

    // Inputs and outputs are separate lists, and new names go at the end of each. The six names
    // become seven inputs and eight outputs, since a name given twice in one call is kept twice.
    hub->addPorts(std::make_shared<SilentDevice>(), {"Only in"}, {"Only out", "Only out"});
    EXPECT_EQ(hub->getInputNames()[names.size()], "Only in");
    EXPECT_EQ(hub->getInputNames().size(), names.size() + 1);
    EXPECT_EQ(hub->getOutputNames().size(), names.size() + 2);
    EXPECT_FALSE(hub->getOutputNames().contains("Only in"));
}

TEST(VirtualHubPorts, OpensOnlyTheExactName)
{
    auto hub = hubWith({"Quilla 3 mini", "Other synth"});
    MidiCollector collector;
    struct Case
    {
        const char* name;
        bool opens;
    };
    // Opening is stricter than choosing a device for a name: case, outer blanks and shortened
    // names all count as different. A failed open gives null.
    for (const auto& c :
         {Case{"Quilla 3 mini", true}, Case{"Other synth", true}, Case{"quilla 3 mini", false},
          Case{"QUILLA 3 MINI", false}, Case{" Quilla 3 mini", false},
          Case{"Quilla 3 mini ", false}, Case{"Quilla 3", false}, Case{"", false}})
    {
        SCOPED_TRACE(c.name);
        auto output = hub->openOutput(c.name);
        auto input = hub->openInput(c.name, collector);
        EXPECT_EQ(output != nullptr, c.opens);
        EXPECT_EQ(input != nullptr, c.opens);
        if (output != nullptr)
        {
            EXPECT_EQ(output->getName(), c.name);
        }
        if (input != nullptr)
        {
            EXPECT_EQ(input->getName(), c.name);
        }
    }
}

// A blank name is a name like any other once it is listed, and it is still compared exactly, so a
// single space does not open it.
TEST(VirtualHubPorts, BlankNamedPortOpensWhenListed)
{
    auto hub = hubWith({"", "Quilla 3 mini"});
    EXPECT_NE(hub->openOutput(""), nullptr);
    EXPECT_EQ(hub->openOutput(" "), nullptr);
}

TEST(VirtualHubSend, ReachesTheDeviceWithExactBytesInOrder)
{
    auto hub = hubWith({"Other synth"});
    auto device = hub->findDevice<SilentDevice>("Other synth");
    ASSERT_NE(device, nullptr);
    auto output = hub->openOutput("Other synth");
    ASSERT_NE(output, nullptr);

    const std::uint8_t start[] = {0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x00, 0x7F, 0xF7};
    std::vector<juce::MidiMessage> sent{
        juce::MidiMessage(0x8F, 0x7F, 0x7F), juce::MidiMessage(start, sizeof(start)),
        juce::MidiMessage(0x9F, 0x05, 0x00), // velocity 0 stays a note-on on the wire
    };
    for (int i = 0; i < 500; ++i)
        sent.push_back(numbered(i));
    for (const auto& m : sent)
        output->sendMessageNow(m);

    // Read without waiting, because a send has reached the device by the time sendMessageNow
    // returns. That makes 503 messages: the three above and 500 numbered ones.
    const auto received = device->getReceived();
    ASSERT_EQ(received.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(received[i].portName, "Other synth");
        // Compares raw bytes, because JUCE treats a note-on with velocity 0 as a note-off and a
        // comparison by meaning could hide a changed status byte.
        EXPECT_EQ(bytesOf(received[i].message), bytesOf(sent[i])) << "message " << i;
    }
}

TEST(VirtualHubSend, DuplicateNameReachesOnlyTheFirstPort)
{
    VirtualMidiHub hub;
    auto first = std::make_shared<SilentDevice>();
    auto second = std::make_shared<SilentDevice>();
    hub.addPorts(first, {"Twin"}, {"Twin"});
    hub.addPorts(second, {"Twin"}, {"Twin"});

    // Two ports share the name, and opening picks the one that was added first. The second device
    // can be reached by name once the first one's ports are gone.
    hub.openOutput("Twin")->sendMessageNow(numbered(1));
    EXPECT_EQ(first->getReceived().size(), 1u);
    EXPECT_TRUE(second->getReceived().empty());
}

TEST(VirtualHubReply, ArrivesInOrderOnTheInputsOwnThread)
{
    auto hub = hubWith({"Other synth"});
    MidiCollector collector;
    auto input = hub->openInput("Other synth", collector);
    ASSERT_NE(input, nullptr);
    input->start();

    constexpr int count = 2000;
    // Written on the sender thread and read after the join, which is what makes the plain variable
    // usable here.
    std::thread::id senderThread;
    std::thread sender(
        [&]
        {
            senderThread = std::this_thread::get_id();
            for (int i = 0; i < count; ++i)
                hub->sendToProgram("Other synth", numbered(i));
        });
    sender.join();

    // The sender is finished at this point, but delivery runs on a thread of its own and may still
    // be behind, hence the wait.
    ASSERT_TRUE(collector.waitFor(count));
    const auto arrivals = collector.get();
    ASSERT_EQ(arrivals.size(), size_t(count));
    const auto deliveryThread = arrivals.front().thread;
    // Answers must not run on the thread of the device that sends them, nor on the thread that
    // opened the input. One delivery thread for the whole input is what keeps them in order.
    EXPECT_NE(deliveryThread, senderThread);
    EXPECT_NE(deliveryThread, std::this_thread::get_id());
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(numberOf(arrivals[size_t(i)].message), i);
        EXPECT_EQ(arrivals[size_t(i)].thread, deliveryThread);
        EXPECT_EQ(arrivals[size_t(i)].source, nullptr);
    }
}

TEST(VirtualHubReply, ReachesEveryStartedInputOfThatNameOnly)
{
    auto hub = hubWith({"Twin", "Other synth"});
    MidiCollector first, second, other, unstarted;
    auto a = hub->openInput("Twin", first);
    auto b = hub->openInput("Twin", second);
    auto c = hub->openInput("Other synth", other);
    auto d = hub->openInput("Twin", unstarted);
    // The input d is left out on purpose: it is open on "Twin" but not started, so two listeners
    // are counted and not three.
    for (auto* input : {a.get(), b.get(), c.get()})
        input->start();
    EXPECT_EQ(hub->countListeners("Twin"), 2);

    hub->sendToProgram("Twin", numbered(7));
    // Delivery to one input is in order, so a stray 7 would have reached the "other" collector
    // ahead of this 8. Once 8 is there, a size of 1 proves that nothing else came.
    hub->sendToProgram("Other synth", numbered(8)); // sentinel for "other"
    ASSERT_TRUE(first.waitFor(1));
    ASSERT_TRUE(second.waitFor(1));
    ASSERT_TRUE(other.waitFor(1));
    EXPECT_EQ(numberOf(other.get().front().message), 8);
    EXPECT_EQ(other.size(), 1u);

    d->start();
    hub->sendToProgram("Twin", numbered(9));
    ASSERT_TRUE(unstarted.waitFor(1));
    EXPECT_EQ(numberOf(unstarted.get().front().message), 9); // 7 came before it started
}

TEST(VirtualHubReply, NothingArrivesWhileStopped)
{
    auto hub = hubWith({"Other synth"});
    MidiCollector collector;
    auto input = hub->openInput("Other synth", collector);
    input->start();
    hub->sendToProgram("Other synth", numbered(1));
    ASSERT_TRUE(collector.waitFor(1));

    input->stop();
    EXPECT_EQ(hub->countListeners("Other synth"), 0);
    // Message 2 meets a stopped input and must be dropped, not kept for the restart. The collector
    // therefore ends with 1 and 3.
    hub->sendToProgram("Other synth", numbered(2));
    input->start();
    hub->sendToProgram("Other synth", numbered(3));
    ASSERT_TRUE(collector.waitFor(2));
    const auto arrivals = collector.get();
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(numberOf(arrivals[1].message), 3);
}

TEST(VirtualHubStop, NoCallbackRunsAfterStopReturns)
{
    auto hub = hubWith({"Other synth"});
    // Set after stop() has returned, so a callback that finds it true has run too late.
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};
    MidiCollector collector;
    collector.onMessage = [&](const juce::MidiMessage& m)
    {
        if (stopped.load())
            late.fetch_add(1);
        if (numberOf(m) % 64 == 0)
            std::this_thread::yield(); // widen the window for a late callback
    };
    auto input = hub->openInput("Other synth", collector);
    Chatter chatter(hub, "Other synth");

    for (int round = 0; round < 30; ++round)
    {
        // Cleared before start(), or the first callbacks of the new round would be counted as
        // late.
        stopped.store(false);
        // The collector keeps its messages over all rounds, so the wait has to count from its
        // present size. Ten more arrivals show that delivery is in full swing when stop() is
        // called.
        const auto before = collector.size();
        input->start();
        ASSERT_TRUE(collector.waitFor(before + 10));
        input->stop();
        stopped.store(true);
        // Let the device go on sending into the stopped input for a while.
        const int sentBefore = chatter.sent.load();
        while (chatter.sent.load() < sentBefore + 200)
            std::this_thread::yield();
    }
    chatter.finish();
    input.reset();
    EXPECT_EQ(late.load(), 0);
}

TEST(VirtualHubStop, CallbackMayStopAndDestroyItsOwnInput)
{
    auto hub = hubWith({"Other synth"});
    // Captured by reference in the callback below, which is set up before the input is opened.
    // After start() the test thread leaves the pointer alone, so the callback can reset it without
    // a race.
    std::unique_ptr<MidiPorts::Input> input;
    std::promise<void> destroyed;
    std::atomic<int> calls{0};
    MidiCollector collector;
    collector.onMessage = [&](const juce::MidiMessage&)
    {
        // fetch_add gives the count before this call, so just the first call gets past here. A
        // second one would find input empty, and setting the promise twice would throw.
        if (calls.fetch_add(1) != 0)
            return;
        // This runs on the input's own delivery thread. Neither stop() nor the destructor may wait
        // here for the running callback to end, since that is the very callback making the call.
        input->stop();
        input.reset();
        destroyed.set_value();
    };
    input = hub->openInput("Other synth", collector);
    input->start();
    for (int i = 0; i < 50; ++i)
        hub->sendToProgram("Other synth", numbered(i));

    // The wait has a limit, so a callback that gets stuck while it destroys its input shows up as
    // a failed check.
    ASSERT_EQ(destroyed.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(hub->countListeners("Other synth"), 0);
    hub->sendToProgram("Other synth", numbered(99));
    // The messages queued behind the first one, and the 99 sent after the input was gone, must not
    // reach the callback.
    EXPECT_EQ(calls.load(), 1);
}

TEST(VirtualHubRemoval, RemovedPortsVanishAndOpenOnesGoDead)
{
    auto hub = hubWith({"Quilla 3 mini", "Korvo firmware upgrade"});
    auto device = hub->findDevice<SilentDevice>("Korvo firmware upgrade");
    MidiCollector oldListener;
    auto output = hub->openOutput("Korvo firmware upgrade");
    auto input = hub->openInput("Korvo firmware upgrade", oldListener);
    input->start();

    // The output and the started input opened above stay valid objects, but they lose their
    // connection: the output sends to nothing and the input no longer counts as a listener.
    hub->removePorts({"Korvo firmware upgrade"}, {"Korvo firmware upgrade"});
    EXPECT_EQ(hub->getInputNames(), juce::StringArray{"Quilla 3 mini"});
    EXPECT_EQ(hub->getOutputNames(), juce::StringArray{"Quilla 3 mini"});
    EXPECT_EQ(hub->openOutput("Korvo firmware upgrade"), nullptr);
    EXPECT_EQ(hub->countListeners("Korvo firmware upgrade"), 0);

    output->sendMessageNow(numbered(1));
    EXPECT_TRUE(device->getReceived().empty());

    // The ports come back (the product shows them again): only a newly opened input hears.
    EmulatedDevices::addDevice(hub, "Korvo firmware upgrade");
    // A new device has been added under the old name. Connections belong to the port that was
    // opened, not to its name, so the old input and output must stay dead.
    MidiCollector newListener;
    auto reopened = hub->openInput("Korvo firmware upgrade", newListener);
    ASSERT_NE(reopened, nullptr);
    reopened->start();
    hub->sendToProgram("Korvo firmware upgrade", numbered(2));
    ASSERT_TRUE(newListener.waitFor(1));
    EXPECT_EQ(oldListener.size(), 0u);
    output->sendMessageNow(numbered(3));
    // The variable device still refers to the device found before the removal, which the test
    // keeps alive. The old output must not reach it again now that the name is back.
    EXPECT_TRUE(device->getReceived().empty());
}

TEST(VirtualHubRemoval, UnpluggingADeviceRemovesOnlyItsPorts)
{
    VirtualMidiHub hub;
    auto unplugged = std::make_shared<SilentDevice>();
    auto staying = std::make_shared<SilentDevice>();
    hub.addPorts(unplugged, {"Twin", "Extra"}, {"Twin"});
    hub.addPorts(staying, {"Twin"}, {"Twin"});
    auto deadOutput = hub.openOutput("Twin");

    // Ports are chosen by the device behind them, not by name, so the other device's "Twin" stays
    // while "Extra" goes with its owner.
    hub.removePortsOf(*unplugged);
    EXPECT_EQ(hub.getInputNames(), juce::StringArray{"Twin"});
    // The output opened earlier must not pass over to the remaining port of the same name. A newly
    // opened one does reach it, so the staying device sees message 2 alone.
    deadOutput->sendMessageNow(numbered(1));
    hub.openOutput("Twin")->sendMessageNow(numbered(2));
    EXPECT_TRUE(unplugged->getReceived().empty());
    ASSERT_EQ(staying->getReceived().size(), 1u);
}

TEST(VirtualHubLifetime, DestroyingInputsWhileADeviceSendsIsSafe)
{
    auto hub = hubWith({"Other synth"});
    std::atomic<bool> destroyed{false};
    std::atomic<int> late{0};
    MidiCollector collector;
    collector.onMessage = [&](const juce::MidiMessage&)
    {
        if (destroyed.load())
            late.fetch_add(1);
    };
    Chatter chatter(hub, "Other synth");
    for (int round = 0; round < 30; ++round)
    {
        destroyed.store(false);
        const auto before = collector.size();
        auto input = hub->openInput("Other synth", collector);
        input->start();
        ASSERT_TRUE(collector.waitFor(before + 5));
        // The input is destroyed without a stop() first, so the destructor alone has to end
        // delivery and wait for a callback that is still running on the other thread.
        input.reset();
        destroyed.store(true);
    }
    chatter.finish();
    EXPECT_EQ(late.load(), 0);
}

TEST(VirtualHubLifetime, DestroyingTheHubWhileADeviceSendsIsSafe)
{
    auto hub = hubWith({"Other synth"});
    auto device = hub->findDevice<SilentDevice>("Other synth");
    // firstEntered tells the test that the delivery thread is held inside a callback, and release
    // lets that thread go on. Their order decides what this test proves.
    std::promise<void> firstEntered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};
    std::atomic<bool> hubGone{false};
    std::atomic<int> late{0};
    MidiCollector collector;
    // The first callback holds the delivery thread while the hub goes away, so no other
    // callback can be under way then; everything queued behind it must be dropped.
    collector.onMessage = [&](const juce::MidiMessage&)
    {
        if (calls.fetch_add(1) == 0)
        {
            firstEntered.set_value();
            released.wait();
        }
        else if (hubGone.load())
            late.fetch_add(1);
    };
    auto input = hub->openInput("Other synth", collector);
    auto output = hub->openOutput("Other synth");
    input->start();

    Chatter chatter(hub, "Other synth");
    ASSERT_EQ(firstEntered.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready);
    // This loop ends just because sendToProgram queues its message. If it waited for the callback,
    // the held one would block the chatter and the count would never reach 100.
    while (chatter.sent.load() < 100) // a backlog waits behind the first callback
        std::this_thread::yield();
    // The chatter may still hold a reference, in which case the hub is destroyed on that thread.
    // Either way the hub must not wait for the held callback, which is released further down, or
    // finish() would hang.
    hub.reset();
    chatter.finish(); // once it has let go of the hub, the hub is gone
    // Set before the release, so that any queued message still delivered afterwards is counted as
    // late.
    hubGone.store(true);
    release.set_value();

    // An output may outlive its hub. Sending through it then does nothing, and the device, kept
    // alive by the test's own pointer, receives no message.
    output->sendMessageNow(numbered(1));
    EXPECT_TRUE(device->getReceived().empty());
    // Ends delivery before the count is read, so no late callback can come after the check.
    input.reset();
    EXPECT_EQ(late.load(), 0);
}

TEST(VirtualHubDevices, FindsDevicesInsideGroupsAndGroupsForwardToAll)
{
    VirtualMidiHub hub;
    auto controller = std::make_shared<EmulatedController>("Quilla 4 mini");
    auto recorder = std::make_shared<SilentDevice>();
    // Two devices share one port through the group. findDevice looks inside it and picks by type,
    // so both can be found under the same name.
    hub.addPorts(std::make_shared<VirtualDeviceGroup>(
                     std::vector<std::shared_ptr<VirtualDevice>>{controller, recorder}),
                 {"Quilla 4 mini"}, {"Quilla 4 mini"});

    EXPECT_EQ(hub.findDevice<EmulatedController>("Quilla 4 mini"), controller);
    EXPECT_EQ(hub.findDevice<SilentDevice>("Quilla 4 mini"), recorder);
    EXPECT_EQ(hub.findDevice<SilentDevice>("Quilla 3 mini"), nullptr);

    // One send has to reach both members: the recorder stores it, and the controller, which
    // expects the marker 8F 7F 7F, gets 9F 00 05 and reports a fault.
    hub.openOutput("Quilla 4 mini")->sendMessageNow(numbered(5));
    EXPECT_EQ(recorder->getReceived().size(), 1u);
    ASSERT_TRUE(controller->getFirstFault().has_value()); // not a transfer's opening marker
    EXPECT_EQ(controller->getFirstFault()->message, 1);
}
