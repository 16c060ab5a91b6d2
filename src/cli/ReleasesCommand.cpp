// plim releases: what the firmware server offers for a product, newest first: each
// version with its release date, its notes, whether its image's checksum is published, and
// which one is the newest, as a table or as one JSON document.
#include "cli/Commands.h"

#include "base/OutsideText.h"
#include "catalogue/FirmwareCatalogue.h"
#include "catalogue/FirmwareServer.h"
#include "catalogue/FirmwareVersion.h"
#include "cli/Console.h"
#include "cli/Interrupts.h"
#include "cli/JsonText.h"
#include "firmware/PortCensus.h"

#include <algorithm>
#include <vector>

namespace Cli
{
namespace
{
/** The product --product names, else the only product of the line connected. */
juce::Result productToList(const ParsedCommand& command, CommandContext& context,
                           korvo::Product& product)
{
    // A named product settles the matter before the ports are looked at, so the releases can be
    // listed with nothing connected.
    if (command.has("--product"))
        return productFromArgument(command.get("--product"), product);

    // Holds each product number once, with its name at the same position in names. Two ports of
    // the same product therefore count as one product, while two different products make the
    // choice ambiguous and end in the last failure below.
    std::vector<int> connected;
    juce::StringArray names;
    for (const auto& port : korvo::PortCensus::of(context.ports()).products())
    {
        const int pid = korvo::Product::fromDeviceName(port);
        if (std::find(connected.begin(), connected.end(), pid) == connected.end())
        {
            connected.push_back(pid);
            names.add(korvo::Product(pid).getName());
        }
    }
    if (connected.size() == 1)
    {
        // Of the paths that read the ports, this is the only one that writes to product; the two
        // failures below leave it as the caller passed it.
        product = connected.front();
        return juce::Result::ok();
    }
    if (connected.empty())
        return juce::Result::fail(
            "No product of the maker's line is connected: name one with --product NAME");
    return juce::Result::fail("More than one product is connected (" + names.joinIntoString(", ") +
                              "): name one with --product NAME");
}

/** The catalogue's entries, newest first (of equal versions, in the server's order). */
std::vector<juce::ValueTree> newestFirst(const juce::ValueTree& catalogue)
{
    // A ValueTree is a handle to a shared node, so the vector gets its own order while the
    // catalogue keeps the server's. The copies still refer to the same nodes, which the callers'
    // comparison with the newest entry depends on.
    std::vector<juce::ValueTree> entries(catalogue.begin(), catalogue.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const juce::ValueTree& a, const juce::ValueTree& b) {
                         // The arguments are swapped to sort downwards: a goes before b when b is
                         // the older one. For versions 2 and 1 it asks whether 1 is older than 2,
                         // and 2 comes first.
                         return korvo::FirmwareVersion::isOlder(b["version"].toString(),
                                                                a["version"].toString());
                     });
    return entries;
}

juce::String table(const korvo::Product& product, const juce::ValueTree& catalogue)
{
    namespace fc = korvo::FirmwareCatalogue;
    // The index counts in the catalogue's own order, so it is resolved there and not in the sorted
    // list. An index out of range gives an invalid tree, which equals no entry, and then no line
    // is marked.
    const auto newest = catalogue.getChild(fc::newestEntry(catalogue));
    const auto entries = newestFirst(catalogue);
    // The extra 1 is for the V put before each version. With 1.10 as the longest, width is 5 and
    // the column is padded to 7, which leaves two spaces before the date.
    int width = 0;
    for (const auto& entry : entries)
        width = std::max(width, OutsideText::printable(entry["version"].toString()).length() + 1);

    juce::String text = "Firmware for the " + product.getName() + " (" +
                        juce::String(static_cast<int>(product)) + ") on " +
                        OutsideText::printable(korvo::FirmwareServer::baseUrl().value_or("")) +
                        ", newest first:\n";
    for (const auto& entry : entries)
    {
        const auto date = fc::releaseDate(entry);
        auto line =
            "  " +
            ("V" + OutsideText::printable(entry["version"].toString()))
                .paddedRight(' ', width + 2) +
            (date.isNotEmpty() ? date : juce::String("no date")).paddedRight(' ', 12) +
            (fc::publishedChecksum(entry).isNotEmpty() ? "checksum published" : "no checksum");
        // ValueTree equality compares the node, not its contents, so a second entry with the same
        // version is not marked as well.
        if (entry == newest)
            line << "  (newest)";
        text << line << "\n";
        // The notes are split into lines before each is escaped, since escaping the whole text
        // first would take in its line breaks too. The indent of width + 4 is the two leading
        // spaces plus the padded version column, so notes start under the date. Empty notes add no
        // lines.
        juce::StringArray notes;
        notes.addLines(fc::releaseNotes(entry));
        for (const auto& note : notes)
            text << juce::String().paddedRight(' ', width + 4) << OutsideText::printable(note)
                 << "\n";
    }
    return text;
}

juce::String json(const korvo::Product& product, const juce::ValueTree& catalogue)
{
    namespace fc = korvo::FirmwareCatalogue;
    const auto newest = catalogue.getChild(fc::newestEntry(catalogue));
    // Turns an empty text into an empty var, so that a missing date, notes or checksum differs
    // from a text value while its key stays in place.
    const auto orNull = [](const juce::String& text)
    { return text.isEmpty() ? juce::var() : juce::var(text); };

    juce::Array<juce::var> releases;
    for (const auto& entry : newestFirst(catalogue))
    {
        auto* release = new juce::DynamicObject();
        release->setProperty("name", entry["name"].toString());
        release->setProperty("version", entry["version"].toString());
        release->setProperty("date", orNull(fc::releaseDate(entry)));
        release->setProperty("notes", orNull(fc::releaseNotes(entry)));
        // Put in lower case so that the output has one form whichever case the server publishes.
        release->setProperty("sha256", orNull(fc::publishedChecksum(entry).toLowerCase()));
        release->setProperty("newest", entry == newest);
        releases.add(juce::var(release));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("product", product.getName());
    root->setProperty("productId", static_cast<int>(product));
    root->setProperty("server", korvo::FirmwareServer::baseUrl().value_or(""));
    root->setProperty("releases", releases);
    return toJson(juce::var(root)) + "\n";
}
} // namespace

int runReleases(const ParsedCommand& command, CommandContext& context)
{
    korvo::Product product;
    // Without a single product the command ends here, before the server is asked.
    if (auto found = productToList(command, context, product); found.failed())
        return reportFailure(command, found.getErrorMessage());

    // A signal ends the wait for the server at once; the tool then ends as the signal asks.
    Interrupts::Recording interrupts;
    juce::ValueTree catalogue("firmwares");
    korvo::FirmwareCatalogue::FetchOptions options;
    options.cancel = interrupts.cancelToken();
    const auto fetched = korvo::FirmwareCatalogue::fetch(product, catalogue, options);
    // Looked at before the fetch's own result: a signal cancels the fetch, and the exit code must
    // then be the signal's, without a failure message about the server. A signal that comes as the
    // fetch succeeds also ends the tool before the releases are printed.
    if (const auto signal = interrupts.take())
        return Interrupts::exitCodeFor(*signal);
    if (fetched.failed())
        return reportFailure(command, fetched.getErrorMessage());

    Console::out(command.get("--format") == "json" ? json(product, catalogue)
                                                   : table(product, catalogue));
    return ExitCode::success;
}
} // namespace Cli
