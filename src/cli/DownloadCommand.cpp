// plim download: one firmware image from the server, checked as the upgrade checks it and
// saved, for a computer without a network; then the plim upgrade line that installs it
// there, with the image's checksum, so that a file damaged on the way is refused.
#include "cli/Commands.h"

#include "base/OutputFile.h"
#include "base/OutsideText.h"
#include "catalogue/FirmwareCatalogue.h"
#include "catalogue/FirmwareDownload.h"
#include "catalogue/FirmwareVersion.h"
#include "catalogue/Sha256.h"
#include "cli/Console.h"
#include "cli/Interrupts.h"
#include "firmware/UpgradeSession.h"
#include "firmware/UpgraderTexts.h"
#include "firmware/UploadEngine.h"
#include "input/InputFile.h"

#include <optional>

namespace Cli
{
namespace
{
inline constexpr const char* notPublished =
    "This is not the published firmware image: its SHA-256 checksum differs from the one "
    "published for it (a download cut short, or a changed file). It was not saved.";

/** Whether plim upgrade --file takes an image of this name for the product. */
bool nameSuits(const juce::File& file, const korvo::Product& product)
{
    return korvo::firmwareNameSuits(file.getFileNameWithoutExtension().toLowerCase().trim(),
                                    static_cast<unsigned int>(static_cast<int>(product)));
}

/** A name plim upgrade --file takes for the product's images, with the extension of
    `file` (.bin without one), to show the user; empty when the product's name is not one. */
juce::String exampleName(const juce::File& file, const korvo::Product& product)
{
    const auto stem = product.getName().toLowerCase().replaceCharacter(' ', '_');
    const auto extension =
        file.getFileExtension().isNotEmpty() ? file.getFileExtension() : juce::String(".bin");
    return korvo::firmwareNameSuits(stem, static_cast<unsigned int>(static_cast<int>(product)))
               ? stem + extension
               : juce::String();
}

/** The version a file's name gives, as in "quilla_3_mini_v1.20.bin": the digits and dots
    after the last "v" that starts a word; empty when the name gives none. */
juce::String versionNamedIn(const juce::String& fileName)
{
    for (int i = fileName.length() - 2; i >= 0; --i)
    {
        const auto c = fileName[i];
        const bool startsWord = i == 0 || !juce::CharacterFunctions::isLetter(fileName[i - 1]);
        if ((c == 'v' || c == 'V') && startsWord &&
            juce::CharacterFunctions::isDigit(fileName[i + 1]))
            return fileName.substring(i + 1)
                .initialSectionContainingOnly("0123456789.")
                .trimCharactersAtEnd(".");
    }
    return {};
}

/** The image, downloaded and checked: a size the upgrade takes and, when the entry
    publishes one, its checksum. */
juce::Result downloadChecked(const juce::ValueTree& catalogue, int index,
                             const korvo::Network::CancelToken& cancel, juce::MemoryBlock& image)
{
    korvo::ScopedTempFile file;
    if (auto downloaded = korvo::FirmwareDownload::download(
            korvo::FirmwareCatalogue::downloadUrl(catalogue, index), file, {}, cancel);
        downloaded.failed())
        return downloaded;

    const auto largest = static_cast<juce::int64>(korvo::UploadEngine::largestImage);
    const auto smallest = static_cast<size_t>(korvo::UploadEngine::smallestImage);
    if (InputFile::read(file.getFile(), largest, image) != InputFile::Outcome::ok ||
        image.getSize() < smallest)
        return juce::Result::fail("The server's image is not one the product takes (an image "
                                  "has " +
                                  juce::String(smallest) + " to " + juce::String(largest) +
                                  " bytes). It was not saved.");
    const auto published = korvo::FirmwareCatalogue::publishedChecksum(catalogue.getChild(index));
    if (published.isNotEmpty() &&
        !korvo::Sha256::matches(image.getData(), image.getSize(), published))
        return juce::Result::fail(notPublished);
    return juce::Result::ok();
}
} // namespace

int runDownload(const ParsedCommand& command, CommandContext&)
{
    korvo::Product product;
    if (auto named = productFromArgument(command.get("--product"), product); named.failed())
        return reportFailure(command, named.getErrorMessage());

    const auto path = command.get("--output");
    const auto output = fileFromArgument(path);
    const auto shownPath = OutsideText::printable(path);
    if (output.exists() && !command.has("--force"))
        return reportFailure(command, shownPath + " exists (use --force to replace it)");
    if (const auto example = exampleName(output, product); !nameSuits(output, product))
        return reportFailure(command,
                             OutsideText::printable(output.getFileName()) +
                                 ": plim upgrade --file refuses an image of this name "
                                 "for the " +
                                 product.getName() + " (\"" + korvo::UpgraderTexts::wrongImage +
                                 "\"): name the file as the maker names the product's "
                                 "images" +
                                 (example.isNotEmpty() ? ", such as " + example : juce::String()));

    // A signal ends the server's answers at once; the temporary file goes, and the tool ends
    // as the signal asks.
    Interrupts::Recording interrupts;
    const auto interrupted = [&interrupts]() -> std::optional<int>
    {
        if (const auto signal = interrupts.take())
            return Interrupts::exitCodeFor(*signal);
        return std::nullopt;
    };

    juce::ValueTree catalogue("firmwares");
    korvo::FirmwareCatalogue::FetchOptions options;
    options.cancel = interrupts.cancelToken();
    const auto fetched = korvo::FirmwareCatalogue::fetch(product, catalogue, options);
    if (const auto code = interrupted())
        return *code;
    if (fetched.failed())
        return reportFailure(command, fetched.getErrorMessage());

    const auto version = command.get("--firmware-version");
    const int index = korvo::UpgradeSession::pickServerImage(catalogue, version);
    if (index < 0)
        return reportFailure(command, noSuchVersion(product, version, catalogue));
    const auto entry = catalogue.getChild(index);
    // A file named for one version that holds another would be installed by its name's
    // word on the other computer.
    if (const auto named = versionNamedIn(output.getFileName());
        named.isNotEmpty() &&
        korvo::FirmwareVersion::compare(named, entry["version"].toString()) != 0)
        return reportFailure(command, OutsideText::printable(output.getFileName()) +
                                          " names version " + OutsideText::printable(named) +
                                          ", but the image is version " +
                                          OutsideText::printable(entry["version"].toString()) +
                                          ": name the file for the version it holds, or choose "
                                          "--firmware-version " +
                                          OutsideText::printable(named));
    const auto label =
        OutsideText::printable(entry["name"].toString() + " V" + entry["version"].toString());
    Console::out("Downloading " + label +
                 (korvo::FirmwareCatalogue::isOlderThanNewest(catalogue, index)
                      ? juce::String(" (an older version)")
                      : juce::String(", the newest version the server offers")) +
                 "...\n");

    juce::MemoryBlock image;
    const auto downloaded = downloadChecked(catalogue, index, interrupts.cancelToken(), image);
    if (const auto code = interrupted())
        return *code;
    if (downloaded.failed())
        return reportFailure(command, downloaded.getErrorMessage());

    const auto written = OutputFile::replace(output, image.getData(), image.getSize());
    if (!written.wasOk())
        reportFailure(command,
                      "Could not save the firmware image: " + shownPath + ": " + written.reason());
    else
    {
        const bool published = korvo::FirmwareCatalogue::publishedChecksum(entry).isNotEmpty();
        const auto checksum = korvo::Sha256::hexOf(image.getData(), image.getSize());
        Console::out("Saved " + label + " (" + juce::String(image.getSize()) + " bytes) to " +
                     shownPath +
                     (published ? ", checked against the published SHA-256 checksum"
                                : "; the server publishes no checksum for it") +
                     ".\nTo install it on a computer without a network, copy the file there and "
                     "run:\n  plim upgrade --port \"" +
                     product.getName() + "\" --file \"" + shownPath + "\" --sha256 " + checksum +
                     "\n(--port: the product's port as plim ports shows it there.)\n");
    }
    if (const auto code = interrupted())
        return *code;
    return written.wasOk() ? ExitCode::success : ExitCode::failure;
}
} // namespace Cli
