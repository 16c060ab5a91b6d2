// The server's catalogue document, from its bytes to the product's entries: the
// conversion to a tree, the filter by "pid", the refusals, and what the caller's tree
// holds after each outcome. No network here.
#include "catalogue/FirmwareCatalogue.h"
#include "input/StrictXml.h"

#include <gtest/gtest.h>

#include <string>

namespace fc = korvo::FirmwareCatalogue;

namespace
{
// Feeds catalogue documents held in strings to readResponse() and checks the result and the
// caller's tree. A document that can be read replaces the tree's root and keeps the entries whose
// pid matches, even if that leaves none and the result is noMatch; a refused document changes
// nothing. The builders below make documents that lie exactly at a StrictXml limit or one past it,
// and the tests for refused and accepted documents share them. keepOfferedEntries() is a second
// filter, which a test calls itself after the read.
juce::Result read(const std::string& body, int pid, juce::ValueTree& catalogue)
{
    return fc::readResponse(body.data(), body.size(), pid, catalogue);
}

// Comparing the list of names checks the choice of entries and their order in one step.
juce::StringArray namesOf(const juce::ValueTree& catalogue)
{
    juce::StringArray names;
    for (const auto& entry : catalogue)
        names.add(entry["name"].toString());
    return names;
}

// A catalogue whose elements nest `depth` levels deep, the root counted.
std::string nestedTo(int depth)
{
    std::string open, close;
    // Starts at 2 because <c> and <f> are two levels already: nestedTo(4) adds two <e>, which
    // gives c, f, e, e.
    for (int i = 2; i < depth; ++i)
    {
        open += "<e>";
        close += "</e>";
    }
    return "<c><f pid=\"108\">" + open + close + "</f></c>";
}

// An array and not a pointer, so that sizeof covers the bytes after the NUL in the middle. Taken
// as a C string, the text would end before </a> and be refused for being unclosed instead.
const char withNul[] = "<a><f pid=\"108\"/>\0</a>";

std::string withAttributes(int count)
{
    std::string element = "<firmwares><f pid=\"108\"";
    // pid is the first attribute, so the loop adds count - 1 more: withAttributes(3) has pid, a1
    // and a2. The names differ because a repeated attribute is refused whatever the count.
    for (int i = 1; i < count; ++i)
        element += " a" + std::to_string(i) + "=\"x\"";
    return element + "/></firmwares>";
}

// A catalogue of one matching entry, padded with a comment to exactly `size` bytes.
std::string paddedTo(std::size_t size)
{
    const std::string head = "<firmwares><f pid=\"108\" name=\"A\"/><!--";
    const std::string tail = "--></firmwares>";
    // Head and tail take 38 and 15 bytes, so paddedTo(100) gets 47 filler bytes. A size below 53
    // would wrap around in the unsigned subtraction and ask for a huge string. The filler sits in
    // a comment, so neither the depth nor the number of attributes grows with the size.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// The entry for 109 stands between the two for 108, so keeping 108 has to skip one and still hold
// the order. The text begins right after the opening bracket because an XML declaration must be
// the very first thing in a document.
const char* const threeEntries = R"(<?xml version="1.0" encoding="UTF-8"?>
<firmwares origin="korvo">
  <firmware pid="108" name="Quilla 3 mini" version="1.10" fw="firmware/q3m_110.bin"/>
  <firmware pid="109" name="Quilla 4 mini" version="1.10" fw="firmware/q4m_110.bin"/>
  <firmware pid="108" name="Quilla 3 mini beta" version="1.20b" fw="firmware/q3m_120b.bin"/>
</firmwares>)";
} // namespace

TEST(CatalogueDocument, KeepsTheProductsEntriesInDocumentOrder)
{
    juce::ValueTree catalogue("firmwares");
    ASSERT_TRUE(read(threeEntries, 108, catalogue).wasOk());
    EXPECT_EQ(namesOf(catalogue), juce::StringArray({"Quilla 3 mini", "Quilla 3 mini beta"}));
    EXPECT_EQ(catalogue.getChild(0)["fw"].toString(), "firmware/q3m_110.bin");

    // The same text read for another product must give the other entry, so the choice rests on the
    // pid passed in.
    juce::ValueTree other("firmwares");
    ASSERT_TRUE(read(threeEntries, 109, other).wasOk());
    EXPECT_EQ(namesOf(other), juce::StringArray({"Quilla 4 mini"}));
}

// The pid is compared as a number, not as text: " 108" equals 108, while "1080" does not match
// just because it begins with 108. What gives no number counts as 0, so asking for 0 also returns
// the entries with a missing, empty or wordy pid.
TEST(CatalogueDocument, PidThatIsMissingOrNotANumberReadsAsZero)
{
    const std::string body = R"(<c>
        <f name="none"/><f pid="" name="empty"/><f pid="abc" name="text"/>
        <f pid="108" name="exact"/><f pid=" 108" name="blank first"/><f pid="1080" name="longer"/>
        <f pid="0" name="zero"/></c>)";
    struct Case
    {
        int pid;
        juce::StringArray kept;
    };
    const Case cases[] = {
        {108, {"exact", "blank first"}},
        {0, {"none", "empty", "text", "zero"}},
        {1080, {"longer"}},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree catalogue("firmwares");
        EXPECT_TRUE(read(body, c.pid, catalogue).wasOk()) << c.pid;
        EXPECT_EQ(namesOf(catalogue), c.kept) << c.pid;
    }
}

TEST(CatalogueDocument, OnlyEntriesThatNameAnImageWithAReadableChecksumAreOffered)
{
    // All entries have pid 108, so read() has no reason to drop one by product. An attribute that
    // may be absent must still be valid when it is there: no sha256 is fine, sha256="" is not, and
    // the same goes for date. Attribute names are case-sensitive, so FW does not count as fw.
    // "+024-05-01" has the ten characters of a proper date and would pass a check of length and
    // dashes alone.
    const std::string body = R"(<c>
        <f pid="108" name="plain" fw="fw/a.bin"/>
        <f pid="108" name="no fw" FW="fw/a.bin"/>
        <f pid="108" name="empty fw" fw=""/>
        <f pid="108" name="blank fw" fw="  "/>
        <f pid="108" name="checked" fw="fw/a.bin"
           sha256="E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"/>
        <f pid="108" name="short checksum" fw="fw/a.bin" sha256="e3b0c442"/>
        <f pid="108" name="empty checksum" fw="fw/a.bin" sha256=""/>
        <f pid="108" name="not hex" fw="fw/a.bin"
           sha256="x3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"/>
        <f pid="108" name="dated" fw="fw/a.bin" date="2024-02-29"
           notes="  Faster arpeggio.&#10;Fixes the stuck octave key.  "/>
        <f pid="108" name="no leap day" fw="fw/a.bin" date="2023-02-29"/>
        <f pid="108" name="month 13" fw="fw/a.bin" date="2024-13-01"/>
        <f pid="108" name="day 31 of April" fw="fw/a.bin" date="2024-04-31"/>
        <f pid="108" name="day 0" fw="fw/a.bin" date="2024-05-00"/>
        <f pid="108" name="year 0" fw="fw/a.bin" date="0000-01-01"/>
        <f pid="108" name="other order" fw="fw/a.bin" date="01.05.2024"/>
        <f pid="108" name="no zeros" fw="fw/a.bin" date="2024-5-1"/>
        <f pid="108" name="with a time" fw="fw/a.bin" date="2024-05-01T10:00"/>
        <f pid="108" name="blank first" fw="fw/a.bin" date=" 2024-05-01"/>
        <f pid="108" name="signed" fw="fw/a.bin" date="+024-05-01"/>
        <f pid="108" name="empty date" fw="fw/a.bin" date=""/></c>)";
    juce::ValueTree catalogue("firmwares");
    ASSERT_TRUE(read(body, 108, catalogue).wasOk());
    // The filter works on the tree itself and returns how many entries are left, so the indices
    // used below count the kept ones: 0 is "plain", 1 is "checked", 2 is "dated".
    EXPECT_EQ(fc::keepOfferedEntries(catalogue), 3);
    EXPECT_EQ(namesOf(catalogue), juce::StringArray({"plain", "checked", "dated"}));
    EXPECT_EQ(fc::publishedChecksum(catalogue.getChild(0)), "");
    // The digest comes back in the letter case of the document, so code that compares it has to
    // allow for upper case.
    EXPECT_EQ(fc::publishedChecksum(catalogue.getChild(1)),
              "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
    // Date and notes are optional; notes keep their line breaks and lose the blanks around.
    EXPECT_EQ(fc::releaseDate(catalogue.getChild(0)), "");
    EXPECT_EQ(fc::releaseNotes(catalogue.getChild(0)), "");
    EXPECT_EQ(fc::releaseDate(catalogue.getChild(2)), "2024-02-29");
    // The line break is written as &#10; in the document, because XML turns a bare line break in
    // an attribute value into a blank.
    EXPECT_EQ(fc::releaseNotes(catalogue.getChild(2)),
              "Faster arpeggio.\nFixes the stuck octave key.");
}

TEST(CatalogueDocument, ConvertsTheWholeDocumentToATree)
{
    // The byte-order mark is a literal of its own, since escapes are not processed inside a raw
    // string. The document also mixes in comments, a processing instruction, single quotes and
    // both kinds of character reference, all of which have to be accepted.
    const std::string body = "\xef\xbb\xbf" // byte-order mark
                             R"(<?xml version="1.0"?><!-- published nightly -->
<?renderer keep?>
<catalogue origin="korvo &amp; co">
  <!-- entries -->
  <entry pid='108' name="Quilla &#x33; mini" version="1.10" fw="fw/a.bin" extra="&lt;x&gt;">
    Some notes<![CDATA[ <not> markup ]]>
    <changes><line text="first"/></changes>
  </entry>
</catalogue>)";
    juce::ValueTree catalogue("firmwares");
    ASSERT_TRUE(read(body, 108, catalogue).wasOk());

    EXPECT_EQ(catalogue.getType().toString(), "catalogue");
    EXPECT_EQ(catalogue["origin"].toString(), "korvo & co");
    ASSERT_EQ(catalogue.getNumChildren(), 1);

    const auto entry = catalogue.getChild(0);
    EXPECT_EQ(entry.getType().toString(), "entry");
    // The five are pid, name, version, fw and extra: attributes that the program has no use for
    // are carried too.
    EXPECT_EQ(entry.getNumProperties(), 5);
    EXPECT_EQ(entry["name"].toString(), "Quilla 3 mini");
    EXPECT_EQ(entry["extra"].toString(), "<x>");
    EXPECT_TRUE(entry["version"].isString()); // "1.10" stays text, not the number 1.1
    EXPECT_EQ(entry["version"].toString(), "1.10");

    // text is not carried; deeper elements are, in order
    ASSERT_EQ(entry.getNumChildren(), 1);
    EXPECT_EQ(entry.getChild(0).getType().toString(), "changes");
    EXPECT_EQ(entry.getChild(0).getChild(0)["text"].toString(), "first");
}

TEST(CatalogueDocument, NoEntryForTheProductLeavesTheRootWithoutEntries)
{
    juce::ValueTree catalogue("firmwares");
    // An old child makes the replacement visible: without it, an untouched tree would also have no
    // children at the end.
    catalogue.appendChild(juce::ValueTree("stale"), nullptr);

    const auto result = read(threeEntries, 94, catalogue);
    // A successful Result has an empty message, so comparing the text also proves that the read
    // failed.
    EXPECT_EQ(result.getErrorMessage(), fc::Texts::noMatch);
    EXPECT_EQ(catalogue.getType().toString(), "firmwares");
    EXPECT_EQ(catalogue["origin"].toString(), "korvo"); // the server's root, not the old tree
    EXPECT_EQ(catalogue.getNumChildren(), 0);
}

// A default-constructed ValueTree has no data behind it, so there is no tree to fill. The call has
// to report that and must not turn the caller's variable into a valid tree.
TEST(CatalogueDocument, InvalidCallerTreeIsLeftAlone)
{
    juce::ValueTree invalid;
    EXPECT_EQ(read(threeEntries, 108, invalid).getErrorMessage(), fc::Texts::unreadableResponse);
    EXPECT_FALSE(invalid.isValid());

    // the document is judged first
    EXPECT_EQ(read("no xml", 108, invalid).getErrorMessage(), fc::Texts::errorConnecting);
}

TEST(CatalogueDocument, RefusedDocumentsLeaveTheCatalogueUnchanged)
{
    // All rows expect the same message, so a row refused for some other reason than the one noted
    // would go unnoticed. Keep the rest of a new row well-formed, with an entry for 108, so that
    // only the intended point can cause the refusal.
    const std::string refused[] = {
        "",
        " \n ",
        "This is no catalogue, just some text.",
        "<html><body>Not here</body></html",
        "<firmwares><f pid=\"108\"/>",            // never closed
        "<firmwares><f pid=\"108\"></firmwares>", // end tag of the wrong element
        "<a><f pid=\"108\"/></a><b/>",            // two document elements
        "junk<a><f pid=\"108\"/></a>",            // text before
        "<a><f pid=\"108\"/></a>junk",            // text after
        "<![CDATA[x]]><a><f pid=\"108\"/></a>",   // CDATA outside
        "<1a><f pid=\"108\"/></1a>",              // name starting with a digit
        "<a><f pid=108/></a>",                    // value without quotes
        "<a><f pid=\"108\" pid=\"109\"/></a>",    // repeated attribute
        "<a><f pid=\"108\"name=\"x\"/></a>",      // no blank between attributes
        "<a><f pid=\"1<08\"/></a>",               // '<' in a value
        "<a><f pid=\"108\"/><!-- never closed </a>",
        "<?pi never closed <a><f pid=\"108\"/></a>",
        "<a><f pid=\"108\"/><?pi x?>text</a>", // instruction inside the element
        // declarations and references to entities of the document's own
        "<!DOCTYPE a [<!ENTITY p \"108\">]><a><f pid=\"&p;\"/></a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a><f pid=\"108\"/></a>",
        "<!doctype a><a><f pid=\"108\"/></a>",
        "<a><!ENTITY p \"108\"><f pid=\"108\"/></a>",
        "<a><f pid=\"108\" name=\"&p;\"/></a>",
        "<a><f pid=\"108\" name=\"&amp\"/></a>",
        "<a><f pid=\"108\" name=\"&AMP;\"/></a>",
        // character references that are no characters, or are cut off
        "<a><f pid=\"108\" name=\"&#x",
        "<a><f pid=\"108\"/>&#x",
        "<a><f pid=\"108\" name=\"&#;\"/></a>",
        "<a><f pid=\"108\" name=\"&#0;\"/></a>",
        "<a><f pid=\"108\" name=\"&#xD800;\"/></a>",
        "<a><f pid=\"108\" name=\"&#x110000;\"/></a>",
        "<a><f pid=\"108\" name=\"&#12345678;\"/></a>",
        "<a><f pid=\"108\" name=\"&#x4g;\"/></a>",
        // bytes that are no UTF-8 text
        "<a><f pid=\"108\" name=\"\xc3\x28\"/></a>",
        "<a><f pid=\"108\" name=\"\xc0\xaf\"/></a>",
        "<a><f pid=\"108\" name=\"\xed\xa0\x80\"/></a>",
        std::string(withNul, sizeof(withNul) - 1),
        // beyond the limits
        nestedTo(StrictXml::maxDepth + 1),
        withAttributes(StrictXml::maxAttributes + 1),
        paddedTo(StrictXml::maxBytes + 1),
    };

    for (const auto& body : refused)
    {
        juce::ValueTree catalogue("firmwares");
        // Copying a ValueTree copies a reference to the same data, and == compares that reference.
        // The equality below therefore shows that the variable was not given another tree, and the
        // child count shows that the shared one was not filled in place.
        const auto before = catalogue;
        EXPECT_EQ(read(body, 108, catalogue).getErrorMessage(), fc::Texts::errorConnecting)
            << body.substr(0, 120);
        EXPECT_EQ(catalogue, before);
        EXPECT_EQ(catalogue.getNumChildren(), 0);
    }
}

// Together with the rows one past each limit in the test above, this pins the limits to the exact
// value. Each builder includes an entry for 108, since a document without one would end in noMatch
// and not in success.
TEST(CatalogueDocument, LimitsThemselvesAreAccepted)
{
    const std::string accepted[] = {
        nestedTo(StrictXml::maxDepth),
        withAttributes(StrictXml::maxAttributes),
        paddedTo(StrictXml::maxBytes),
    };
    for (const auto& body : accepted)
    {
        juce::ValueTree catalogue("firmwares");
        EXPECT_TRUE(read(body, 108, catalogue).wasOk()) << body.substr(0, 120);
    }
}
