// What the upload tests share: a virtual hub with emulated products, an owner that
// records headings and progress, image files, and the expected bytes written out by hand.
#pragma once

#include "support/Eventually.h"

#include "emulator/EmulatedUpgradeProduct.h"
#include "firmware/UpgradeModeSignals.h"
#include "firmware/UpgradeSession.h"
#include "firmware/UploadEngine.h"
#include "support/ScopedVirtualMidi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace UploadTests
{

using Bytes = std::vector<int>;

inline Bytes bytesOf(const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return Bytes(data, data + message.getRawDataSize());
}

/** A command frame as the device must receive it: marker, then one nibble message a byte. */
inline std::vector<Bytes> expectedCommandMessages(const Bytes& frame)
{
    std::vector<Bytes> messages{{0x8F, 0x7F, 0x7F}};
    for (int b : frame)
        messages.push_back({0x9F, b >> 4, b & 0x0F});
    return messages;
}

inline Bytes commandFrame(int command, int parameter, int checksum)
{
    Bytes frame(10, 0x55);
    frame.insert(frame.end(), {0x1D, 0x03, 0x00, 0x49, command, parameter, checksum});
    return frame;
}

struct RecordingOwner : korvo::UploadOwner
{
    void setHeading(const juce::String& text) override { headings.add(text); }
    void setPartialProgress(int done, int total) override { progress.push_back({done, total}); }

    juce::StringArray headings;
    std::vector<std::pair<int, int>> progress;
};

/** A device that keeps every message it receives, per port. */
struct RecordingDevice : VirtualDevice
{
    void receive(const juce::String& portName, const juce::MidiMessage& message) override
    {
        std::lock_guard<std::mutex> guard(lock);
        received.push_back({portName, bytesOf(message)});
    }
    std::vector<std::pair<juce::String, Bytes>> get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    std::mutex lock;
    std::vector<std::pair<juce::String, Bytes>> received;
};

inline std::vector<std::uint8_t> patternImage(std::size_t size)
{
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>((i * 131 + (i >> 9) * 7 + 1) & 0xFF);
    return image;
}

/** The engines' slices in tests: short, so that time-outs are quick. */
inline constexpr int testSliceMs = 10;

/** An upgrade session's settings for tests: short slices, no pacing, no pauses. */
inline korvo::UpgradeSettings quickSettings()
{
    korvo::UpgradeSettings settings;
    settings.sliceMs = testSliceMs;
    settings.paced = false;
    settings.pauseMs = 0;
    return settings;
}

/** A clock of the test's own for an upgrade session's pauses: each wait moves it on and
    then runs what the test has arranged for the new time, and takes no time itself. */
struct TestClock
{
    /** quickSettings() with pauses of the program's own length, whose waits go to this
        clock. */
    korvo::UpgradeSettings settingsWithItsPauses()
    {
        auto settings = quickSettings();
        settings.pauseMs = korvo::UpgradeTiming::pauseMs;
        settings.wait = [this](int milliseconds)
        {
            nowMs += milliseconds;
            if (onTick)
                onTick();
            return true;
        };
        return settings;
    }

    int nowMs = 0;
    std::function<void()> onTick;
};

/** One product in upgrade mode behind a fresh virtual hub, and an engine on its ports.
    Pacing is off unless a test turns it on; slices are short so that time-outs are quick. */
class UploadFixture : public ::testing::Test
{
protected:
    explicit UploadFixture(juce::String normalPort = "Quilla 3 mini")
        : portName(std::move(normalPort)), midi(juce::StringArray(portName))
    {
    }

    void SetUp() override
    {
        product = midi.device<EmulatedUpgradeProduct>(portName);
        ASSERT_NE(product, nullptr);
        product->setFaults({});
    }

    void TearDown() override
    {
        engine.reset();
    }

    /** Sends the upgrade-mode request on the normal port, as the wizard's step 2 does. */
    void requestUpgradeMode()
    {
        auto output = midi.hub().openOutput(portName);
        ASSERT_NE(output, nullptr);
        korvo::sendUpgradeModeRequest(*output, product->getPid());
        ASSERT_TRUE(product->isInUpgradeMode());
    }

    /** After an upload the product restarts and its upgrade ports vanish: wait for that, put
        it back into upgrade mode and reopen the engine's ports. */
    void restartUpgradeMode()
    {
        ASSERT_TRUE(eventually([&] { return !product->isInUpgradeMode(); }));
        requestUpgradeMode();
        engine->start(EmulatedUpgradeProduct::upgradePortName);
        ASSERT_TRUE(engine->isOpen());
    }

    void startEngine(int sliceMs = testSliceMs)
    {
        engine = std::make_unique<korvo::UploadEngine>(midi.hub(), owner, product->getPid(),
                                                       sliceMs, paced);
        engine->start(EmulatedUpgradeProduct::upgradePortName);
    }

    void loadImage(const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_TRUE(imageFile.getFile().replaceWithData(bytes.data(), bytes.size()));
        engine->loadImage(imageFile.getFile());
    }

    /** Upgrade mode, engine started, image loaded. */
    void prepare(std::size_t imageSize, const UpgradeFaults& faults = {})
    {
        product->setFaults(faults);
        requestUpgradeMode();
        startEngine();
        ASSERT_TRUE(engine->isOpen());
        image = patternImage(imageSize);
        loadImage(image);
    }

    static UpgradeFaults faultsFrom(const char* text)
    {
        UpgradeFaults faults;
        EXPECT_TRUE(UpgradeFaults::parse(text, faults).wasOk()) << text;
        return faults;
    }

    juce::String portName;
    ScopedVirtualMidi midi;
    std::shared_ptr<EmulatedUpgradeProduct> product;
    RecordingOwner owner;
    std::unique_ptr<korvo::UploadEngine> engine;
    juce::TemporaryFile imageFile{".bin"};
    std::vector<std::uint8_t> image;
    bool paced = false; // the engines startEngine() makes
};

} // namespace UploadTests
