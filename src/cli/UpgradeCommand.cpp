// plim upgrade: the firmware upgrader's five steps without a window. Identify
// the product from its port, obtain and check the image, confirm, send the
// upgrade-mode request, find the port the product then shows, upload, and send
// the closing reset to every port left in upgrade mode, on failure as well.
#include "cli/Commands.h"

#include "catalogue/FirmwareCatalogue.h"
#include "catalogue/FirmwareDownload.h"
#include "catalogue/Product.h"
#include "cli/Console.h"
#include "cli/UploadProgress.h"
#include "firmware/UpgradeModeSignals.h"
#include "firmware/UpgraderTexts.h"
#include "firmware/UploadEngine.h"
#include "midi/MidiPorts.h"

#include <juce_events/juce_events.h>

namespace plimcli
{
namespace
{
namespace Texts = korvo::UpgraderTexts;

/** How long the product may take to show its upgrade-mode ports after the request. */
constexpr int upgradePortWaitMs = 10000;
constexpr int upgradePortPollMs = 100;

bool isUpgradeModePort(const juce::String& name)
{
    return name.containsWholeWordIgnoreCase(korvo::upgradePortText);
}

/** The output ports that name a product of the maker's line, each name once. */
juce::StringArray productPorts(const juce::StringArray& outputs)
{
    juce::StringArray found;
    for (const auto& name : outputs)
        if (!korvo::Product::fromDeviceName(name).isUnknown())
            found.addIfNotAlreadyThere(name);
    return found;
}

/** A port the product shows in upgrade mode, present as an input and as an output. */
juce::String findUpgradePort(MidiPorts::Backend& ports)
{
    const auto outputs = ports.getOutputNames();
    for (const auto& name : ports.getInputNames())
        if (name.contains(korvo::upgradePortText) && outputs.contains(name))
            return name;
    return {};
}

juce::String waitForUpgradePort()
{
    for (int waited = 0;; waited += upgradePortPollMs)
    {
        if (auto name = findUpgradePort(MidiPorts::get()); name.isNotEmpty())
            return name;
        if (waited >= upgradePortWaitMs)
            return {};
        juce::MessageManager::getInstance()->runDispatchLoopUntil(upgradePortPollMs);
    }
}

/** The image to install: a file from disk, or one downloaded into a temporary file. */
struct Image
{
    juce::File file;
    juce::String label; // how the tool names it to the user
    korvo::ScopedTempFile download;
};

/** A file from disk: named for the product's family, as the upgrader's step 4 checks. */
juce::Result imageFromDisk(const juce::String& path, unsigned int enginePid, Image& image)
{
    image.file = fileFromArgument(path);
    image.label = image.file.getFileName();
    if (!image.file.existsAsFile())
        return juce::Result::fail(path + ": file does not exist");
    if (!korvo::isValidFmwName(image.file.getFileNameWithoutExtension().toLowerCase().trim(),
                               enginePid))
        return juce::Result::fail(Texts::wrongImage);
    return juce::Result::ok();
}

/** The server's image for the product: the version asked for, else the first listed
    (the one the upgrader's version picker preselects). */
juce::Result imageFromServer(const korvo::Product& product, const juce::String& version,
                             Image& image)
{
    console::out("Asking the firmware server about the " + product.getName() + "...\n");
    juce::ValueTree catalogue("firmwares");
    if (auto fetched =
            korvo::Product::fetchAvailableFirmwares(static_cast<int>(product), catalogue);
        fetched.failed())
        return fetched;

    int index = 0;
    if (version.isNotEmpty())
    {
        juce::StringArray offered;
        index = -1;
        for (int i = 0; i < catalogue.getNumChildren(); ++i)
        {
            const auto entryVersion = catalogue.getChild(i)["version"].toString();
            offered.add(entryVersion);
            if (index < 0 && entryVersion == version)
                index = i;
        }
        if (index < 0)
            return juce::Result::fail("The firmware server offers no version " + version +
                                      " for the " + product.getName() + " (it offers " +
                                      offered.joinIntoString(", ") + ")");
    }

    const auto entry = catalogue.getChild(index);
    image.label = entry["name"].toString() + " V" + entry["version"].toString();
    console::out("Downloading " + image.label + "...\n");
    if (auto downloaded = korvo::FirmwareDownload::download(
            korvo::FirmwareCatalogue::downloadUrl(catalogue, index), image.download);
        downloaded.failed())
        return downloaded;
    image.file = image.download.getFile();
    return juce::Result::ok();
}

bool confirmed(const korvo::Product& product, const juce::String& port, const Image& image)
{
    console::out(juce::String(Texts::hubWarningTitle) + "\n" + Texts::hubWarning + "\n\n" +
                 "Upgrade the firmware of the " + product.getName() + " on \"" + port + "\" with " +
                 image.label + "? Type 'yes' to continue: ");
    juce::String answer;
    const bool answered = console::readLine(answer);
    if (!console::stdinIsTerminal())
        console::out("\n"); // the answer did not echo: end the question's line
    answer = answer.trim().toLowerCase();
    return answered && (answer == "yes" || answer == "y");
}

/** Sends every product left in upgrade mode back to normal when it goes out of scope. */
struct ClosingReset
{
    ~ClosingReset() { korvo::sendClosingReset(MidiPorts::get()); }
};
} // namespace

int runUpgrade(const ParsedCommand& command)
{
    const auto port = command.get("--port");
    const auto outputs = MidiPorts::get().getOutputNames();
    if (!outputs.contains(port))
        return reportFailure(command, port + ": device does not exist");

    // The product, as the upgrader's first step recognises it.
    if (isUpgradeModePort(port))
        return reportFailure(command, Texts::alreadyInUpgradeMode);
    const auto product = korvo::Product::fromDeviceName(port);
    if (product.isUnknown())
        return reportFailure(command, Texts::notUpgradable);
    const int pid = static_cast<int>(product);

    // Only the product being upgraded may be connected: after the request the tool
    // could not tell whose upgrade-mode port appears.
    for (const auto& name : outputs)
        if (isUpgradeModePort(name))
            return reportFailure(command, Texts::alreadyInUpgradeMode);
    if (const auto products = productPorts(outputs); products.size() > 1)
        return reportFailure(command, "More than one product is connected (\"" +
                                          products.joinIntoString("\", \"") +
                                          "\"): connect only the device you want to update");

    UploadProgress progress(console::stdoutIsTerminal());
    korvo::UploadEngine engine(progress, pid);

    // The image, obtained and checked before the product is touched.
    Image image;
    const auto obtained = command.has("--server")
                              ? imageFromServer(product, command.get("--firmware-version"), image)
                              : imageFromDisk(command.get("--file"),
                                              static_cast<unsigned int>(engine.get_pid()), image);
    if (obtained.failed())
        return reportFailure(command, obtained.getErrorMessage());
    if (const auto loaded = engine.loadProgram(image.file); loaded.failed())
        return reportFailure(command, loaded.getErrorMessage());

    if (!command.has("--yes") && !confirmed(product, port, image))
        return reportFailure(command, "Firmware upgrade cancelled.");

    console::out("Upgrading the " + product.getName() + " on \"" + port + "\" with " + image.label +
                 " (" + juce::String(engine.getImageSize()) + " bytes).\n");

    korvo::_mac_major = korvo::macMajorForThisSystem();
    {
        auto output = MidiPorts::get().openOutput(port);
        if (output == nullptr)
            return reportFailure(command, port + ": could not open device");
        console::out("Switching to firmware upgrade mode...\n");
        korvo::sendUpgradeModeRequest(*output, pid);
    }
    const ClosingReset closingReset;

    const auto upgradePort = waitForUpgradePort();
    if (upgradePort.isEmpty())
        return reportFailure(command, "The product did not show its \"" +
                                          juce::String(korvo::upgradePortText) +
                                          "\" ports: it is not in firmware upgrade mode");

    engine.start(upgradePort);
    if (!engine.isOpen())
        return reportFailure(command, Texts::couldNotOpenInput + upgradePort);

    const auto result = engine.sendProgram();
    engine.stop();
    progress.finish();

    // The product asks to be switched off and on: the image is written, so this is
    // a success with an instruction, not a failure.
    if (result.wasOk() || result.getErrorMessage() == korvo::UploadTexts::powerCycle)
    {
        console::out((result.wasOk() ? juce::String(Texts::upgraded) : result.getErrorMessage()) +
                     "\n");
        return ExitCode::success;
    }
    return reportFailure(command, "Firmware Upgrade Error: " + result.getErrorMessage());
}
} // namespace plimcli
