// plim upgrade: the firmware upgrader's five steps without a window, and the rescue of a
// product an upgrade left in upgrade mode. The core upgrade session does the work
// (identify, upgrade-mode request, the port the product then shows, upload, closing reset);
// this command obtains and checks the image, asks for confirmation and shows what the
// session reports.
#include "base/OutsideText.h"
#include "cli/Commands.h"

#include "catalogue/FirmwareCatalogue.h"
#include "catalogue/FirmwareDownload.h"
#include "catalogue/PortNames.h"
#include "catalogue/Product.h"
#include "catalogue/Sha256.h"
#include "cli/Console.h"
#include "cli/Interrupts.h"
#include "cli/UploadProgress.h"
#include "firmware/PortCensus.h"
#include "firmware/UpgradeSession.h"
#include "firmware/UpgraderTexts.h"
#include "firmware/UploadPacing.h"
#include "midi/MidiPorts.h"

#include <chrono>
#include <functional>
#include <optional>

namespace Cli
{
namespace
{
namespace Texts = korvo::UpgraderTexts;

/** The image to install: a file from disk, or one downloaded into a temporary file. */
struct Image
{
    juce::File file;
    juce::String label; // how the tool names it to the user
    korvo::ScopedTempFile download;
    /** The SHA-256 checksum the image must have; empty when none was published or given. */
    juce::String checksum;
};

/** A file from disk: named for the product's family, as the upgrader's step 4 checks. */
juce::Result imageFromDisk(const juce::String& path, const juce::String& checksum,
                           korvo::UpgradeSession& session, Image& image)
{
    image.file = fileFromArgument(path);
    image.label = OutsideText::printable(image.file.getFileName());
    image.checksum = checksum;
    if (!image.file.existsAsFile())
        return juce::Result::fail(path + ": file does not exist");
    if (!session.imageNameSuits(image.file))
        return juce::Result::fail(Texts::wrongImage);
    return juce::Result::ok();
}

/** The server's image for the product (the version asked for, else the highest), downloaded,
    loaded into the session and checked against its published checksum. */
juce::Result imageFromServer(korvo::UpgradeSession& session, const juce::String& version,
                             const korvo::Network::CancelToken& cancel, Image& image)
{
    const auto product = session.getProduct();
    Console::out("Asking the firmware server about the " + product.getName() + "...\n");
    juce::ValueTree catalogue("firmwares");
    if (auto fetched = session.fetchServerImages(catalogue, cancel); fetched.failed())
        return fetched;

    const int index = korvo::UpgradeSession::pickServerImage(catalogue, version);
    if (index < 0)
        return juce::Result::fail(noSuchVersion(product, version, catalogue));

    const auto entry = catalogue.getChild(index);
    image.label =
        OutsideText::printable(entry["name"].toString() + " V" + entry["version"].toString());
    const auto newest = catalogue.getChild(korvo::FirmwareCatalogue::newestEntry(catalogue));
    if (!korvo::FirmwareCatalogue::isOlderThanNewest(catalogue, index))
        Console::out("Installing " + image.label + ", the newest version the server offers.\n");
    else
        Console::out("Installing " + image.label + " as asked; the newest version the server " +
                     "offers is V" + OutsideText::printable(newest["version"].toString()) + ".\n");
    Console::out("Downloading " + image.label + "...\n");
    return session.loadServerImage(catalogue, index, image.download, cancel).result;
}

/** Asks on stdin; gives up (no) when `giveUp` says so while waiting for the answer. */
bool confirmed(const juce::String& question, const std::function<bool()>& giveUp)
{
    Console::out(juce::String(Texts::hubWarningTitle) + "\n" + Texts::hubWarning + "\n\n" +
                 question + " Type 'yes' to continue: ");
    juce::String answer;
    const bool answered = Console::readLine(answer, giveUp);
    if (!Console::stdinIsTerminal())
        Console::out("\n"); // the answer did not echo: end the question's line
    answer = answer.trim().toLowerCase();
    return answered && (answer == "yes" || answer == "y");
}

/** Sends every product left in upgrade mode back to normal when it goes out of scope. */
struct ClosingReset
{
    korvo::UpgradeSession& session;
    ~ClosingReset() { session.sendClosingReset(); }
};

/** A refusal, with the way out when the only product there is one in upgrade mode. */
juce::Result withRescueHint(const juce::Result& refusal, MidiPorts::Backend& ports)
{
    if (refusal.wasOk() || !korvo::PortCensus::of(ports).onlyUpgradeModeReachable())
        return refusal;
    return juce::Result::fail(refusal.getErrorMessage() +
                              "\nIf an upgrade was cut off, finish it with: plim upgrade "
                              "--rescue --product NAME (--file IMAGE.bin | --server)");
}

/** The product on `port`, alone on the system: after the request the tool could not tell
    whose upgrade-mode port appears. */
juce::Result identifyAlone(korvo::UpgradeSession& session, const juce::String& port,
                           MidiPorts::Backend& ports)
{
    if (auto identified = session.identify(port); identified.failed())
        return withRescueHint(identified, ports);
    return session.checkAlone();
}

/** The image from the server or the disk, loaded into the session and checked. */
juce::Result obtainImage(const ParsedCommand& command, korvo::UpgradeSession& session,
                         const korvo::Network::CancelToken& cancel, Image& image)
{
    if (command.has("--server"))
        return imageFromServer(session, command.get("--firmware-version"), cancel, image);
    if (auto found = imageFromDisk(command.get("--file"), command.get("--sha256"), session, image);
        found.failed())
        return found;
    return session.loadImage(image.file, image.checksum);
}

/** What Ctrl-C, SIGTERM and hang-ups do while the tool upgrades, and the upload's progress
    shown. The interrupt thread only records them; they are read here, on the command's own
    thread, at the flow's waits. Before the upgrade-mode request any of them ends the tool;
    after it and before the upload, once the product's upgrade port has come (or the wait
    for it is over), with the closing reset. During the upload the first Ctrl-C or SIGTERM
    is refused, since a product left half-written has no firmware; a second within 5 s
    stops the upload at its next block, and the tool then resets the product and says how
    to finish the upgrade. A
    hang-up (SIGHUP: the terminal has gone; SIGPIPE: nothing reads the output) cannot be
    answered by anyone: the upload goes on to its end, then the closing reset, and the tool
    ends with the signal's exit code. */
class InterruptPolicy : public korvo::UploadOwner
{
public:
    static constexpr int exitCode = 130;

    explicit InterruptPolicy(UploadProgress& progressToShow) : progress(progressToShow) {}

    void setHeading(const juce::String& text) override { progress.setHeading(text); }
    void setPartialProgress(int done, int total) override
    {
        progress.setPartialProgress(done, total);
    }
    bool shouldStop() override { return uploading ? stopsTheUpload() : recording.pending(); }
    void showSleepWarning(const juce::String& text) override
    {
        Console::err("plim upgrade: " + text + "\n");
    }

    /** Whether a signal arrived before the upload: the tool then ends. */
    bool interrupted() const { return recording.pending(); }
    /** Cancelled by the first signal: the server's answers are not waited for then. */
    const korvo::Network::CancelToken& cancelToken() const { return recording.cancelToken(); }
    /** The hang-up that came during the upload, if one did. */
    std::optional<Interrupts::Signal> hungUp() const { return hangUp; }

    /** Marks the upload as running for as long as it lives. */
    struct Uploading
    {
        explicit Uploading(InterruptPolicy& p) : policy(p) { policy.uploading = true; }
        ~Uploading() { policy.uploading = false; }
        InterruptPolicy& policy;
    };

private:
    bool stopsTheUpload()
    {
        bool stop = false;
        while (const auto signal = recording.take())
        {
            if (*signal == Interrupts::Signal::hangUp || *signal == Interrupts::Signal::brokenPipe)
            {
                hangUp = hangUp.value_or(*signal);
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            if (refusedAt.has_value() && now - *refusedAt <= std::chrono::seconds(5))
            {
                stop = true;
                continue;
            }
            refusedAt = now;
            Console::err("\nplim upgrade: the firmware upload goes on: stopping it now could leave "
                         "the device without firmware. Interrupt again within 5 seconds to stop "
                         "it anyway.\n");
        }
        return stop;
    }

    UploadProgress& progress;
    Interrupts::Recording recording;
    bool uploading = false;
    std::optional<std::chrono::steady_clock::time_point> refusedAt;
    std::optional<Interrupts::Signal> hangUp;
};

/** Ends the tool for a signal that came before the upload. The closing reset is sent here
    unless a ClosingReset in scope sends it as this returns. */
int endInterrupted(korvo::UpgradeSession& session, bool resetFollows)
{
    Console::err("\nplim upgrade: interrupted\n");
    if (!resetFollows)
        session.sendClosingReset();
    return InterruptPolicy::exitCode;
}

/** The command that finishes this upgrade once the product shows only its upgrade ports:
    the rescue of the same product with the same image. */
juce::String rescueCommand(const ParsedCommand& command, const korvo::Product& product)
{
    juce::String image;
    if (!command.has("--server"))
        image << "--file \"" << command.get("--file") << "\"";
    else if (command.has("--firmware-version"))
        image << "--server --firmware-version " << command.get("--firmware-version");
    else
        image << "--server";
    return Texts::rescueCommand(product.getName(), image);
}

/** The upload's failure as the first sentence of a longer message. */
juce::String asSentence(const juce::String& text)
{
    return text.trimEnd() +
           (juce::String(".!?").containsChar(text.trimEnd().getLastCharacter()) ? " " : ". ");
}

/** What the user reads after an upload that did not write the whole image: how to finish
    the upgrade, down to the exact rescue command. */
juce::String howToFinish(const ParsedCommand& command, const korvo::Product& product)
{
    return "To finish the upgrade, run plim upgrade again; if the " + product.getName() +
           " then shows only its \"" + juce::String(korvo::PortNames::upgradePortText) +
           "\" ports, run: " + rescueCommand(command, product);
}

/** What the user reads after stopping the upload. */
juce::String howToFinishStopped(const ParsedCommand& command, const korvo::Product& product)
{
    return "The upload was stopped before the whole image was written, and the " +
           product.getName() + " is sent back to normal. " + howToFinish(command, product);
}

/** What the user reads when the output went away during the upload (on stderr, which may
    still be there), and the exit code the tool then ends with. */
int reportHangUp(const ParsedCommand& command, Interrupts::Signal signal,
                 const korvo::UpgradeSession& session, const korvo::UpgradeOutcome& outcome)
{
    juce::String text =
        signal == Interrupts::Signal::hangUp ? "the terminal hung up" : "the output was closed";
    text << " during the firmware upload";
    if (outcome.getKind() == korvo::UpgradeOutcome::Kind::stopped)
        text << ". " << howToFinishStopped(command, session.getProduct());
    else
        text << "; the upload went on to its end and the product was reset. "
             << (outcome.isUpgraded() ? outcome.getText()
                                      : "Firmware Upgrade Error: " + asSentence(outcome.getText()) +
                                            howToFinish(command, session.getProduct()));
    reportFailure(command, text);
    return Interrupts::exitCodeFor(signal);
}

/** Opens the upgrade-mode port and uploads: what the session reports, as the exit code. The
    closing reset follows as this returns. */
int uploadThrough(const ParsedCommand& command, korvo::UpgradeSession& session,
                  const juce::String& upgradePort, UploadProgress& progress,
                  InterruptPolicy& interrupts)
{
    if (interrupts.interrupted())
        return endInterrupted(session, true);
    if (auto opened = session.openUpgradePort(upgradePort); opened.failed())
        return reportFailure(command, asSentence(opened.getErrorMessage()) +
                                          "The product stays in firmware upgrade mode: finish "
                                          "the upgrade with: " +
                                          rescueCommand(command, session.getProduct()));

    const auto outcome = [&]
    {
        const InterruptPolicy::Uploading uploading(interrupts);
        return session.upload();
    }();
    progress.finish();
    if (const auto signal = interrupts.hungUp())
        return reportHangUp(command, *signal, session, outcome);
    if (outcome.getKind() == korvo::UpgradeOutcome::Kind::stopped)
    {
        // The closing reset follows as this returns.
        reportFailure(command, howToFinishStopped(command, session.getProduct()));
        return InterruptPolicy::exitCode;
    }
    if (!outcome.isUpgraded())
        return reportFailure(command, "Firmware Upgrade Error: " + asSentence(outcome.getText()) +
                                          howToFinish(command, session.getProduct()));
    Console::out(outcome.getText() + "\n");
    return ExitCode::success;
}

/** Ends the tool for a signal that came after the upgrade-mode request and before the
    upload. The product restarts in upgrade mode all the same, so the tool waits for its
    upgrade port (as long as it waits for it after the request), for the closing reset that
    follows as this returns to send it back. When no port comes, the user is told the
    command that finishes the upgrade once the product shows it. */
int endInterruptedAfterRequest(const ParsedCommand& command, korvo::UpgradeSession& session,
                               MidiPorts::Backend& ports)
{
    Console::err("\nplim upgrade: interrupted\n");
    const bool waits = korvo::PortCensus::of(ports).countInUpgradeMode() == 0;
    if (waits)
        Console::err("plim upgrade: waiting for the product to show its \"" +
                     juce::String(korvo::PortNames::upgradePortText) +
                     "\" ports, to send it back to normal...\n");
    if (!session.awaitProductToSendBack())
        reportFailure(command,
                      Texts::upgradePortNotShown(rescueCommand(command, session.getProduct())));
    else if (waits)
        Console::err("plim upgrade: the product showed them and is sent back to normal\n");
    return InterruptPolicy::exitCode;
}

/** Upgrade mode, its port, the upload. */
int upgrade(const ParsedCommand& command, korvo::UpgradeSession& session, MidiPorts::Backend& ports,
            UploadProgress& progress, InterruptPolicy& interrupts)
{
    if (interrupts.interrupted())
        return endInterrupted(session, false);
    Console::out("Switching to firmware upgrade mode...\n");
    if (auto requested = session.requestUpgradeMode(); requested.failed())
        return reportFailure(command, requested.getErrorMessage());
    const ClosingReset closingReset{session};

    using Found = korvo::UpgradeSession::UpgradePortFound;
    const auto found = session.waitForUpgradePort();
    if (interrupts.interrupted())
        return endInterruptedAfterRequest(command, session, ports);
    switch (found)
    {
    case Found::one:
        break;
    case Found::several:
        return reportFailure(command, korvo::UpgraderTexts::severalInUpgradeMode(
                                          korvo::PortCensus::of(ports).countInUpgradeMode()));
    case Found::none:
        return reportFailure(
            command, Texts::upgradePortNotShown(rescueCommand(command, session.getProduct())));
    }
    return uploadThrough(command, session, session.getUpgradePort(), progress, interrupts);
}

/** A product already in upgrade mode: no request, straight to the upload on its port. */
int rescue(const ParsedCommand& command, MidiPorts::Backend& ports, UploadProgress& progress,
           const korvo::UpgradeSettings& settings)
{
    korvo::Product product;
    if (auto named = productFromArgument(command.get("--product"), product); named.failed())
        return reportFailure(command, named.getErrorMessage());

    InterruptPolicy interrupts(progress);
    korvo::UpgradeSession session(ports, interrupts, settings);
    if (auto started = session.startRescue(product, command.get("--port")); started.failed())
        return reportFailure(command, started.getErrorMessage());
    const auto port = session.getRescuePort();
    // Shown as every name from outside is shown: control characters escaped.
    const auto shownPort = OutsideText::printable(port);

    // The image, obtained and checked before the product is touched.
    Image image;
    const auto obtained = obtainImage(command, session, interrupts.cancelToken(), image);
    if (interrupts.interrupted())
        return endInterrupted(session, false);
    if (obtained.failed())
        return reportFailure(command, obtained.getErrorMessage());

    if (!command.has("--yes") &&
        !confirmed("Rescue the " + product.getName() + " in firmware upgrade mode on \"" +
                       shownPort + "\" with " + image.label + "?",
                   [&interrupts] { return interrupts.interrupted(); }))
        return interrupts.interrupted() ? endInterrupted(session, false)
                                        : reportFailure(command, "Firmware upgrade cancelled.");

    Console::out("Rescuing the " + product.getName() + " in firmware upgrade mode on \"" +
                 shownPort + "\" with " + image.label + " (" +
                 juce::String(session.getEngine().getImageSize()) + " bytes).\n");
    const ClosingReset closingReset{session};
    return uploadThrough(command, session, port, progress, interrupts);
}
} // namespace

int runUpgrade(const ParsedCommand& command, CommandContext& context)
{
    if (command.has("--sha256") && !korvo::Sha256::isChecksumText(command.get("--sha256")))
        return reportUsageError(command, "--sha256 must be 64 hexadecimal digits (not '" +
                                             command.get("--sha256") + "')");
    auto& ports = context.ports();
    UploadProgress progress(Console::stdoutIsTerminal());
    auto settings = context.getUpgradeSettings();
    settings.paced = korvo::pacesUploads(korvo::macMajorForThisSystem());
    if (command.has("--rescue"))
        return rescue(command, ports, progress, settings);

    const auto port = command.get("--port");
    const auto outputs = ports.getOutputNames();
    if (!outputs.contains(port))
        return reportFailure(
            command,
            withRescueHint(
                juce::Result::fail(OutsideText::printable(port) + ": device does not exist"), ports)
                .getErrorMessage());

    InterruptPolicy interrupts(progress);
    korvo::UpgradeSession session(ports, interrupts, settings);

    if (auto alone = identifyAlone(session, port, ports); alone.failed())
        return reportFailure(command, alone.getErrorMessage());

    // The image, obtained and checked before the product is touched.
    Image image;
    const auto obtained = obtainImage(command, session, interrupts.cancelToken(), image);
    if (interrupts.interrupted())
        return endInterrupted(session, false);
    if (obtained.failed())
        return reportFailure(command, obtained.getErrorMessage());

    const auto product = session.getProduct();
    if (!command.has("--yes") &&
        !confirmed("Upgrade the firmware of the " + product.getName() + " on \"" +
                       OutsideText::printable(port) + "\" with " + image.label + "?",
                   [&interrupts] { return interrupts.interrupted(); }))
        return interrupts.interrupted() ? endInterrupted(session, false)
                                        : reportFailure(command, "Firmware upgrade cancelled.");
    // Counted again just before the request: a product plugged in since the first count
    // (while the image was obtained or the question waited) could take the request, or
    // show the upgrade port that follows it.
    if (auto alone = identifyAlone(session, port, ports); alone.failed())
        return reportFailure(command, alone.getErrorMessage());

    Console::out("Upgrading the " + product.getName() + " on \"" + OutsideText::printable(port) +
                 "\" with " + image.label + " (" +
                 juce::String(session.getEngine().getImageSize()) + " bytes).\n");
    return upgrade(command, session, ports, progress, interrupts);
}
} // namespace Cli
