// The emulated product in upgrade mode: request recognition, frame handling, replies
// and injected faults.
#include "emulator/EmulatedUpgradeProduct.h"

#include "base/Environment.h"
#include "catalogue/Product.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <utility>

namespace
{
using Phase = UpgradeFaults::Phase;
using Clock = std::chrono::steady_clock;

// Only these four names are accepted, so "any", "none" and "request" fail here; parse handles
// "request" itself before it calls this. On failure phase keeps its old value.
bool phaseFromName(const juce::String& name, Phase& phase)
{
    static const std::pair<const char*, Phase> names[] = {{"connect", Phase::connect},
                                                          {"erase", Phase::erase},
                                                          {"write", Phase::write},
                                                          {"reset", Phase::reset}};
    for (const auto& [text, value] : names)
        if (name == text)
        {
            phase = value;
            return true;
        }
    return false;
}

// A sign is refused, so text can never set a count to -1, the value that means "not set". Seven
// digits at most keep the result at 9999999 or below, well inside an int.
bool readCount(const juce::String& text, int& value)
{
    if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 7)
        return false;
    value = text.getIntValue();
    return true;
}

// Only the wanted side has a wildcard. A delayIn of request matches no reply phase, so with
// "delay=500:request" the ports appear late but the replies are on time.
bool samePhase(Phase wanted, Phase actual)
{
    return wanted == Phase::any || wanted == actual;
}

// Messages that mean nothing to the uploader, sent before replies when asked to.
const std::uint8_t garbage[][3] = {
    {0x9F, 0x05, 0x10}, {0xB0, 0x07, 0x64}, {0x8F, 0x01, 0x00},
    {0x9E, 0x01, 0x00}, {0x9F, 0x03, 0x00}, {0xE0, 0x00, 0x40},
};

juce::MidiMessage garbageMessage(int index)
{
    // Wraps round the six rows: with garbage=8 the indices 0 to 7 give rows 0 to 5, then 0 and 1
    // again.
    const auto& bytes = garbage[static_cast<std::size_t>(index) % std::size(garbage)];
    return juce::MidiMessage(bytes, 3);
}

std::vector<std::uint8_t> bytesOf(const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return {data, data + message.getRawDataSize()};
}
} // namespace

//==============================================================================
juce::Result UpgradeFaults::parse(const juce::String& text, UpgradeFaults& result)
{
    // Items are collected in a local copy, so a text that fails halfway leaves the caller's result
    // as it was.
    UpgradeFaults faults;
    for (auto item : juce::StringArray::fromTokens(text, ",", ""))
    {
        item = item.trim();
        if (item.isEmpty())
            continue;
        const auto key = item.upToFirstOccurrenceOf("=", false, false).trim().toLowerCase();
        const auto value = item.fromFirstOccurrenceOf("=", false, false).trim().toLowerCase();
        const auto first = value.upToFirstOccurrenceOf(":", false, false);
        const auto second = value.fromFirstOccurrenceOf(":", false, false);
        // Tells "write" from "write:", which both leave second empty. The second is refused,
        // because an empty block number or phase cannot be read.
        const bool hasSecond = value.contains(":");

        bool ok = false;
        if (!item.contains("="))
            ok = false;
        else if (key == "silent" && first == "request")
        {
            faults.silentIn = Phase::request;
            ok = !hasSecond;
        }
        else if (key == "silent")
        {
            ok = phaseFromName(first, faults.silentIn);
            // A block number makes sense for write alone: "silent=write:3" gives silentIn write
            // and silentBlock 3, while "silent=erase:3" is an error.
            if (ok && hasSecond)
                ok = faults.silentIn == Phase::write && readCount(second, faults.silentBlock);
        }
        else if (key == "delay")
        {
            ok = readCount(first, faults.replyDelayMs);
            if (ok && hasSecond && second == "request")
                faults.delayIn = Phase::request;
            else if (ok && hasSecond)
                ok = phaseFromName(second, faults.delayIn);
        }
        else if (key == "powercycle")
        {
            ok = !hasSecond && phaseFromName(first, faults.powerCycleIn);
        }
        else if (key == "garbage")
        {
            ok = !hasSecond && readCount(first, faults.garbageBeforeReply);
        }
        else if (key == "vanish")
        {
            ok = !hasSecond && readCount(first, faults.vanishAtBlock);
        }

        if (!ok)
            return juce::Result::fail("Unknown fault: " + item);
    }
    result = faults;
    return juce::Result::ok();
}

UpgradeFaults UpgradeFaults::fromEnvironment()
{
    UpgradeFaults faults;
    if (const auto text = Environment::get(Environment::virtualFaults))
        if (parse(*text, faults).failed())
            faults = {};
    return faults;
}

//==============================================================================
// The queue of work for later. It is shared with the thread that runs it, so the thread
// stays safe even when a task ends up destroying the product.
struct EmulatedUpgradeProduct::Worker
{
    // Tasks stand in order of due time, earliest first. The loop in run looks at the front alone
    // and relies on this order, which runLater keeps.
    struct Task
    {
        Clock::time_point due;
        std::function<void()> run;
    };

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;

    static void run(std::shared_ptr<Worker> self)
    {
        std::unique_lock<std::mutex> guard(self->lock);
        // After every wait the loop starts over instead of trusting the wake-up: the product may
        // be stopping, an earlier task may have arrived, or the wake-up may have had no cause.
        while (!self->stopping)
        {
            if (self->tasks.empty())
            {
                self->wake.wait(guard);
                continue;
            }
            if (self->tasks.front().due > Clock::now())
            {
                self->wake.wait_until(guard, self->tasks.front().due);
                continue;
            }
            // The task is moved out and removed before the lock is released, because the queue may
            // change while it runs.
            auto task = std::move(self->tasks.front().run);
            self->tasks.pop_front();
            // Tasks take the product's lock, and runLater takes this lock while the product's is
            // held. Running a task with the queue locked would take the two in opposite order and
            // could deadlock.
            guard.unlock();
            task();
            guard.lock();
        }
    }
};

//==============================================================================
EmulatedUpgradeProduct::EmulatedUpgradeProduct(std::weak_ptr<VirtualMidiHub> hubToUse,
                                               juce::String portName, int productId)
    : hub(std::move(hubToUse)), normalPortName(std::move(portName)), pid(productId),
      faults(UpgradeFaults::fromEnvironment())
{
}

// Work not yet begun is dropped; a task already running is waited for, unless it is the one
// destroying the product. Without any late work there was never a thread to end.
EmulatedUpgradeProduct::~EmulatedUpgradeProduct()
{
    if (worker == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(worker->lock);
        // Set under the queue's lock, so the thread cannot miss it between testing the flag and
        // going to sleep.
        worker->stopping = true;
        worker->tasks.clear();
    }
    worker->wake.notify_all();
    if (workerThread.get_id() == std::this_thread::get_id())
        workerThread.detach(); // a task of ours let go of the last reference
    else
        workerThread.join();
}

// Entering upgrade mode calls shared_from_this, which needs an owning shared_ptr. That is why this
// is done here, after make_shared, and cannot move into the constructor.
std::shared_ptr<EmulatedUpgradeProduct>
EmulatedUpgradeProduct::startedInUpgradeMode(std::weak_ptr<VirtualMidiHub> hub,
                                             juce::String normalPortName, int pid)
{
    auto product =
        std::make_shared<EmulatedUpgradeProduct>(std::move(hub), std::move(normalPortName), pid);
    product->normalPortAfterReset = true;
    product->enterUpgradeMode();
    return product;
}

std::shared_ptr<EmulatedUpgradeProduct>
EmulatedUpgradeProduct::forPort(std::weak_ptr<VirtualMidiHub> hub, const juce::String& portName)
{
    const auto product = korvo::Product::fromDeviceName(portName);
    if (product.isUnknown())
        return nullptr;
    return std::make_shared<EmulatedUpgradeProduct>(std::move(hub), portName,
                                                    static_cast<int>(product));
}

// Applies to what is handled from now on. Replies already queued keep the delay and content they
// were given.
void EmulatedUpgradeProduct::setFaults(const UpgradeFaults& newFaults)
{
    std::lock_guard<std::mutex> guard(lock);
    faults = newFaults;
}

void EmulatedUpgradeProduct::setLeaveDelay(int milliseconds)
{
    std::lock_guard<std::mutex> guard(lock);
    leaveDelayMs = std::max(0, milliseconds);
}

//==============================================================================
bool EmulatedUpgradeProduct::isUpgradeRequest(const juce::MidiMessage& message) const
{
    const auto forms = korvo::requestFormsFor(pid);
    // The lengths are compared first, so std::equal never reads past the end of a shorter message.
    // A request for another identifier differs in its bytes and is ignored.
    const auto matches = [&](const juce::MidiMessage& request)
    {
        return message.getRawDataSize() == request.getRawDataSize() &&
               std::equal(request.getRawData(), request.getRawData() + request.getRawDataSize(),
                          message.getRawData());
    };
    return (forms.nineByte && matches(korvo::makeFirmwareUpgradeRequest(pid))) ||
           (forms.eightByte && matches(korvo::makeFirmwareUpgradeRequestOfLength(pid, 8)));
}

// The port name decides the path: the normal port reacts to the upgrade request alone, the upgrade
// port feeds the frame decoder, and other names are ignored.
void EmulatedUpgradeProduct::receive(const juce::String& portName, const juce::MidiMessage& message)
{
    if (portName == normalPortName)
    {
        if (!isUpgradeRequest(message))
            return;
        {
            // This guard must end before enterUpgradeMode is called below, since that method takes
            // the same non-recursive mutex.
            const std::lock_guard<std::mutex> guard(lock);
            if (faults.silentIn == Phase::request)
                return;
            if (faults.delayIn == Phase::request && faults.replyDelayMs > 0)
            {
                // The task holds a weak reference, so a waiting task does not keep alive a product
                // that everyone else has let go.
                runLater(faults.replyDelayMs,
                         [weakSelf = weak_from_this()]
                         {
                             if (auto self = weakSelf.lock())
                                 self->enterUpgradeMode();
                         });
                return;
            }
        }
        enterUpgradeMode();
        return;
    }
    if (portName != upgradePortName)
        return;

    // handleFrame and answer run under the lock and put here whatever has to touch the hub or take
    // the lock again.
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!inUpgradeMode)
            return;
        // Recorded before decoding, so the traffic also holds messages that the decoder then
        // rejects.
        traffic.push_back(message);
        switch (decoder.feed(message))
        {
        case korvo::UpgradeFrameDecoder::Status::fault:
            noteFault(decoder.fault());
            break;
        case korvo::UpgradeFrameDecoder::Status::frame:
            handleFrame(actions);
            break;
        case korvo::UpgradeFrameDecoder::Status::pending:
            break;
        }
    }
    // The hub is called without our lock held: it may call back into receive().
    for (auto& action : actions)
        action();
}

// A repeated request while already in upgrade mode changes nothing and is not counted as an entry.
// The image and block count stay too; only an erase clears them.
void EmulatedUpgradeProduct::enterUpgradeMode()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (inUpgradeMode)
            return;
        inUpgradeMode = true;
        // The number names this stay in upgrade mode. The delayed restart after a reset compares
        // it to see whether it still belongs to the same stay.
        ++upgradeModeEntries;
        connected = false;
        erased = false;
        // Drops a frame left half received by an earlier stay, so its bytes cannot mix with the
        // first new frame.
        decoder.reset();
    }
    if (auto h = hub.lock())
        h->addPorts(shared_from_this(), {upgradePortName}, {upgradePortName});
}

// Does nothing when already out of upgrade mode, so the ports are removed once per stay. The lock
// is released before the hub is called.
void EmulatedUpgradeProduct::leaveUpgradeMode()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!inUpgradeMode)
            return;
        inUpgradeMode = false;
        connected = false;
        erased = false;
    }
    if (auto h = hub.lock())
        h->removePorts({upgradePortName}, {upgradePortName});
}

void EmulatedUpgradeProduct::restartAfterReset()
{
    bool showNormalPort = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!inUpgradeMode)
            return;
        // A product that was found in upgrade mode had no normal port until now.
        showNormalPort = std::exchange(normalPortAfterReset, false);
    }
    // The upgrade ports go first and the normal port follows, so this method never shows both
    // together.
    leaveUpgradeMode();
    if (showNormalPort)
        if (auto h = hub.lock())
            h->addPorts(shared_from_this(), {normalPortName}, {normalPortName});
}

// Needs the lock held. Callers return straight after it without calling answer, so the sender sees
// a faulty frame as silence.
void EmulatedUpgradeProduct::noteFault(const juce::String& why)
{
    faultLog.add(why);
}

// Runs with the lock held, on a frame whose format the decoder has accepted. What is checked here
// is the order of commands and the values that depend on the product's state.
void EmulatedUpgradeProduct::handleFrame(std::vector<std::function<void()>>& actions)
{
    const auto* bytes = decoder.frameBytes();
    // Kept before the order checks, so a well-formed frame that comes at the wrong time is in this
    // list as well as in the fault log.
    frames.emplace_back(bytes, bytes + decoder.frameSize());

    switch (decoder.command())
    {
    case korvo::Command::connect:
        connected = true;
        answer(Phase::connect, 0x7F, actions);
        break;

    case korvo::Command::erase:
        if (!connected)
            return noteFault("erase before connect");
        if (decoder.parameter() != korvo::eraseParameterFor(pid))
            return noteFault("wrong erase parameter " +
                             juce::String(static_cast<int>(decoder.parameter())));
        erased = true;
        // Every accepted erase starts the image again from block 0, also in the middle of an
        // upload.
        blocksWritten = 0;
        image.clear();
        answer(Phase::erase, 0x00, actions);
        break;

    case korvo::Command::write:
    {
        // No separate test of connected is needed: erased is set only while connected, and the two
        // are cleared together.
        if (!erased)
            return noteFault("write before erase");
        // Counts blocks already stored: with vanish=5 blocks 0 to 4 are written and the ports go
        // when the next write frame arrives, unanswered and not stored. The default -1 never
        // matches.
        if (blocksWritten == faults.vanishAtBlock)
        {
            actions.push_back([this] { leaveUpgradeMode(); });
            return;
        }
        // The frame carries only the low eight bits of the block number: block 255 is expected as
        // 255, block 256 as 0 and block 257 as 1.
        const int expected = blocksWritten & 0xFF;
        // A block sent twice is a fault as well. After "silent=write:3" block 3 is stored though
        // unanswered, so sending it again is logged as block 3 where 4 was due.
        if (decoder.parameter() != expected)
            return noteFault("block " + juce::String(static_cast<int>(decoder.parameter())) +
                             " where " + juce::String(expected) + " was due");
        image.insert(image.end(), decoder.blockData(), decoder.blockData() + korvo::blockSize);
        ++blocksWritten;
        answer(Phase::write, 0x01, actions);
        break;
    }

    case korvo::Command::reset:
    {
        // A reset is accepted in any state, even before connect, and it is answered and restarts
        // the product just the same.
        ++resetCount;
        connected = false;
        erased = false;
        answer(Phase::reset, 0x02, actions);
        // Like the real product, it restarts and its upgrade ports vanish a moment later.
        const int entry = upgradeModeEntries;
        // A late reset reply pushes the restart back by the same time, so the ports do not vanish
        // before it. With the usual 100 ms, delay=250 gives 350 ms, while delay=250:write leaves
        // 100 ms.
        const int delay =
            leaveDelayMs + (samePhase(faults.delayIn, Phase::reset) ? faults.replyDelayMs : 0);
        // Queued even when the reset reply is silenced. If the product has left upgrade mode and
        // entered it again meanwhile, the entry number differs and this old task does nothing.
        runLater(delay,
                 [weakSelf = weak_from_this(), entry]
                 {
                     if (auto self = weakSelf.lock())
                         if (self->getUpgradeModeEntries() == entry)
                             self->restartAfterReset();
                 });
        break;
    }
    }
}

// Needs the lock held. It only prepares the messages; they go out through actions once receive has
// released the lock, or through the worker thread when they are to be late.
void EmulatedUpgradeProduct::answer(Phase phase, std::uint8_t code,
                                    std::vector<std::function<void()>>& actions)
{
    // The write case has already raised blocksWritten, so the block being answered is one less:
    // for silentBlock 3 the count is 4 here. A silenced reply also leaves no garbage and no
    // record.
    if (faults.silentIn == phase && (phase != Phase::write || faults.silentBlock < 0 ||
                                     faults.silentBlock == blocksWritten - 1))
        return;

    std::vector<juce::MidiMessage> messages;
    for (int i = 0; i < faults.garbageBeforeReply; ++i)
        messages.push_back(garbageMessage(i));
    const std::uint8_t velocity = faults.powerCycleIn == phase ? 127 : 0;
    // A note-on on channel 16 whose note number tells which command is answered: 127 for connect,
    // 0 for erase, 1 for write and 2 for reset.
    const std::uint8_t reply[] = {0x9F, code, velocity};
    messages.emplace_back(reply, 3);

    // Recorded when the reply is decided, not when it goes out, so a late reply is already in the
    // list before the hub gets it.
    for (const auto& m : messages)
        repliesSent.push_back(bytesOf(m));

    // Holds its own copy of the messages and a weak reference to the hub, so it needs neither the
    // product nor its lock. If the hub is gone, nothing is sent.
    auto send = [weakHub = hub, messages]
    {
        if (auto h = weakHub.lock())
            for (const auto& m : messages)
                h->sendToProgram(upgradePortName, m);
    };
    if (faults.replyDelayMs > 0 && samePhase(faults.delayIn, phase))
        runLater(faults.replyDelayMs, std::move(send));
    else
        actions.push_back(std::move(send));
}

// Called with `lock` held.
void EmulatedUpgradeProduct::runLater(int delayMs, std::function<void()> task)
{
    // The thread starts with the first late task, so a product without any has none. It gets its
    // own shared reference to the queue.
    if (worker == nullptr)
    {
        worker = std::make_shared<Worker>();
        workerThread = std::thread(&Worker::run, worker);
    }
    {
        std::lock_guard<std::mutex> guard(worker->lock);
        const auto due = Clock::now() + std::chrono::milliseconds(delayMs);
        // Finds the first task due later than the new one: with tasks due at 100 and 300, one due
        // at 200 goes between them. Tasks due at the same moment keep the order in which they were
        // added.
        auto at = std::find_if(worker->tasks.begin(), worker->tasks.end(),
                               [due](const Worker::Task& t) { return t.due > due; });
        worker->tasks.insert(at, Worker::Task{due, std::move(task)});
    }
    // The thread may be asleep until a later task is due, so it has to look at the front again.
    worker->wake.notify_all();
}

//==============================================================================
bool EmulatedUpgradeProduct::isInUpgradeMode() const
{
    std::lock_guard<std::mutex> guard(lock);
    return inUpgradeMode;
}

int EmulatedUpgradeProduct::getUpgradeModeEntries() const
{
    std::lock_guard<std::mutex> guard(lock);
    return upgradeModeEntries;
}

// Returns a copy made under the lock, so the caller can read it while more blocks arrive. The
// image is still there after a reset.
std::vector<std::uint8_t> EmulatedUpgradeProduct::getImage() const
{
    std::lock_guard<std::mutex> guard(lock);
    return image;
}

std::vector<std::vector<std::uint8_t>> EmulatedUpgradeProduct::getFrames() const
{
    std::lock_guard<std::mutex> guard(lock);
    return frames;
}

std::vector<juce::MidiMessage> EmulatedUpgradeProduct::getUpgradeTraffic() const
{
    std::lock_guard<std::mutex> guard(lock);
    return traffic;
}

juce::StringArray EmulatedUpgradeProduct::getFaults() const
{
    std::lock_guard<std::mutex> guard(lock);
    return faultLog;
}

int EmulatedUpgradeProduct::getResetCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return resetCount;
}

std::vector<std::vector<std::uint8_t>> EmulatedUpgradeProduct::getRepliesSent() const
{
    std::lock_guard<std::mutex> guard(lock);
    return repliesSent;
}
