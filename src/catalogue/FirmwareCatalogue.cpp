// Fetching, converting and filtering the firmware catalogue; download addresses.
#include "catalogue/FirmwareCatalogue.h"

#include "catalogue/FirmwareServer.h"
#include "catalogue/FirmwareVersion.h"
#include "catalogue/Product.h"
#include "catalogue/Sha256.h"
#include "input/Network.h"

#include <vector>

namespace korvo
{
namespace FirmwareCatalogue
{

juce::String fileFor(int pid)
{
    return (pid == Product::TarnProX || pid == Product::TarnProXS) ? "firmware-special.xml"
                                                                   : "firmware.xml";
}

// Calls itself for each child element, so the tree comes out as deep as the document. Attribute
// values stay text here; a number such as "pid" is only read as one where it is compared.
juce::ValueTree toValueTree(const juce::XmlElement& element)
{
    juce::ValueTree tree(element.getTagName());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        tree.setProperty(element.getAttributeName(i), element.getAttributeValue(i), nullptr);
    // A text element has no tag name, and a tree needs one as its type.
    for (const auto* child : element.getChildIterator())
        if (!child->isTextElement())
            tree.appendChild(toValueTree(*child), nullptr);
    return tree;
}

int keepEntriesFor(juce::ValueTree& catalogue, int pid)
{
    // Rebuilt rather than removed one by one: a large catalogue of foreign entries
    // would otherwise cost a search per removal.
    std::vector<juce::ValueTree> kept;
    // Each copy refers to the same entry, not a duplicate of it, so the vector keeps the entries
    // alive once the catalogue lets them go.
    for (const auto& entry : catalogue)
        if (static_cast<int>(entry.getProperty("pid")) == pid)
            kept.push_back(entry);
    // Must come before the appending: an entry can have one parent only, so it has to leave the
    // catalogue before it is added again.
    catalogue.removeAllChildren(nullptr);
    for (const auto& entry : kept)
        catalogue.appendChild(entry, nullptr);
    return static_cast<int>(kept.size());
}

bool isOffered(const juce::ValueTree& entry)
{
    if (entry.getProperty("fw").toString().trim().isEmpty())
        return false;
    // Asks hasProperty first because a missing checksum is accepted while one that is present but
    // empty is not.
    if (entry.hasProperty("sha256") && !Sha256::isChecksumText(publishedChecksum(entry)))
        return false;
    // The same rule as for the checksum: no "date" passes, but date="" fails on its length.
    return !entry.hasProperty("date") || isReleaseDate(releaseDate(entry));
}

bool isReleaseDate(const juce::String& text)
{
    // The length is tested first, so every index and substring below lies inside the text.
    if (text.length() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // getIntValue skips leading blanks, so without this test "2024- 2-01" would pass as February.
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!juce::CharacterFunctions::isDigit(text[i]))
            return false;
    const int year = text.substring(0, 4).getIntValue();
    const int month = text.substring(5, 7).getIntValue();
    const int day = text.substring(8, 10).getIntValue();
    // Has to precede the table lookup below, which uses month - 1 as its index.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    // By this rule 2000 and 2024 are leap years, 1900 and 2023 are not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int daysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // For "2024-02-29" the limit is 28 + 1 = 29 and the day passes; for "2023-02-29" it stays 28
    // and the day fails.
    return day <= daysIn[month - 1] + (month == 2 && leap ? 1 : 0);
}

int keepOfferedEntries(juce::ValueTree& catalogue)
{
    // Runs from the last entry to the first, so a removal shifts only entries already looked at.
    // With three entries it visits 2, 1, 0; with none the body never runs.
    for (int i = catalogue.getNumChildren(); --i >= 0;)
        if (!isOffered(catalogue.getChild(i)))
            catalogue.removeChild(i, nullptr);
    return catalogue.getNumChildren();
}

juce::String publishedChecksum(const juce::ValueTree& entry)
{
    return entry.getProperty("sha256").toString();
}

juce::String releaseDate(const juce::ValueTree& entry)
{
    return entry.getProperty("date").toString();
}

juce::String releaseNotes(const juce::ValueTree& entry)
{
    return entry.getProperty("notes").toString().trim();
}

int newestEntry(const juce::ValueTree& catalogue)
{
    int newest = -1;
    // The first entry is taken unseen, then replaced only by a strictly newer one, which is why
    // the first of equal versions wins.
    for (int i = 0; i < catalogue.getNumChildren(); ++i)
        if (newest < 0 || FirmwareVersion::isOlder(catalogue.getChild(newest)["version"].toString(),
                                                   catalogue.getChild(i)["version"].toString()))
            newest = i;
    return newest;
}

bool isOlderThanNewest(const juce::ValueTree& catalogue, int index)
{
    const int newest = newestEntry(catalogue);
    // Covers an empty catalogue, where newestEntry gives -1, and a selection that no longer fits.
    if (newest < 0 || index < 0 || index >= catalogue.getNumChildren())
        return false;
    return FirmwareVersion::isOlder(catalogue.getChild(index)["version"].toString(),
                                    catalogue.getChild(newest)["version"].toString());
}

juce::Result readResponse(const void* body, std::size_t size, int pid, juce::ValueTree& catalogue)
{
    const auto document = StrictXml::parse(body, size);
    if (document == nullptr)
        return juce::Result::fail(Texts::errorConnecting);

    auto converted = toValueTree(*document);
    // Checked before the assignment, so a refused caller tree stays untouched.
    if (!catalogue.isValid())
        return juce::Result::fail(Texts::unreadableResponse);

    // Points the caller's tree at the new document; other copies of the old tree keep the old
    // entries.
    catalogue = converted;
    if (keepEntriesFor(catalogue, pid) == 0)
        return juce::Result::fail(Texts::noMatch);
    return juce::Result::ok();
}

juce::Result fetch(int pid, juce::ValueTree& catalogue, const FetchOptions& options)
{
    if (pid < 0 || pid == Product::Unknown)
        return juce::Result::fail(Texts::unknownProduct);

    const auto url = FirmwareServer::addressOf(fileFor(pid));
    // Nothing has been requested yet, so a refused base address costs no waiting.
    if (url.isEmpty())
    {
        const auto problem = FirmwareServer::overrideProblem();
        return juce::Result::fail(problem.isNotEmpty() ? problem
                                                       : juce::String(Texts::serverUnavailable));
    }

    // One watch serves the probe, the request and the body, so they share a single budget: with
    // the default 20000 ms, a probe that takes 3000 leaves 17000 for the rest.
    Network::Watch watch(options.totalTimeoutMs, options.cancel);
    if (!Network::probe(url, options.probeTimeoutMs, options.maxRedirects, &watch))
        return juce::Result::fail(Texts::serverUnavailable);

    // The read is a second request of its own, as the probe discarded its answer.
    auto response = Network::get(url, options.readTimeoutMs, options.maxRedirects, &watch);
    if (response.stream == nullptr || response.statusCode < 200 || response.statusCode > 299)
        return juce::Result::fail(Texts::errorConnecting);

    const auto body =
        Network::readBody(*response.stream, static_cast<juce::int64>(options.maxBytes), &watch);
    if (!body)
        return juce::Result::fail(Texts::errorConnecting);
    if (auto read = readResponse(body->getData(), body->getSize(), pid, catalogue); read.failed())
        return read;
    // Runs after the product filter, so the same message covers both no entry for the product and
    // none that can be offered.
    if (keepOfferedEntries(catalogue) == 0)
        return juce::Result::fail(Texts::noMatch);
    return juce::Result::ok();
}

juce::URL downloadUrl(const juce::ValueTree& catalogue, int index)
{
    // The index counts the entries of the catalogue as it is now; one taken before a filter ran
    // may mean another entry.
    if (index < 0 || index >= catalogue.getNumChildren())
        return {};
    const auto image = catalogue.getChild(index).getProperty("fw").toString();
    if (image.trim().isEmpty())
        return {};
    return FirmwareServer::addressOf(image);
}

} // namespace FirmwareCatalogue

} // namespace korvo
