// Which web addresses the program asks at all, and where a redirection leads.
#include "input/WebAddress.h"

#include <optional>

namespace WebAddress
{
namespace
{
constexpr const char* schemeChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-";
// Percent signs and non-ASCII letters are left out, so a host written with either is refused, not
// decoded.
constexpr const char* hostChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_";

// Joined again as scheme + "://" + authority + rest, the parts give the address back, apart from
// the scheme's case.
struct AddressParts
{
    juce::String scheme;    // lower case
    juce::String authority; // between "//" and the path
    juce::String rest;      // path, query and fragment
};

// The scheme of an address that names one ("https:", "file:", ...), else empty.
juce::String schemeOf(const juce::String& address)
{
    // Only the first colon counts. In "a/b:c" the text before it holds a slash, which no scheme
    // may contain, so the address is taken to name none.
    const auto colon = address.indexOfChar(':');
    if (colon <= 0 || !juce::CharacterFunctions::isLetter(address[0]))
        return {};
    const auto scheme = address.substring(0, colon);
    return scheme.containsOnly(schemeChars) ? scheme.toLowerCase() : juce::String();
}

std::optional<AddressParts> split(const juce::String& address)
{
    const auto scheme = schemeOf(address);
    if (scheme.isEmpty())
        return {};
    const auto afterScheme = address.substring(scheme.length() + 1);
    if (!afterScheme.startsWith("//"))
        return {};
    const auto afterSlashes = afterScheme.substring(2);
    const auto end = afterSlashes.indexOfAnyOf("/?#");
    if (end < 0)
        return AddressParts{scheme, afterSlashes, {}};
    return AddressParts{scheme, afterSlashes.substring(0, end), afterSlashes.substring(end)};
}

// The length is limited before the conversion, so getIntValue cannot overflow: "65535" passes,
// "65536" and "0" do not.
bool isPort(const juce::String& port)
{
    return port.isNotEmpty() && port.length() <= 5 && port.containsOnly("0123456789") &&
           port.getIntValue() >= 1 && port.getIntValue() <= 65535;
}

// The host of an authority, IPv6 addresses with their brackets; nothing when the
// authority carries user information or anything a host name cannot hold.
std::optional<juce::String> hostOf(const juce::String& authority)
{
    if (authority.containsChar('@'))
        return {};

    juce::String host, afterHost;
    if (authority.startsWithChar('['))
    {
        const auto close = authority.indexOfChar(']');
        // Covers a missing bracket, where the index is -1, and the empty "[]", where it is 1.
        if (close < 2)
            return {};
        host = authority.substring(0, close + 1);
        afterHost = authority.substring(close + 1);
        if (!host.substring(1, close).containsOnly("0123456789abcdefABCDEF:."))
            return {};
    }
    else
    {
        const auto colon = authority.indexOfChar(':');
        host = colon < 0 ? authority : authority.substring(0, colon);
        afterHost = colon < 0 ? juce::String() : authority.substring(colon);
        if (host.isEmpty() || !host.containsOnly(hostChars))
            return {};
    }

    // What follows the host must be nothing or a colon with a valid port. "h.example:" is refused,
    // and so is "[::1]x".
    if (afterHost.isNotEmpty() &&
        !(afterHost.startsWithChar(':') && isPort(afterHost.substring(1))))
        return {};
    return host;
}

bool isDecimalOctet(const juce::String& text)
{
    // No leading zeros: the resolver would read "0127" as octal.
    if (text.isEmpty() || text.length() > 3 || !text.containsOnly("0123456789"))
        return false;
    if (text.length() > 1 && text[0] == '0')
        return false;
    return text.getIntValue() <= 255;
}

// Refuses blanks, control characters and DEL anywhere in the address, so no line break can reach
// the request.
bool hasOnlyVisibleCharacters(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return false;
    return true;
}
} // namespace

bool isLoopbackHost(const juce::String& host)
{
    const auto h = host.toLowerCase();
    if (h == "localhost" || h == "[::1]")
        return true;

    juce::StringArray octets;
    octets.addTokens(h, ".", "");
    if (octets.size() != 4)
        return false;
    for (const auto& octet : octets)
        if (!isDecimalOctet(octet))
            return false;
    return octets[0] == "127";
}

// https may go to any well-formed host, plain http only to this machine. The host is checked
// before the scheme, so a malformed authority fails under both.
bool isAllowedAddress(const juce::String& address)
{
    if (!hasOnlyVisibleCharacters(address))
        return false;
    const auto parts = split(address);
    if (!parts)
        return false;
    const auto host = hostOf(parts->authority);
    if (!host)
        return false;
    if (parts->scheme == "https")
        return true;
    return parts->scheme == "http" && isLoopbackHost(*host);
}

bool isAllowedRedirectTarget(const juce::String& address)
{
    const auto parts = split(address);
    return parts && parts->scheme == "https" && isAllowedAddress(address);
}

// Only works out the address and permits nothing: the result may be plain http or worse, and
// Network::get must put it through isAllowedRedirectTarget before asking it. Empty means that
// there is nothing to follow.
juce::String resolveRedirect(const juce::String& from, const juce::String& location)
{
    const auto target = location.trim();
    if (target.isEmpty())
        return {};

    const auto firstDelimiter = target.indexOfAnyOf("/?#");
    const auto colon = target.indexOfChar(':');
    if (schemeOf(target).isNotEmpty() && (firstDelimiter < 0 || colon < firstDelimiter))
        return target;

    const auto parts = split(from);
    if (!parts)
        return {};
    // Must come before the single-slash case, which would otherwise take the new host for a path
    // on the old one.
    if (target.startsWith("//"))
        return parts->scheme + ":" + target;

    const auto origin = parts->scheme + "://" + parts->authority;
    if (target.startsWithChar('/'))
        return origin + target;

    auto path = parts->rest.upToFirstOccurrenceOf("?", false, false)
                    .upToFirstOccurrenceOf("#", false, false);
    if (path.isEmpty())
        path = "/";
    if (target.startsWithChar('?'))
        return origin + path + target;
    return origin + path.upToLastOccurrenceOf("/", true, false) + target;
}

} // namespace WebAddress
