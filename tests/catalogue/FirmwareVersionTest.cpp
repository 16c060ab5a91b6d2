// Firmware versions compared as versions, and the newest entry of a catalogue found by
// them rather than by the order the server lists its entries in.
#include "catalogue/FirmwareVersion.h"
#include "catalogue/FirmwareCatalogue.h"

#include <gtest/gtest.h>

namespace fv = korvo::FirmwareVersion;

TEST(FirmwareVersion, ComparesPartByPartAndNumbersAsNumbers)
{
    struct Case
    {
        const char* older;
        const char* newer;
    };
    // Each row must differ in order. Numbers compare by value, so 1.2 comes before 1.10 although
    // it sorts after it as text. The 20-digit pair does not fit in 64 bits, so a part cannot
    // simply be parsed into an integer. A word after the numbers makes a version older than the
    // bare one, 2.0beta before 2.0, yet a text with no parts at all, "-", is older than the lone
    // word beta.
    const Case ordered[] = {
        {"1.9", "1.10"},
        {"1.10", "1.20"},
        {"1.2", "1.10"},
        {"0.9.9", "1.0"},
        {"1.10", "1.10.1"},
        {"9", "10"},
        {"V1.9", "v1.10"},
        {"1.9", "V1.10"},
        {"2.0beta", "2.0"},
        {"2.0-rc1", "2.0"},
        {"2.0-alpha", "2.0-beta"},
        {"2.0-BETA", "2.0-rc"},
        {"2.0beta", "2.0.1"},
        {"2.0-rc1", "2.0-rc2"},
        {"99999999999999999999", "100000000000000000000"},
        {"", "0.1"},
        {"-", "beta"},
    };
    // Both directions are checked, because a comparison that answers negative whichever way round
    // it is asked would pass a one-way test.
    for (const auto& c : ordered)
    {
        EXPECT_LT(fv::compare(c.older, c.newer), 0) << c.older << " < " << c.newer;
        EXPECT_GT(fv::compare(c.newer, c.older), 0) << c.newer << " > " << c.older;
        EXPECT_TRUE(fv::isOlder(c.older, c.newer)) << c.older << " < " << c.newer;
        EXPECT_FALSE(fv::isOlder(c.newer, c.older)) << c.newer << " > " << c.older;
    }

    // Here the two fields are just two spellings of one version: a missing part counts as zero,
    // leading zeros and a V prefix drop out, and a dash separates like a dot.
    const Case same[] = {
        {"1.10", "1.10"},   {"1.10", "1.10.0"}, {"1.010", "1.10"},  {"V1.10", "1.10"},
        {" 1.10 ", "1.10"}, {"1-10", "1.10"},   {"2.0RC", "2.0rc"}, {"", "."},
    };
    for (const auto& c : same)
    {
        EXPECT_EQ(fv::compare(c.older, c.newer), 0) << c.older << " = " << c.newer;
        EXPECT_EQ(fv::compare(c.newer, c.older), 0) << c.newer << " = " << c.older;
    }
}

TEST(FirmwareVersion, NewestEntryIsTheHighestVersionNotTheFirstListed)
{
    // Builds the entries in the order given, so a position in the list is also the child index
    // that newestEntry returns.
    const auto catalogueOf = [](std::initializer_list<const char*> versions)
    {
        juce::ValueTree catalogue("firmwares");
        for (const auto* version : versions)
            catalogue.appendChild(juce::ValueTree("firmware", {{"version", version}}), nullptr);
        return catalogue;
    };
    struct Case
    {
        juce::ValueTree catalogue;
        int newest;
        // One flag per entry, in catalogue order: whether it is older than the newest one.
        std::vector<bool> older;
    };
    // In the first row 1.20 at index 1 beats both neighbours, though 1.9 is listed last. An entry
    // equal to the newest is not older, which is why 1.10.0 beside 1.10 expects false. An empty
    // catalogue has no newest entry and gives -1.
    const Case cases[] = {
        {catalogueOf({"1.10", "1.20", "1.9"}), 1, {true, false, true}},
        {catalogueOf({"1.9", "1.10"}), 1, {true, false}},
        {catalogueOf({"2.0", "2.0beta", "1.99"}), 0, {false, true, true}},
        // Of two entries of the same version, the first listed.
        {catalogueOf({"1.0", "1.10", "1.10.0"}), 1, {true, false, false}},
        {catalogueOf({"1.0"}), 0, {false}},
        {catalogueOf({}), -1, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(korvo::FirmwareCatalogue::newestEntry(c.catalogue), c.newest);
        for (int i = 0; i < static_cast<int>(c.older.size()); ++i)
            EXPECT_EQ(korvo::FirmwareCatalogue::isOlderThanNewest(c.catalogue, i),
                      c.older[static_cast<size_t>(i)])
                << c.catalogue.getChild(i)["version"].toString();
        // Index 7 lies past the end of every catalogue here and must answer false. For the empty
        // catalogue this is the one call made, since the loop above runs zero times.
        EXPECT_FALSE(korvo::FirmwareCatalogue::isOlderThanNewest(c.catalogue, 7));
    }
}
