// Which addresses the program may ask: https anywhere, plain http only on this machine;
// redirection targets resolved and checked.
#include "input/WebAddress.h"

#include <gtest/gtest.h>

#include <utility>

// Resolving only builds the target and does not judge it: the file address comes back unchanged.
// Whether it may be followed is decided by the checks in the next test.
TEST(WebAddressRedirect, LocationResolvedAgainstTheAnsweringAddress)
{
    struct Case
    {
        const char* from;
        const char* location;
        const char* target;
    };
    // A relative name replaces the last path segment once the query is dropped, so /a/b.xml?q=1
    // with c.xml gives /a/c.xml, while a bare query keeps b.xml. A colon before any slash marks a
    // full address (x:y/z); after a slash it is part of the path (c/d:e). Surrounding blanks are
    // trimmed, and a blank location gives an empty target.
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
        EXPECT_EQ(WebAddress::resolveRedirect(c.from, c.location), juce::String(c.target))
            << c.from << " + " << c.location;
}

TEST(WebAddressRedirect, OnlyAllowedTargetsPass)
{
    EXPECT_TRUE(WebAddress::isAllowedAddress("https://other.example/x"));
    EXPECT_TRUE(WebAddress::isAllowedAddress("http://127.0.0.1:5/c.xml"));
    EXPECT_FALSE(WebAddress::isAllowedAddress("http://other.example/x"));
    EXPECT_FALSE(WebAddress::isAllowedAddress("file:///etc/passwd"));
    // Blanks inside an address are refused, unlike those around a redirect location, which
    // resolving trims.
    EXPECT_FALSE(WebAddress::isAllowedAddress("https://cdn.example/a b"));
    EXPECT_FALSE(WebAddress::isAllowedAddress("https://cdn.example/a\nb"));

    // A redirection may lead to https only: plain http on this machine is for the base URL.
    const std::pair<const char*, bool> targets[] = {
        {"https://other.example/x", true},     {"HTTPS://cdn.example:8443/a", true},
        {"http://127.0.0.1:5/c.xml", false},   {"http://localhost/c.xml", false},
        {"http://[::1]:80/", false},           {"https://cdn.example/a b", false},
        {"https://user@cdn.example/a", false},
    };
    // The scheme is matched whatever its case and a port is accepted, but a user name before the
    // host is refused even with https.
    for (const auto& [address, allowed] : targets)
        EXPECT_EQ(WebAddress::isAllowedRedirectTarget(address), allowed) << address;
}
