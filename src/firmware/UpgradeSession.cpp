// The upgrade session's steps.
#include "firmware/UpgradeSession.h"

#include "base/OutsideText.h"
#include "base/ProgramInfo.h"
#include "catalogue/FirmwareCatalogue.h"
#include "catalogue/FirmwareVersion.h"
#include "catalogue/PortNames.h"
#include "catalogue/Sha256.h"
#include "firmware/PortCensus.h"
#include "firmware/UpgradeFrames.h"
#include "firmware/UpgradeModeSignals.h"
#include "firmware/UpgraderTexts.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace korvo
{

//==============================================================================
UpgradeOutcome UpgradeOutcome::upgraded(const juce::String& installed)
{
    // The separating space is added only with a sentence to follow, so the success text stands
    // alone without a trailing blank.
    return {Kind::upgraded, juce::String(UpgraderTexts::upgraded) +
                                (installed.isEmpty() ? juce::String() : " " + installed)};
}

UpgradeOutcome UpgradeOutcome::upgradedPowerCycle(const juce::String& installed)
{
    // The product's instructions end without a full stop: what was installed follows on a
    // line of its own.
    return {Kind::upgradedPowerCycle,
            juce::String(UploadTexts::powerCycle) +
                (installed.isEmpty() ? juce::String() : "\n" + installed)};
}

UpgradeOutcome UpgradeOutcome::failed(const juce::String& text)
{
    return {Kind::failed, text};
}

UpgradeOutcome UpgradeOutcome::stopped()
{
    return {Kind::stopped, UploadTexts::stopped};
}

//==============================================================================
UpgradeSession::UpgradeSession(MidiPorts::Backend& portsToUse, UploadOwner& ownerToUse,
                               UpgradeSettings settingsToUse)
    : ports(portsToUse), owner(ownerToUse), settings(settingsToUse)
{
}

// The session sends no reset of its own here: a caller that leaves a product in upgrade mode must
// call sendClosingReset() before letting the session go.
UpgradeSession::~UpgradeSession() = default;

namespace
{
/** The rule of every port an upgrade speaks through: one device only may show it, since a
    message sent there reaches only one of them and nobody can tell which. */
juce::Result shownByOneDevice(MidiPorts::Backend& ports, const juce::String& portName)
{
    // The ports are counted anew on each call, so a device plugged in since the last check is
    // noticed. A count of 0 passes as well: this does not prove that the port exists.
    if (const int devices = PortCensus::of(ports).devicesShowing(portName); devices > 1)
        return juce::Result::fail(UpgraderTexts::severalDevicesShowing(devices, portName));
    return juce::Result::ok();
}
} // namespace

juce::Result UpgradeSession::identify(const juce::String& portName, int fallbackPid)
{
    // Stored before the name is recognised, so after a failure for an unknown product the port
    // name is still kept; the failure for several devices further down clears both.
    productPort = portName;
    product = Product::fromDeviceName(portName);
    if (product.isUnknown())
    {
        // Product::Unknown, the parameter's default, stands for "no fallback". A fallback applies
        // just to names the catalogue does not recognise and does not override a recognised
        // product.
        if (fallbackPid == Product::Unknown)
            return juce::Result::fail(PortNames::mentionsUpgradeMode(portName)
                                          ? UpgraderTexts::alreadyInUpgradeMode
                                          : UpgraderTexts::notUpgradable);
        product = fallbackPid;
    }
    if (auto alone = shownByOneDevice(ports, portName); alone.failed())
    {
        // Both are undone, so that a later requestUpgradeMode() finds no port and sends nothing.
        product = Product::Unknown;
        productPort.clear();
        return alone;
    }
    return juce::Result::ok();
}

juce::Result UpgradeSession::checkAlone() const
{
    const auto census = PortCensus::of(ports);
    // Looked at before the products are counted, so a port in upgrade mode is reported as such
    // even when several products are connected too.
    for (const auto& name : ports.getOutputNames())
        if (PortNames::mentionsUpgradeMode(name))
            return juce::Result::fail(UpgraderTexts::alreadyInUpgradeMode);
    // No product at all passes: this tells whether there are too many, not whether there is one.
    if (const auto products = census.products(); products.size() > 1)
        return juce::Result::fail(UpgraderTexts::severalProducts(products));
    return juce::Result::ok();
}

void UpgradeSession::setProduct(Product productToUse)
{
    // An engine already made stays as it is, with the identifier it was made for; beginRescue() is
    // the way to change products and drop it.
    product = productToUse;
    forgetPorts();
}

void UpgradeSession::forgetPorts()
{
    // The rescue port is not touched here; startRescue() clears that one itself.
    productPort.clear();
    upgradePort.clear();
}

bool UpgradeSession::waitForReachableProduct(const std::function<void(int looks)>& waited)
{
    for (int look = 1; look <= UpgradeTiming::portLooks; ++look)
    {
        if (PortCensus::of(ports).productReachable())
            return true;
        // Follows every look that finds nothing, the last one too, so a full failure takes
        // portLooks looks and as many pauses. The owner's stop requests do not shorten it.
        pause(UpgradeTiming::pausesBetweenLooks, Stop::never);
        // Must hold a callable function: calling an empty std::function throws
        // std::bad_function_call.
        waited(look);
    }
    return false;
}

juce::Result UpgradeSession::checkPortShownOnce() const
{
    return shownByOneDevice(ports, productPort);
}

juce::Result UpgradeSession::requestUpgradeMode()
{
    // Checked again at the last moment, because identify() may have run long before and a second
    // device with the same port name may have appeared since.
    if (auto alone = checkPortShownOnce(); alone.failed())
        return alone;
    if (productPort.isEmpty())
        return juce::Result::fail("No device selected");
    // Tells a port that has gone from one that is there but cannot be opened, which gets its own
    // text below.
    if (!ports.getOutputNames().contains(productPort))
        return juce::Result::fail(productPort + ": device does not exist");
    auto output = ports.openOutput(productPort);
    if (output == nullptr)
        return juce::Result::fail(MidiPorts::couldNotOpen(productPort));
    sendUpgradeModeRequest(*output, getPid());
    // Set once the request is out, so the failures above leave it as it was.
    // awaitProductToSendBack() relies on it to know that a product may still be restarting.
    awaitingUpload = true;
    return juce::Result::ok();
}

int UpgradeSession::productsInUpgradeMode() const
{
    return PortCensus::of(ports).countInUpgradeMode();
}

void UpgradeSession::beginRescue(Product productToUse)
{
    setProduct(productToUse);
    // An engine keeps the identifier it was made with. One for the same product is kept; for
    // another, getEngine() makes a new one on its next call.
    if (engine != nullptr && engine->getPid() != getPid())
        engine.reset();
}

juce::Result UpgradeSession::startRescue(Product productToUse, const juce::String& portName)
{
    beginRescue(productToUse);
    // Cleared before the checks, so a failed start cannot leave the port of an earlier rescue
    // behind. The product, in contrast, is already changed when this fails.
    rescuePort.clear();
    const auto census = PortCensus::of(ports);
    if (portName.isNotEmpty())
    {
        if (!census.upgradePorts().contains(portName))
            return juce::Result::fail("\"" + portName + "\"" +
                                      UpgraderTexts::notUpgradeModePort);
        if (auto alone = shownByOneDevice(ports, portName); alone.failed())
            return alone;
        rescuePort = portName;
        return juce::Result::ok();
    }
    const int inUpgradeMode = census.countInUpgradeMode();
    if (inUpgradeMode == 0)
        return juce::Result::fail(UpgraderTexts::noUpgradeModePort);
    if (inUpgradeMode > 1)
        return juce::Result::fail(UpgraderTexts::severalInUpgradeMode(inUpgradeMode));
    // The two checks above leave exactly one product in upgrade mode, so there is no choice to
    // make; its first port is used.
    rescuePort = census.upgradePorts()[0];
    return juce::Result::ok();
}

UpgradeSession::UpgradePortFound UpgradeSession::waitForUpgradePort()
{
    return lookForUpgradePort(Stop::onRequest);
}

bool UpgradeSession::awaitProductToSendBack()
{
    // Reads and clears the flag in one step, so a second call returns at once, whatever the first
    // one found.
    if (!std::exchange(awaitingUpload, false))
        return true;
    // More than one is fine here, unlike for an upload: the closing reset goes to every upgrade
    // port.
    if (PortCensus::of(ports).countInUpgradeMode() > 0)
        return true;
    // For the same reason `several` counts as success.
    return lookForUpgradePort(Stop::never) != UpgradePortFound::none;
}

UpgradeSession::UpgradePortFound UpgradeSession::lookForUpgradePort(Stop stop)
{
    // Cleared first, so that `none` and `several` leave no port from an earlier search.
    upgradePort.clear();
    pause(UpgradeTiming::pausesAfterRequest, stop);
    for (int look = 0;; ++look)
    {
        // A stop gives the same answer as a timeout; a caller that must tell them apart has to ask
        // the owner.
        if (stop == Stop::onRequest && owner.shouldStop())
            return UpgradePortFound::none;
        const int found = PortCensus::of(ports).countInUpgradeMode();
        if (found > 1)
            return UpgradePortFound::several;
        if (found == 1)
        {
            // Used no sooner than the wizard's Activate would use it, and only if it is
            // still the one port of the one product in upgrade mode.
            pause(UpgradeTiming::pausesBeforeUpgradePort, stop);
            // Counted again because the pause gives ports time to come and go. If the port has
            // vanished, neither test holds and the search goes on with the looks that are left.
            const auto census = PortCensus::of(ports);
            if (census.countInUpgradeMode() > 1)
                return UpgradePortFound::several;
            if (census.countInUpgradeMode() == 1)
            {
                upgradePort = census.upgradePorts()[0];
                return UpgradePortFound::one;
            }
        }
        // Tested after the look, so there is one look more than there are pauses between them:
        // with portLooks at 3, looks 0 to 3 and three pauses.
        if (look >= UpgradeTiming::portLooks)
            return UpgradePortFound::none;
        pause(UpgradeTiming::pausesBetweenLooks, stop);
    }
}

// Waits count times pauseMs milliseconds in all; a count of 0 returns at once. The bool the
// settings' wait returns is not used.
void UpgradeSession::pause(int count, Stop stop) const
{
    // One pause at a time, so that a stop request ends the wait within a pause.
    for (int i = 0; i < count && (stop == Stop::never || !owner.shouldStop()); ++i)
        settings.wait(settings.pauseMs);
}

juce::Result UpgradeSession::openUpgradePort(const juce::String& portName)
{
    if (auto alone = shownByOneDevice(ports, portName); alone.failed())
        return alone;
    auto& uploader = getEngine();
    uploader.start(portName);
    // Whether the start worked is read from the engine's state. On failure upgradePort keeps its
    // former value.
    if (!uploader.isOpen())
        return juce::Result::fail(UpgraderTexts::couldNotOpenUpgradePort(portName));
    upgradePort = portName;
    return juce::Result::ok();
}

// Makes the engine on first use and so settles its product: call it once the product is known.
bool UpgradeSession::imageNameSuits(const juce::File& file)
{
    // The rule of the product the engine uploads to, which is made once: a product picked
    // after that does not change where the image goes, so it does not change the rule.
    return firmwareNameSuits(file.getFileNameWithoutExtension().toLowerCase().trim(),
                             static_cast<unsigned int>(getEngine().getPid()));
}

juce::Result UpgradeSession::loadImage(const juce::File& file,
                                       const juce::String& publishedChecksum)
{
    auto& uploader = getEngine();
    // Emptied before loading, so that upload() cannot name an earlier image after this one is
    // refused.
    installedText.clear();
    const auto loaded = uploader.loadImage(file);
    // Without a checksum the engine's own result decides. With one, the bytes the engine holds are
    // compared even if loading failed, so a file that fails both is reported as not the published
    // image rather than with the engine's text.
    if (publishedChecksum.isEmpty() ||
        Sha256::matches(uploader.getImageData(), static_cast<std::size_t>(uploader.getImageSize()),
                        publishedChecksum))
    {
        if (loaded.wasOk())
            installedText =
                UpgraderTexts::installedFile(OutsideText::printable(file.getFileName()));
        return loaded;
    }
    // Whatever was read is not what its publisher meant: nothing of it may be uploaded.
    uploader.loadImage({});
    return juce::Result::fail(UpgraderTexts::notPublishedImage);
}

juce::Result UpgradeSession::fetchServerImages(juce::ValueTree& catalogue,
                                               const Network::CancelToken& cancel) const
{
    FirmwareCatalogue::FetchOptions options;
    options.cancel = cancel;
    return FirmwareCatalogue::fetch(getPid(), catalogue, options);
}

int UpgradeSession::pickServerImage(const juce::ValueTree& catalogue, const juce::String& version)
{
    if (version.isEmpty())
        return FirmwareCatalogue::newestEntry(catalogue);
    // A full pass for the exact spelling comes first: with "V1.10" listed before "1.10", asking
    // for "1.10" still picks the second. Among equal entries the first wins.
    for (int i = 0; i < catalogue.getNumChildren(); ++i)
        if (catalogue.getChild(i)["version"].toString() == version)
            return i;
    // Written otherwise ("V1.10", "1.10.0"), the same version.
    for (int i = 0; i < catalogue.getNumChildren(); ++i)
        if (FirmwareVersion::compare(catalogue.getChild(i)["version"].toString(), version) == 0)
            return i;
    // Callers must test for this before passing the index to loadServerImage().
    return -1;
}

UpgradeSession::ServerImageLoad UpgradeSession::loadServerImage(const juce::ValueTree& catalogue,
                                                                int index, ScopedTempFile& into,
                                                                const Network::CancelToken& cancel)
{
    const auto downloaded = FirmwareDownload::download(
        FirmwareCatalogue::downloadUrl(catalogue, index), into, {}, cancel);
    // Asked before the download's own result, so a cancel is reported as one whether the download
    // failed or had just finished.
    if (cancel.isCancelled())
        return {ServerImageStep::cancelled, juce::Result::fail("cancelled")};
    if (downloaded.failed())
        return {ServerImageStep::downloadFailed, downloaded};
    // The server's image is checked as a file from the disk is, and it must be the image
    // the catalogue publishes (not a download cut short).
    const auto entry = catalogue.getChild(index);
    const auto loaded = loadImage(into.getFile(), FirmwareCatalogue::publishedChecksum(entry));
    // Replaces the text loadImage() has just set, which names the temporary file.
    if (loaded.wasOk())
        installedText =
            UpgraderTexts::installedVersion(OutsideText::printable(entry["version"].toString()));
    return {loaded.wasOk() ? ServerImageStep::loaded : ServerImageStep::loadFailed, loaded};
}

// The caller must keep the result in a named variable: a discarded one would end the hold before
// the upload starts. It may be null, in which case the owner has been warned.
std::unique_ptr<SystemSleep::Hold> UpgradeSession::keepAwake()
{
    auto held = settings.sleepInhibitor->hold(AppInfo::name,
                                              "Uploading firmware to the " + product.getName());
    if (held.hold == nullptr)
        owner.showSleepWarning(UpgraderTexts::maySleep(held.whyNot));
    // The move is needed because this is a member of a local object, which a return does not move
    // by itself.
    return std::move(held.hold);
}

UpgradeOutcome UpgradeSession::upload()
{
    // From here the upload's end, or the closing reset after it, sends the product back.
    awaitingUpload = false;
    auto& uploader = getEngine();
    // Held until this returns, whatever the outcome.
    const auto awake = keepAwake();
    const auto sent = uploader.sendImage();
    // Comes before the outcome is looked at, so the port is closed after a failure or a stop too.
    uploader.stop();
    switch (sent.kind)
    {
    case UploadOutcome::Kind::written:
        return UpgradeOutcome::upgraded(installedText);
    case UploadOutcome::Kind::writtenPowerCycle:
        return UpgradeOutcome::upgradedPowerCycle(installedText);
    case UploadOutcome::Kind::stopped:
        return UpgradeOutcome::stopped();
    case UploadOutcome::Kind::failed:
        break;
    }
    return UpgradeOutcome::failed(sent.text);
}

int UpgradeSession::sendClosingReset()
{
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // arguments, and hides the free function.
    return korvo::sendClosingReset(ports);
}

UploadEngine& UpgradeSession::getEngine()
{
    // Identifier, slice length and pacing are fixed when the engine is made; a later setProduct()
    // does not reach it.
    if (engine == nullptr)
        engine = std::make_unique<UploadEngine>(ports, owner, getPid(), settings.sliceMs,
                                                settings.paced);
    return *engine;
}

} // namespace korvo
