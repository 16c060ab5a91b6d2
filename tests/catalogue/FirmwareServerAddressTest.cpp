// The firmware server's base URL and which addresses the program may ask: https
// anywhere, plain http only on this machine; redirection targets resolved.
#include "catalogue/FirmwareServer.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace fs = korvo::FirmwareServer;

namespace
{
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
        EXPECT_EQ(fs::baseUrl(), fs::normaliseBaseUrl(PLIM_FIRMWARE_SERVER_DEFAULT));
        ScopedEnvironment blank(fs::overrideVariable, "   ");
        EXPECT_EQ(fs::baseUrl(), fs::normaliseBaseUrl(PLIM_FIRMWARE_SERVER_DEFAULT));
    }
    {
        ScopedEnvironment local(fs::overrideVariable, "http://127.0.0.1:4321");
        EXPECT_EQ(fs::baseUrl().value_or(""), "http://127.0.0.1:4321/");
        EXPECT_EQ(fs::addressOf("firmware/x.bin").toString(true),
                  "http://127.0.0.1:4321/firmware/x.bin");
    }
}

TEST(FirmwareServerBase, RefusedBaseGivesNoAddresses)
{
    ScopedEnvironment plain(fs::overrideVariable, "http://firmware.korvo-audio.example/");
    EXPECT_FALSE(fs::baseUrl().has_value());
    EXPECT_TRUE(fs::addressOf("firmware.xml").isEmpty());
}

TEST(FirmwareServerRedirect, LocationResolvedAgainstTheAnsweringAddress)
{
    struct Case
    {
        const char* from;
        const char* location;
        const char* target;
    };
    const Case cases[] = {
        {"http://127.0.0.1:5/a/b.xml", "/c.xml", "http://127.0.0.1:5/c.xml"},
        {"http://127.0.0.1:5/a/b.xml", "c.xml", "http://127.0.0.1:5/a/c.xml"},
        {"http://127.0.0.1:5/a/b.xml?q=1", "c.xml", "http://127.0.0.1:5/a/c.xml"},
        {"http://127.0.0.1:5/a/b.xml", "?v=2", "http://127.0.0.1:5/a/b.xml?v=2"},
        {"http://127.0.0.1:5", "x.bin", "http://127.0.0.1:5/x.bin"},
        {"https://cdn.example/a", "//other.example/x", "https://other.example/x"},
        {"https://cdn.example/a", " https://other.example/x ", "https://other.example/x"},
        {"https://cdn.example/a", "http://other.example/x", "http://other.example/x"},
        {"https://cdn.example/a", "file:///etc/passwd", "file:///etc/passwd"},
        {"https://cdn.example/a", "x:y/z", "x:y/z"},
        {"https://cdn.example/a/b", "c/d:e", "https://cdn.example/a/c/d:e"},
        {"https://cdn.example/a", "  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::resolveRedirect(c.from, c.location), juce::String(c.target))
            << c.from << " + " << c.location;
}

TEST(FirmwareServerRedirect, OnlyAllowedTargetsPass)
{
    EXPECT_TRUE(fs::isAllowedAddress("https://other.example/x"));
    EXPECT_TRUE(fs::isAllowedAddress("http://127.0.0.1:5/c.xml"));
    EXPECT_FALSE(fs::isAllowedAddress("http://other.example/x"));
    EXPECT_FALSE(fs::isAllowedAddress("file:///etc/passwd"));
    EXPECT_FALSE(fs::isAllowedAddress("https://cdn.example/a b"));
    EXPECT_FALSE(fs::isAllowedAddress("https://cdn.example/a\nb"));

    // A redirection may lead to https only: plain http on this machine is for the base URL.
    const std::pair<const char*, bool> targets[] = {
        {"https://other.example/x", true},     {"HTTPS://cdn.example:8443/a", true},
        {"http://127.0.0.1:5/c.xml", false},   {"http://localhost/c.xml", false},
        {"http://[::1]:80/", false},           {"https://cdn.example/a b", false},
        {"https://user@cdn.example/a", false},
    };
    for (const auto& [address, allowed] : targets)
        EXPECT_EQ(fs::isAllowedRedirectTarget(address), allowed) << address;
}
