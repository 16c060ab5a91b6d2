// The upgrade session's steps.
#include "firmware/UpgradeSession.h"

#include "catalogue/Sha256.h"
#include "firmware/UpgradeFrames.h"
#include "firmware/UpgradeModeSignals.h"
#include "firmware/UpgraderTexts.h"

#include <juce_events/juce_events.h>

namespace korvo
{

//==============================================================================
UpgradeOutcome UpgradeOutcome::upgraded()
{
    return {Kind::upgraded, UpgraderTexts::upgraded};
}

UpgradeOutcome UpgradeOutcome::upgradedPowerCycle()
{
    return {Kind::upgradedPowerCycle, UploadTexts::powerCycle};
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
                               UpgradeSettings settingsToUse, EngineFactory factory)
    : ports(portsToUse), owner(ownerToUse), settings(settingsToUse), makeEngine(std::move(factory))
{
    if (!makeEngine)
        makeEngine = [](UploadOwner& o, int pid, int sliceMs, bool paced)
        { return std::make_unique<UploadEngine>(o, pid, sliceMs, paced); };
}

UpgradeSession::~UpgradeSession() = default;

juce::Result UpgradeSession::identify(const juce::String& portName, int fallbackPid)
{
    productPort = portName;
    product = Product::fromDeviceName(portName);
    if (!product.isUnknown())
        return juce::Result::ok();
    if (fallbackPid != Product::Unknown)
    {
        product = fallbackPid;
        return juce::Result::ok();
    }
    return juce::Result::fail(mentionsUpgradeMode(portName) ? UpgraderTexts::alreadyInUpgradeMode
                                                          : UpgraderTexts::notUpgradable);
}

void UpgradeSession::setProduct(Product productToUse)
{
    product = productToUse;
    productPort.clear();
}

juce::Result UpgradeSession::requestUpgradeMode()
{
    auto output = ports.openOutput(productPort);
    if (output == nullptr)
        return juce::Result::fail(productPort + ": could not open device");
    sendUpgradeModeRequest(*output, getPid());
    return juce::Result::ok();
}

juce::String UpgradeSession::findUpgradePort() const
{
    const auto outputs = ports.getOutputNames();
    for (const auto& name : ports.getInputNames())
        if (isUpgradeModePort(name) && outputs.contains(name))
            return name;
    return {};
}

juce::StringArray UpgradeSession::findUpgradePorts() const
{
    const auto outputs = ports.getOutputNames();
    juce::StringArray found;
    for (const auto& name : ports.getInputNames())
        if (isUpgradeModePort(name) && outputs.contains(name))
            found.addIfNotAlreadyThere(name);
    return found;
}

void UpgradeSession::beginRescue(Product productToUse)
{
    setProduct(productToUse);
    if (engine != nullptr && engine->get_pid() != getPid())
        engine.reset();
}

juce::Result UpgradeSession::startRescue(Product productToUse, const juce::String& portName)
{
    beginRescue(productToUse);
    rescuePort.clear();
    const auto found = findUpgradePorts();
    if (portName.isNotEmpty())
    {
        if (!found.contains(portName))
            return juce::Result::fail("\"" + portName + "\"" +
                                      UpgraderTexts::notUpgradeModePort);
        rescuePort = portName;
        return juce::Result::ok();
    }
    if (found.isEmpty())
        return juce::Result::fail(UpgraderTexts::noUpgradeModePort);
    if (found.size() > 1)
        return juce::Result::fail(UpgraderTexts::severalUpgradeModePorts);
    rescuePort = found[0];
    return juce::Result::ok();
}

juce::String UpgradeSession::waitForUpgradePort() const
{
    for (int waited = 0;; waited += settings.upgradePortPollMs)
    {
        if (auto name = findUpgradePort(); name.isNotEmpty())
            return name;
        if (waited >= settings.upgradePortWaitMs || owner.shouldStop())
            return {};
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating();
            mm != nullptr && mm->isThisTheMessageThread())
            mm->runDispatchLoopUntil(settings.upgradePortPollMs);
        else
            juce::Thread::sleep(settings.upgradePortPollMs);
    }
}

juce::Result UpgradeSession::openUpgradePort(const juce::String& portName)
{
    auto& uploader = getEngine();
    uploader.start(portName);
    if (!uploader.isOpen())
        return juce::Result::fail(UpgraderTexts::couldNotOpenInput + portName);
    return juce::Result::ok();
}

bool UpgradeSession::imageNameSuits(const juce::File& file)
{
    // The rule of the product the engine uploads to, which is made once: a product picked
    // after that does not change where the image goes, so it does not change the rule.
    return isValidFmwName(file.getFileNameWithoutExtension().toLowerCase().trim(),
                          static_cast<unsigned int>(getEngine().get_pid()));
}

juce::Result UpgradeSession::loadImage(const juce::File& file,
                                       const juce::String& publishedChecksum)
{
    auto& uploader = getEngine();
    const auto loaded = uploader.loadProgram(file);
    if (publishedChecksum.isEmpty() ||
        Sha256::matches(uploader.getImageData(), static_cast<std::size_t>(uploader.getImageSize()),
                        publishedChecksum))
        return loaded;
    // Whatever was read is not what its publisher meant: nothing of it may be uploaded.
    uploader.loadProgram({});
    return juce::Result::fail(UpgraderTexts::notPublishedImage);
}

UpgradeOutcome UpgradeSession::upload()
{
    auto& uploader = getEngine();
    const auto result = uploader.sendProgram();
    uploader.stop();
    if (result.wasOk())
        return UpgradeOutcome::upgraded();
    if (uploader.wasPowerCycleAsked())
        return UpgradeOutcome::upgradedPowerCycle();
    if (uploader.wasStopped())
        return UpgradeOutcome::stopped();
    return UpgradeOutcome::failed(result.getErrorMessage());
}

int UpgradeSession::sendClosingReset()
{
    return korvo::sendClosingReset(ports);
}

UploadEngine& UpgradeSession::getEngine()
{
    if (engine == nullptr)
        engine = makeEngine(owner, getPid(), settings.sliceMs, settings.paced);
    return *engine;
}

} // namespace korvo
