// The firmware catalogue: which firmware versions the server offers for one product
// and where their images lie. Fetching it, turning the server's document into a
// juce::ValueTree of entries ("pid", "name", "version", "fw", and where the server gives
// them "sha256", the image's checksum, "date", the release date, and "notes", what the
// version brings), which entry is the newest, and the address of the entry the user picks.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include "input/Network.h"
#include "input/StrictXml.h"

#include <cstddef>

namespace korvo::FirmwareCatalogue
{

namespace Texts
{
inline constexpr const char* unknownProduct = "Cannot fetch firmware details for Unknown product";
inline constexpr const char* serverUnavailable = "The firmware server is currently unavailable.";
inline constexpr const char* errorConnecting = "Error connecting to server";
inline constexpr const char* unreadableResponse = "Could not read server response";
inline constexpr const char* noMatch =
    "No firmware matches in the server, please try again manually!";
} // namespace Texts

/** The catalogue file on the server for a product: "firmware-special.xml" for the
    TarnPro X and TarnPro XS (94, 130), "firmware.xml" for every other one. */
juce::String fileFor(int pid);

/** The document element as a tree: its tag the tree's type, each attribute a
    property holding its text, each child element a child tree, in document order.
    Text content is not carried. */
juce::ValueTree toValueTree(const juce::XmlElement& element);

/** Keeps, in order, the entries whose "pid" reads as this product (a missing or
    non-numeric "pid" reads as 0); returns how many remain. */
int keepEntriesFor(juce::ValueTree& catalogue, int pid);

/** Whether an entry can be offered: its "fw" names an image (an entry without one, or
    with an empty one, would have the bare base address downloaded), its "sha256", when it
    has one, is 64 hexadecimal digits (an entry whose checksum cannot be read cannot be
    checked, so it is not offered either), and its "date", when it has one, is a date of
    the calendar written YYYY-MM-DD (one that cannot be read would be shown as it is). */
bool isOffered(const juce::ValueTree& entry);

/** Whether `text` is a date of the calendar written YYYY-MM-DD, e.g. "2024-02-29", and
    nothing else (no blanks, no time, years 0001 to 9999). */
bool isReleaseDate(const juce::String& text);

/** Keeps, in order, the entries that can be offered; returns how many remain. */
int keepOfferedEntries(juce::ValueTree& catalogue);

/** The image checksum an entry publishes ("sha256"); empty when it publishes none. */
juce::String publishedChecksum(const juce::ValueTree& entry);

/** The release date an entry gives ("date", YYYY-MM-DD); empty when it gives none. */
juce::String releaseDate(const juce::ValueTree& entry);

/** What the entry says its version brings ("notes", plain text, trimmed; a line break
    written &#10; in the document is kept); empty when it says nothing. */
juce::String releaseNotes(const juce::ValueTree& entry);

/** The index of the entry with the highest "version" (compared as versions, see
    FirmwareVersion::compare; of equal ones the first listed); -1 for a catalogue without
    entries. */
int newestEntry(const juce::ValueTree& catalogue);

/** Whether entry `index` is of an older version than the newest entry. */
bool isOlderThanNewest(const juce::ValueTree& catalogue, int index);

/** Everything after the transfer, from the body of the server's answer: parses it
    ("Error connecting to server" when it is no acceptable document), converts it,
    refuses an invalid caller tree ("Could not read server response", catalogue left
    as it was), makes catalogue the server's tree and keeps the product's entries
    ("No firmware matches in the server, please try again manually!" when none
    remain; catalogue then holds the server's root without entries). */
juce::Result readResponse(const void* body, std::size_t size, int pid, juce::ValueTree& catalogue);

struct FetchOptions
{
    int probeTimeoutMs = 3500;
    /** Connection and stall time-out of the catalogue read. */
    int readTimeoutMs = 10000;
    /** The whole fetch, probe and read, ends after this long however the server
        trickles: it runs on the message thread. */
    int totalTimeoutMs = 20000;
    std::size_t maxBytes = StrictXml::maxBytes;
    int maxRedirects = 5;
    /** Ends the fetch within about 50 ms once cancelled, as a failure. */
    Network::CancelToken cancel;
};

/** Fetches the catalogue for a product: probe, then read, then readResponse, then
    keepOfferedEntries (none left: "No firmware matches in the server, please try again
    manually!").
    A PLIM_FIRMWARE_SERVER that is refused fails with a text naming it and the rule;
    a probe that fails or runs out of time with "The firmware server is currently
    unavailable.", a read that does with "Error connecting to server". */
juce::Result fetch(int pid, juce::ValueTree& catalogue, const FetchOptions& options = {});

/** The download address of entry `index`: the base URL followed by its "fw" text.
    An empty URL when the index is outside the catalogue, the entry names no image or
    the base URL is refused. */
juce::URL downloadUrl(const juce::ValueTree& catalogue, int index);

} // namespace korvo::FirmwareCatalogue
