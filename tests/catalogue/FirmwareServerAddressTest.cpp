// The firmware server's base URL: https anywhere, plain http only on this machine.
#include "catalogue/FirmwareServer.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace fs = korvo::FirmwareServer;

namespace
{
// One address as typed and what normaliseBaseUrl must make of it; a null base separates a refusal
// from an accepted text.
struct BaseCase
{
    const char* text;
    const char* base; // nullptr: refused
};

const BaseCase baseCases[] = {
    {"https://firmware.korvo-audio.example/", "https://firmware.korvo-audio.example/"},
    {"https://firmware.korvo-audio.example", "https://firmware.korvo-audio.example/"},
    {"  https://cdn.example/korvo/fw  ", "https://cdn.example/korvo/fw/"},
    {"HTTPS://cdn.example:8443/", "HTTPS://cdn.example:8443/"},
    {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
    {"http://127.200.3.4/fw/", "http://127.200.3.4/fw/"},
    {"http://localhost:5000/", "http://localhost:5000/"},
    {"http://LocalHost/", "http://LocalHost/"},
    {"http://[::1]:9000/", "http://[::1]:9000/"},
    // plain http to anything but this machine
    {"http://firmware.korvo-audio.example/", nullptr},
    {"http://128.0.0.1/", nullptr},
    {"http://127.0.0.1.example.com/", nullptr},
    {"http://localhost.example.com/", nullptr},
    {"http://[::2]/", nullptr},
    // forms a resolver reads differently from how they look
    {"http://0127.0.0.1/", nullptr},
    {"http://127.1/", nullptr},
    {"http://127.0.0.1@evil.example/", nullptr},
    {"https://user@cdn.example/", nullptr},
    // not an address of a web server at all
    {"ftp://127.0.0.1/", nullptr},
    {"file:///tmp/", nullptr},
    {"firmware.korvo-audio.example/", nullptr},
    {"https://", nullptr},
    {"https:///fw/", nullptr},
    {"https://cdn.example:99999/", nullptr},
    {"https://cdn.example:/", nullptr},
    {"https://cdn example/", nullptr},
    {"", nullptr},
};
} // namespace

TEST(FirmwareServerBase, AcceptsHttpsAndLoopbackHttpAndAddsTheSlash)
{
    for (const auto& c : baseCases)
    {
        const auto base = fs::normaliseBaseUrl(c.text);
        // value_or keeps a wrong result printable: an unexpected refusal fails as "<refused>"
        // instead of reading an empty optional.
        if (c.base == nullptr)
            EXPECT_FALSE(base.has_value()) << c.text << " -> " << base.value_or("");
        else
            EXPECT_EQ(base.value_or("<refused>"), juce::String(c.base)) << c.text;
    }
}

TEST(FirmwareServerBase, EnvironmentOverridesTheBuildSetting)
{
    {
        ScopedEnvironment unset(fs::overrideVariable, nullptr);
        // Comparing with the normalised macro rather than a literal lets the test hold for
        // whatever server the build was configured with.
        EXPECT_EQ(fs::baseUrl(), fs::normaliseBaseUrl(PLIM_FIRMWARE_SERVER_DEFAULT));
        // An override of blanks counts as no override, so the build setting still applies.
        ScopedEnvironment blank(fs::overrideVariable, "   ");
        EXPECT_EQ(fs::baseUrl(), fs::normaliseBaseUrl(PLIM_FIRMWARE_SERVER_DEFAULT));
    }
    {
        // The new block ends the lifetime of both earlier guards before this one sets the same
        // variable.
        ScopedEnvironment local(fs::overrideVariable, "http://127.0.0.1:4321");
        EXPECT_EQ(fs::baseUrl().value_or(""), "http://127.0.0.1:4321/");
        EXPECT_EQ(fs::addressOf("firmware/x.bin").toString(true),
                  "http://127.0.0.1:4321/firmware/x.bin");
    }
}

TEST(FirmwareServerBase, RefusedBaseGivesNoAddresses)
{
    // Unlike a blank override, a refused one does not fall back to the build setting: the base
    // stays empty, and addressOf then answers with an empty URL.
    ScopedEnvironment plain(fs::overrideVariable, "http://firmware.korvo-audio.example/");
    EXPECT_FALSE(fs::baseUrl().has_value());
    EXPECT_TRUE(fs::addressOf("firmware.xml").isEmpty());
}
