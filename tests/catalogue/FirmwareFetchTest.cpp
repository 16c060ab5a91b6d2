// Fetching the firmware catalogue from a local server: which file each product asks
// for, the probe and the read, every failure and what the caller's tree holds after
// it, and the reachability probe itself.
#include "catalogue/FirmwareCatalogue.h"
#include "catalogue/Product.h"
#include "input/Network.h"
#include "support/LocalFirmwareServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace fc = korvo::FirmwareCatalogue;
using Faults = LocalFirmwareServer::Faults;

namespace
{
// Runs fetch() and the reachability probe against a local server and checks the result, the
// caller's tree and the server's request counts. A fetch first probes the product's catalogue file
// and then reads it, so a count of 2 means that the read was reached, 1 that the probe ended it
// and 0 that it was refused before any request. The product decides which of the two catalogue
// files is asked for. When the probe or the read fails, the caller's tree stays as it was.
const char* const regularCatalogue = R"(<firmwares>
  <firmware pid="108" name="Quilla 3 mini" version="1.10" fw="firmware/q3m.bin"/>
  <firmware pid="109" name="Quilla 4 mini" version="1.10" fw="firmware/q4m.bin"/>
  <firmware pid="94" name="regular TarnPro X" version="1" fw="firmware/tpx.bin"/>
  <firmware pid="26" name="Ostrels" version="2" fw="firmware/ost.bin"/>
  <firmware pid="110" name="no image named" version="1" FW="firmware/x.bin"/>
</firmwares>)";

// Product 94 is listed in both files under different names, so a fetch that asked for the wrong
// file would be found out by "regular TarnPro X".
const char* const specialCatalogue = R"(<firmwares>
  <firmware pid="94" name="TarnPro X" version="3" fw="special/tpx.bin"/>
  <firmware pid="130" name="TarnPro XS" version="3" fw="special/tpxs.bin"/>
</firmwares>)";

// A valid catalogue of one entry for 108, padded with a comment to exactly `size` bytes.
std::string catalogueOfSize(std::size_t size)
{
    // The entry needs an fw here, unlike a document that is only parsed: fetch() also drops
    // entries that name no image, and the row at the size cap expects one entry.
    const std::string head = "<firmwares><f pid=\"108\" name=\"big\" fw=\"x.bin\"/><!--";
    const std::string tail = "--></firmwares>";
    // Head and tail take 51 and 15 bytes, so a size of 1000 gets 934 filler bytes. The size must
    // be at least 66, or the unsigned subtraction wraps around.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// Both files are there for every test of the fixture, so a request for the wrong one is answered
// and counted instead of failing as not found.
struct FetchFixture : ::testing::Test
{
    TestDirectory site;
    FetchFixture()
    {
        site.write("firmware.xml", regularCatalogue);
        site.write("firmware-special.xml", specialCatalogue);
    }
};
} // namespace

using FirmwareFetch = FetchFixture;

TEST_F(FirmwareFetch, EachProductAsksItsCatalogueFileOnceToProbeAndOnceToRead)
{
    LocalFirmwareServer server(site.get());
    ASSERT_TRUE(server.isRunning());

    struct Case
    {
        int pid;
        const char* file;
        const char* firstName;
    };
    const Case cases[] = {
        {94, "firmware-special.xml", "TarnPro X"}, {130, "firmware-special.xml", "TarnPro XS"},
        {108, "firmware.xml", "Quilla 3 mini"},    {109, "firmware.xml", "Quilla 4 mini"},
        {26, "firmware.xml", "Ostrels"},
    };
    for (const auto& c : cases)
    {
        // One server serves all rows and its counts keep growing, so each row compares the
        // difference. The expected 2 is one probe and one read, and the other file must not be
        // touched at all.
        const auto regularBefore = server.requestCount("firmware.xml");
        const auto specialBefore = server.requestCount("firmware-special.xml");
        const bool special = juce::String(c.file) == "firmware-special.xml";

        juce::ValueTree catalogue("firmwares");
        const auto result = korvo::FirmwareCatalogue::fetch(c.pid, catalogue);
        ASSERT_TRUE(result.wasOk()) << c.pid << ": " << result.getErrorMessage();
        ASSERT_EQ(catalogue.getNumChildren(), 1) << c.pid;
        EXPECT_EQ(catalogue.getChild(0)["name"].toString(), c.firstName);
        EXPECT_EQ(server.requestCount("firmware.xml") - regularBefore, special ? 0 : 2) << c.pid;
        EXPECT_EQ(server.requestCount("firmware-special.xml") - specialBefore, special ? 2 : 0)
            << c.pid;
    }
}

TEST_F(FirmwareFetch, UnknownProductFailsWithoutARequest)
{
    LocalFirmwareServer server(site.get());
    ASSERT_TRUE(server.isRunning());

    // -108 is the negative of a known product, so it shows that the sign is not lost on the way to
    // the lookup.
    for (int pid : {2000, -1, -108})
    {
        juce::ValueTree catalogue("firmwares");
        const auto before = catalogue;
        EXPECT_EQ(korvo::FirmwareCatalogue::fetch(pid, catalogue).getErrorMessage(),
                  fc::Texts::unknownProduct);
        EXPECT_EQ(catalogue, before);
    }
    EXPECT_EQ(server.requestCount("firmware.xml"), 0);
    EXPECT_EQ(server.requestCount("firmware-special.xml"), 0);
}

// The text and the request count belong together: a failed probe gives serverUnavailable after 1
// request, and a failed read gives errorConnecting after 2. A row whose count does not fit its
// text would mean that the failure came in the wrong step.
TEST_F(FirmwareFetch, FailuresLeaveTheCatalogueAsItWas)
{
    struct Case
    {
        const char* what;
        std::string body; // firmware.xml
        Faults faults;
        const char* text; // nullptr: success
        int requests;     // of firmware.xml
    };
    // The 2 passed to stall() and stallHeaders() spares the first request, so the probe succeeds
    // and the read is what hangs. The rows for the size cap come as one byte over with a length,
    // one byte over without, and exactly at it, because a missing length leaves only counting the
    // bytes.
    const Case cases[] = {
        {"not found", regularCatalogue, Faults().status("firmware.xml", 404),
         fc::Texts::serverUnavailable, 1},
        {"server error", regularCatalogue, Faults().status("firmware.xml", 500),
         fc::Texts::serverUnavailable, 1},
        {"redirected to plain http elsewhere", regularCatalogue,
         Faults().redirect("firmware.xml", "http://firmware.korvo-audio.example/firmware.xml"),
         fc::Texts::serverUnavailable, 1},
        // plain http on this machine serves the base URL itself, not what it points to
        {"redirected within the plain http server", regularCatalogue,
         Faults().redirect("firmware.xml", "/firmware.xml"), fc::Texts::serverUnavailable, 1},
        {"not xml", regularCatalogue, Faults().notXml("firmware.xml"), fc::Texts::errorConnecting,
         2},
        {"doctype", "<!DOCTYPE firmwares SYSTEM \"firmware.dtd\">" + std::string(regularCatalogue),
         Faults(), fc::Texts::errorConnecting, 2},
        {"read stalls in the body", regularCatalogue, Faults().stall("firmware.xml", 2),
         fc::Texts::errorConnecting, 2},
        {"read never answered", regularCatalogue, Faults().stallHeaders("firmware.xml", 2),
         fc::Texts::errorConnecting, 2},
        {"over the size cap", catalogueOfSize(fc::FetchOptions{}.maxBytes + 1), Faults(),
         fc::Texts::errorConnecting, 2},
        {"over the size cap, no length", catalogueOfSize(fc::FetchOptions{}.maxBytes + 1),
         Faults().unsized("firmware.xml"), fc::Texts::errorConnecting, 2},
        {"at the size cap", catalogueOfSize(fc::FetchOptions{}.maxBytes), Faults(), nullptr, 2},
        // 500 bytes/s never stalls, and would take 20 minutes
        {"read trickles past the total limit", catalogueOfSize(600000),
         Faults().trickle("firmware.xml", 500), fc::Texts::errorConnecting, 2},
    };

    fc::FetchOptions quick;
    // The read time-out ends the rows that fall silent. It cannot end the trickling one, where
    // bytes keep coming, so that row needs the total limit on the next line.
    quick.readTimeoutMs = 1000;
    quick.totalTimeoutMs = 3000;

    for (const auto& c : cases)
    {
        site.write("firmware.xml", juce::String(c.body));
        // A new server for each row starts its counts at zero, so the count is compared directly
        // at the end of the loop. The row's document is written to the site first.
        LocalFirmwareServer server(site.get(), c.faults);
        ASSERT_TRUE(server.isRunning()) << c.what;

        juce::ValueTree catalogue("firmwares");
        const auto before = catalogue;
        const auto result = fc::fetch(108, catalogue, quick);

        if (c.text == nullptr)
        {
            EXPECT_TRUE(result.wasOk()) << c.what << ": " << result.getErrorMessage();
            EXPECT_EQ(catalogue.getNumChildren(), 1) << c.what;
        }
        else
        {
            EXPECT_EQ(result.getErrorMessage(), c.text) << c.what;
            // Equal ValueTrees refer to the same data, so this alone would also hold for a tree
            // that was filled in place; the child count on the next line rules that out.
            EXPECT_EQ(catalogue, before) << c.what;
            EXPECT_EQ(catalogue.getNumChildren(), 0) << c.what;
        }
        EXPECT_EQ(server.requestCount("firmware.xml"), c.requests) << c.what;
    }
}

TEST_F(FirmwareFetch, NoMatchOrInvalidCallerTree)
{
    LocalFirmwareServer server(site.get());
    ASSERT_TRUE(server.isRunning());

    // Product 110's only entry names no image: it is not offered.
    juce::ValueTree catalogue("firmwares");
    EXPECT_EQ(korvo::FirmwareCatalogue::fetch(110, catalogue).getErrorMessage(),
              fc::Texts::noMatch);
    // No match still leaves a valid root without entries, so a caller can go on using the tree.
    EXPECT_TRUE(catalogue.isValid());
    EXPECT_EQ(catalogue.getNumChildren(), 0);

    juce::ValueTree invalid;
    // Product 108 does have an entry, so this failure is due to the caller's tree and not to a
    // lack of matches.
    EXPECT_EQ(korvo::FirmwareCatalogue::fetch(108, invalid).getErrorMessage(),
              fc::Texts::unreadableResponse);
    EXPECT_FALSE(invalid.isValid());
}

TEST_F(FirmwareFetch, RefusedBaseUrlFailsWithoutARequest)
{
    LocalFirmwareServer server(site.get());
    ASSERT_TRUE(server.isRunning());
    // Set after the server has started, so that this is the address fetch() finds.
    ScopedEnvironment plainHttp("PLIM_FIRMWARE_SERVER", "http://firmware.korvo-audio.example/");

    juce::ValueTree catalogue("firmwares");
    const auto before = catalogue;
    // The message quotes the refused value, so whoever set the variable can see what was read.
    EXPECT_EQ(korvo::FirmwareCatalogue::fetch(108, catalogue).getErrorMessage(),
              "PLIM_FIRMWARE_SERVER must be an https address, or http on this machine "
              "(localhost, 127.x.x.x or [::1]); it is \"http://firmware.korvo-audio.example/\"");
    EXPECT_EQ(catalogue, before);
    EXPECT_EQ(server.requestCount("firmware.xml"), 0);
}

TEST(ReachabilityProbe, TrueOnlyForASuccessStatusWithoutPlainHttpRedirections)
{
    TestDirectory site;
    site.write("ok.bin", "x");
    site.write("created", "x");
    // 201 stands for the success statuses other than 200. The three redirections lead to another
    // machine, to a local file and to a file on this very server, and none of them may count as
    // reachable.
    LocalFirmwareServer server(
        site.get(), Faults()
                        .status("created", 201)
                        .status("missing", 404)
                        .status("broken", 500)
                        .redirect("elsewhere", "http://firmware.korvo-audio.example/ok.bin")
                        .redirect("to-file", "file:///etc/hostname")
                        .redirect("within", "/ok.bin"));
    ASSERT_TRUE(server.isRunning());

    struct Case
    {
        const char* path;
        bool reachable;
    };
    const Case cases[] = {
        {"ok.bin", true},  {"created", true},    {"missing", false}, {"broken", false},
        {"within", false}, {"elsewhere", false}, {"to-file", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korvo::Network::canConnectToWebsite(juce::URL(server.getBaseUrl() + c.path)),
                  c.reachable)
            << c.path;
    // "within" leads to /ok.bin, so following it would have made this count 2.
    EXPECT_EQ(server.requestCount("ok.bin"), 1) << "asked only directly";
}

TEST(ReachabilityProbe, FalseWhenNothingListens)
{
    TestDirectory site;
    int port = 0;
    {
        // Started only to learn a port number. The server is gone at the end of the block, so
        // nothing should answer on that port when the probe asks.
        LocalFirmwareServer server(site.get(), {}, false);
        ASSERT_TRUE(server.isRunning());
        port = server.getPort();
    }
    // A connection that cannot be made has to come back as false, the same answer as for a bad
    // status.
    EXPECT_FALSE(korvo::Network::canConnectToWebsite(
        juce::URL("http://127.0.0.1:" + juce::String(port) + "/firmware.xml")));
}
