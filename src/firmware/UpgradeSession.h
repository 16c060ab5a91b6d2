// One firmware upgrade, from the product's own port to its closing reset: identify the
// product, ask it into upgrade mode, find the port it then shows, load and check the image,
// upload, and send every product left in upgrade mode back to normal. The wizard's steps
// and `plim upgrade` drive it and show what it reports; neither speaks to the product
// itself.
#pragma once

#include "base/MessageLoopWait.h"
#include "base/SystemSleep.h"
#include "catalogue/FirmwareDownload.h"
#include "catalogue/Product.h"
#include "firmware/UpgradeModeSignals.h"
#include "firmware/UpgradeTiming.h"
#include "firmware/UploadEngine.h"
#include "input/Network.h"
#include "midi/MidiPorts.h"

#include <functional>
#include <memory>

namespace korvo
{

/** How an upload ended. A product that asks to be switched off and on has taken the whole
    image: that is an upgrade, reported with the product's instructions. */
class UpgradeOutcome
{
public:
    enum class Kind
    {
        upgraded,
        upgradedPowerCycle,
        failed,
        /** Stopped on request (UploadEngine::requestStop) before the whole image was written. */
        stopped
    };

    /** `installed` is the sentence that names what was installed (see UpgraderTexts); it
        follows the success text. */
    static UpgradeOutcome upgraded(const juce::String& installed = {});
    static UpgradeOutcome upgradedPowerCycle(const juce::String& installed = {});
    static UpgradeOutcome failed(const juce::String& text);
    static UpgradeOutcome stopped();

    Kind getKind() const noexcept { return kind; }
    /** True for both kinds of upgrade. */
    bool isUpgraded() const noexcept
    {
        return kind == Kind::upgraded || kind == Kind::upgradedPowerCycle;
    }
    /** What to tell the user: the success text, the product's instructions or the failure. */
    const juce::String& getText() const noexcept { return text; }

private:
    UpgradeOutcome(Kind k, juce::String t) : kind(k), text(std::move(t)) {}

    Kind kind;
    juce::String text;
};

/** How the session paces and waits. The program uses the defaults; tests shorten them. */
struct UpgradeSettings
{
    /** One slice of the upload engine's waits for the product's replies. */
    int sliceMs = UploadEngine::defaultSliceMilliseconds;
    /** Whether the upload pauses 1 ms on every second message (see UploadPacing.h). */
    bool paced = true;
    /** The length of one of the pauses UpgradeTiming counts. */
    int pauseMs = UpgradeTiming::pauseMs;
    /** How the session waits that many milliseconds: the program's wait, which runs the
        message loop on the message thread and sleeps elsewhere, and lasts its time even
        when the program quits meanwhile (the product still needs it). Tests put a clock of
        their own here. */
    std::function<bool(int milliseconds)> wait = [](int milliseconds)
    {
        MessageLoopWait::waitOut(milliseconds);
        return true;
    };
    /** What keeps the computer awake while the image is uploaded (never null): the system's
        own inhibitor. Tests put one of their own here. */
    std::shared_ptr<SystemSleep::Inhibitor> sleepInhibitor = SystemSleep::forThisSystem();
};

class UpgradeSession
{
public:
    /** The session and its upload engine speak through `ports` (which must outlive it) and
        report the upload's progress to `owner`. */
    UpgradeSession(MidiPorts::Backend& ports, UploadOwner& owner, UpgradeSettings settings = {});
    ~UpgradeSession();

    //==========================================================================
    /** Recognises the product behind `portName`. Fails with the upgrader's texts for a port in
        upgrade mode or a port no product of the catalogue names; with `fallbackPid` (test
        mode) any unknown port is taken as that product instead. Fails, leaving no product
        and no port, when more than one device shows a port of that name: the request
        would reach only one of them, and nobody can tell which. */
    juce::Result identify(const juce::String& portName, int fallbackPid = Product::Unknown);
    /** After identify(): whether the product is alone, as an upgrade without a person to
        pick the port needs it. Fails when a product is in upgrade mode already or another
        product is connected (counted by ports, see PortCensus): after the request nobody
        could tell whose upgrade-mode port appears. */
    juce::Result checkAlone() const;
    /** Sets the product without ports: neither its own port nor an upgrade port is known. */
    void setProduct(Product product);
    /** Forgets the product's port and the upgrade port; the product stays. */
    void forgetPorts();

    Product getProduct() const { return product; }
    int getPid() const { return static_cast<int>(product); }
    const juce::String& getProductPort() const { return productPort; }

    //==========================================================================
    /** Before the product's port is picked (the wizard's Connect): a product that has just
        been plugged in may take a moment to show its ports. Looks up to
        UpgradeTiming::portLooks times for one that can be spoken to
        (PortCensus::productReachable()); after each look that finds none, pauses
        UpgradeTiming::pausesBetweenLooks and then calls `waited` with the number of looks
        so far. True as soon as a look finds one. */
    bool waitForReachableProduct(const std::function<void(int looks)>& waited);

    /** Waits `count` of the pauses UpgradeTiming counts, through the settings' wait: on the
        message thread the message loop runs meanwhile, so windows are drawn and the
        product's replies are read. The wizard pauses between its steps with it. */
    void pause(int count) const { pause(count, Stop::never); }

    //==========================================================================
    /** Counts again, now, the devices that show the product's port: fails with identify()'s
        text when more than one does (one plugged in since the product was identified). */
    juce::Result checkPortShownOnce() const;
    /** Sends the upgrade-mode request on the product's port, once checkPortShownOnce() allows
        it. Fails, having sent nothing, when it does not or when the port cannot be opened. */
    juce::Result requestUpgradeMode();
    /** Whether the upgrade-mode request went out and no upload has run since: the product
        is in upgrade mode or on its way there, and only a closing reset sends it back. */
    bool isAwaitingUpload() const { return awaitingUpload; }

    /** What waitForUpgradePort() found. */
    enum class UpgradePortFound
    {
        /** One product in upgrade mode: getUpgradePort() is its port. */
        one,
        /** No product showed an upgrade port in time. */
        none,
        /** More than one product is in upgrade mode: the port cannot be told. */
        several
    };

    /** After requestUpgradeMode(), as the wizard gives the product time: pauses as its Erase
        does after the request, looks for the port of a product in upgrade mode as its
        Connect waits for ports, and once the port is there pauses as its Activate does
        before the port is used. The port must still be the only one after that pause. */
    UpgradePortFound waitForUpgradePort();
    /** The upgrade port: the one waitForUpgradePort() found, then the one openUpgradePort()
        opened; empty when there is none. */
    const juce::String& getUpgradePort() const { return upgradePort; }

    /** For an upgrade that ends after the request and before the upload (interrupted,
        closed): the product restarts in upgrade mode whatever is done now, and the closing
        reset reaches it only once its upgrade port is there. Unless a product in upgrade
        mode is there already, waits for one as waitForUpgradePort() does, the whole of that
        wait: the owner's stop requests do not cut it short. True when one is there for the
        closing reset; false when none showed its port in time (it may still show it later,
        and then only a rescue brings it back). True at once when no request awaits its
        upload (isAwaitingUpload()); afterwards none does. */
    bool awaitProductToSendBack();

    /** How many products show their upgrade ports now, counted as PortCensus counts them:
        the wizard's Connect offers the rescue of the one there is. */
    int productsInUpgradeMode() const;

    /** Sets the product of a rescue (the wizard, whose user then picks the port): an upload
        engine made for another product is let go, so the image rules and the upload are
        the rescued product's. */
    void beginRescue(Product product);

    /** The rescue of a product an upgrade left in upgrade mode (it shows only its upgrade
        ports): no request is sent. Sets the product and picks the port the upload will
        use: `portName` when given (it must be such a port, shown by one device only), else
        the port of the only product in upgrade mode there is.
        Then loadImage(), openUpgradePort(getRescuePort()) and upload() as for an upgrade.
        Fails with what to tell the user, before anything is sent. */
    juce::Result startRescue(Product product, const juce::String& portName = {});
    /** The port startRescue() picked. */
    const juce::String& getRescuePort() const { return rescuePort; }

    /** Opens `portName` for the upload (the engine is made for the product if needed) and
        keeps it as the upgrade port. Fails before opening it when more than one device
        shows a port of that name. */
    juce::Result openUpgradePort(const juce::String& portName);

    //==========================================================================
    /** Whether a firmware file's name suits the product the upload engine is made for (the
        name without its extension, in any letter case). */
    bool imageNameSuits(const juce::File& file);
    /** Loads an image into the engine and checks its size; the failure text is the one the
        upload would give. With a `publishedChecksum` (SHA-256, 64 hexadecimal digits) the
        bytes loaded must have it, or the image is let go again and the failure says it is
        not the published one. The success of the upload names the file. */
    juce::Result loadImage(const juce::File& file, const juce::String& publishedChecksum = {});

    //==========================================================================
    /** Asks the firmware server which images it offers for the product (the catalogue
        fetch with its texts on failure; `catalogue` then has no entries). */
    juce::Result fetchServerImages(juce::ValueTree& catalogue,
                                   const Network::CancelToken& cancel = {}) const;
    /** The entry of a fetched catalogue to install: the one of `version` (as written, else
        the first of the same version written otherwise, e.g. "V1.10" for "1.10"), without
        one the newest (the highest version, whatever its place in the list, as the version
        picker preselects it); -1 when no entry has `version`. */
    static int pickServerImage(const juce::ValueTree& catalogue, const juce::String& version = {});

    /** How loadServerImage() ended. */
    enum class ServerImageStep
    {
        /** Downloaded, loaded and checked against the published checksum. */
        loaded,
        /** The download failed; the result says why. */
        downloadFailed,
        /** Cancelled during the download: nothing was loaded. */
        cancelled,
        /** Downloaded but refused by loadImage(); the result says why. */
        loadFailed
    };
    struct ServerImageLoad
    {
        ServerImageStep step;
        juce::Result result;
    };
    /** Downloads entry `index` of `catalogue` into `into` and loads it as loadImage() does,
        checked against the checksum the entry publishes. The success of the upload then
        names the entry's version. */
    ServerImageLoad loadServerImage(const juce::ValueTree& catalogue, int index,
                                    ScopedTempFile& into, const Network::CancelToken& cancel = {});

    /** Uploads the loaded image through the port opened last, then closes it. The computer
        is kept from sleeping for as long as this runs; when that cannot be had the owner is
        told (UploadOwner::showSleepWarning) and the upload goes on. */
    UpgradeOutcome upload();

    /** Sends the reset frame to every output port of a product in upgrade mode (each port of
        the list, also when several carry the same name). Returns how many received it. */
    int sendClosingReset();

    /** The upload engine, made for the current product on first use. */
    UploadEngine& getEngine();
    /** The engine if one was made. */
    UploadEngine* findEngine() const { return engine.get(); }

private:
    MidiPorts::Backend& ports;
    UploadOwner& owner;
    const UpgradeSettings settings;

    Product product;
    juce::String productPort;
    juce::String upgradePort;
    juce::String rescuePort;
    /** The sentence that names the image loaded, for the upload's success. */
    juce::String installedText;
    std::unique_ptr<UploadEngine> engine;
    bool awaitingUpload = false;

    /** Whether the owner's stop requests end a wait. */
    enum class Stop
    {
        onRequest,
        never
    };
    /** waitForUpgradePort()'s wait. */
    UpgradePortFound lookForUpgradePort(Stop stop);
    /** Sleeps `count` pauses of the settings' length. */
    void pause(int count, Stop stop) const;
    /** Asks the system to stay awake for the upload; tells the owner when it cannot. */
    std::unique_ptr<SystemSleep::Hold> keepAwake();

    JUCE_DECLARE_NON_COPYABLE(UpgradeSession)
};

} // namespace korvo
