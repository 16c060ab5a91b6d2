// What the wizard tests share: a virtual hub with emulated products, the scripted dialogs,
// short pauses, scripted answers for the pickers, image files named for a product, and a
// reader of the MIDI traffic log that decodes frames on its own.
#pragma once

#include "support/Eventually.h"

#include "emulator/EmulatedUpgradeProduct.h"
#include "firmware/PortCensus.h"
#include "firmware/UploadPacing.h"
#include "midi/MidiPorts.h"
#include "midi/TrafficLog.h"
#include "support/ScopedVirtualMidi.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/upgrader/FirmwarePickers.h"
#include "ui/upgrader/FirmwareUpgradeComponent.h"
#include "ui/upgrader/UpgradeHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace WizardTests
{

using Kind = ScriptedDialogs::Kind;
using Bytes = std::vector<int>;

/** The wizards of the tests do not pause, wait in slices of 5 ms and do not pace the upload;
    test mode is off. */
inline const korvo::WizardSettings testSettings{.pauseMs = 0, .sliceMs = 5, .macMajor = 0};

/** A picker answer: picks the item with this text (the test fails when there is none)
    and confirms. */
inline ScriptedDialogs::DialogAnswer pickDevice(const juce::String& portName)
{
    return [portName](juce::Component& content)
    {
        auto* picker = dynamic_cast<korvo::UpgradePortPicker*>(&content);
        if (picker == nullptr)
        {
            ADD_FAILURE() << "expected the port picker, got " << content.getName();
            return 0;
        }
        auto& box = picker->getDeviceBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == portName)
            {
                box.setSelectedItemIndex(i, juce::sendNotificationSync);
                return 1;
            }
        ADD_FAILURE() << "the port picker does not offer " << portName;
        return 0;
    };
}

/** An image that is not all one value, so a misplaced block shows. */
inline std::vector<std::uint8_t> patternImage(std::size_t size)
{
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>((i * 37 + (i >> 9) * 11 + 5) & 0xFF);
    return image;
}

/** A folder of image files for one test, removed at its end. */
class ImageFolder
{
public:
    ImageFolder()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("plim-wizard-images", "", false))
    {
        folder.createDirectory();
    }
    ~ImageFolder() { folder.deleteRecursively(); }

    juce::File write(const juce::String& name, const std::vector<std::uint8_t>& bytes) const
    {
        auto file = folder.getChildFile(name);
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }

    const juce::File& getFolder() const { return folder; }

private:
    juce::File folder;
};

/** Everything sent through the ports it logs, read back from its traffic log file. */
class ScopedTrafficLog
{
public:
    ScopedTrafficLog()
        : file(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("plim-wizard-traffic-" + juce::Uuid().toString() + ".log")),
          writer(std::make_shared<MidiPorts::TrafficLogWriter>(file))
    {
    }
    ~ScopedTrafficLog()
    {
        writer = nullptr;
        file.deleteFile();
    }

    /** `backend` with its traffic written to this log. */
    std::shared_ptr<MidiPorts::Backend> logging(std::shared_ptr<MidiPorts::Backend> backend) const
    {
        return std::make_shared<MidiPorts::TrafficLog>(std::move(backend), writer);
    }

    /** The messages sent to each port, in order, parsed from the log's lines. */
    std::map<juce::String, std::vector<Bytes>> sentByPort() const
    {
        writer->flush();
        std::map<juce::String, std::vector<Bytes>> sent;
        juce::StringArray lines;
        lines.addLines(file.loadFileAsString());
        for (const auto& line : lines)
        {
            // 12.345 out "Port name" 8F 7F 7F
            const int firstQuote = line.indexOfChar('"');
            const int lastQuote = line.lastIndexOfChar('"');
            if (firstQuote < 0 || lastQuote <= firstQuote)
                continue;
            const auto direction =
                line.substring(0, firstQuote).trim().fromFirstOccurrenceOf(" ", false, false);
            if (direction.trim() != "out")
                continue;
            const auto port = line.substring(firstQuote + 1, lastQuote);
            Bytes bytes;
            for (const auto& hex :
                 juce::StringArray::fromTokens(line.substring(lastQuote + 1), " ", ""))
                if (hex.isNotEmpty())
                    bytes.push_back(hex.getHexValue32());
            sent[port].push_back(bytes);
        }
        return sent;
    }

private:
    juce::File file;
    std::shared_ptr<MidiPorts::TrafficLogWriter> writer;
};

/** Frames decoded from a port's messages: each frame is a marker (8F 7F 7F) followed by
    nibble messages (9F high low). Anything else ends the current frame. */
inline std::vector<Bytes> decodeFrames(const std::vector<Bytes>& messages)
{
    std::vector<Bytes> frames;
    bool inFrame = false;
    for (const auto& m : messages)
    {
        if (m == Bytes{0x8F, 0x7F, 0x7F})
        {
            frames.emplace_back();
            inFrame = true;
        }
        else if (inFrame && m.size() == 3 && m[0] == 0x9F && m[1] < 16 && m[2] < 16)
            frames.back().push_back(m[1] * 16 + m[2]);
        else
            inFrame = false;
    }
    return frames;
}

inline Bytes resetFrame()
{
    Bytes frame(10, 0x55);
    frame.insert(frame.end(), {0x1D, 0x03, 0x00, 0x49, 0x02, 0x00, 0xBD});
    return frame;
}

/** Every wizard test: scripted dialogs, short pauses, test mode off, pacing off, the
    traffic of the hub logged. */
class WizardTest : public ::testing::Test
{
protected:
    explicit WizardTest(juce::StringArray portNames = {"Quilla 3 mini"}) : midi(portNames) {}

    void TearDown() override { wizard = nullptr; }

    /** A new wizard. One made before goes first, and its closing reset sends the products
        it left in upgrade mode back to normal: the new one is made once they show their
        own ports again, as a person who opens the wizard again finds them (a product in
        upgrade mode makes step 1 offer its rescue). */
    korvo::FirmwareUpgradeComponent& makeWizard(int pid = 108, bool useServer = false,
                                                const korvo::WizardSettings& settings = testSettings)
    {
        if (wizard != nullptr)
        {
            wizard = nullptr;
            EXPECT_TRUE(eventually(
                [this] { return korvo::PortCensus::of(midi.hub()).countInUpgradeMode() == 0; }))
                << "a product stayed in upgrade mode after the closing reset";
        }
        wizard = std::make_unique<korvo::FirmwareUpgradeComponent>(*ports, dialogs, pid, useServer,
                                                                   settings);
        return *wizard;
    }

    std::vector<bool> enabledSteps() const
    {
        std::vector<bool> enabled;
        for (int i = 0; i < korvo::UpgradeHelpers::numSteps; ++i)
            enabled.push_back(wizard->getStepButton(i).isEnabled());
        return enabled;
    }

    /** The boxes shown (not dialogs or choosers), as "title|text". */
    juce::StringArray boxesShown() const
    {
        juce::StringArray boxes;
        for (const auto& shown : dialogs.shown())
            if (shown.kind == Kind::message || shown.kind == Kind::messageAsync)
                boxes.add(shown.title + "|" + shown.text);
        return boxes;
    }

    ScopedTrafficLog traffic;
    ScopedVirtualMidi midi;
    /** The hub as the wizard sees it: every message it sends is logged. */
    const std::shared_ptr<MidiPorts::Backend> ports = traffic.logging(midi.sharedHub());
    ScriptedDialogs dialogs;
    std::unique_ptr<korvo::FirmwareUpgradeComponent> wizard;
};

} // namespace WizardTests
