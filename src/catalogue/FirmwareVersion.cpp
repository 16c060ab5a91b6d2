// Version texts read as parts and compared part by part.
#include "catalogue/FirmwareVersion.h"

#include <optional>
#include <vector>

namespace korvo::FirmwareVersion
{
namespace
{
struct Part
{
    bool isNumber = false;
    /** A number without its leading zeros ("" for zero), or a word as written. */
    juce::String text;
};

std::vector<Part> partsOf(juce::String version)
{
    version = version.trim();
    if (version.startsWithIgnoreCase("v"))
        version = version.substring(1);

    std::vector<Part> parts;
    for (auto p = version.getCharPointer(); !p.isEmpty();)
    {
        const auto c = *p;
        const bool digit = juce::CharacterFunctions::isDigit(c);
        if (!digit && !juce::CharacterFunctions::isLetter(c))
        {
            ++p;
            continue;
        }
        Part part{digit, {}};
        while (!p.isEmpty() && (digit ? juce::CharacterFunctions::isDigit(*p)
                                      : juce::CharacterFunctions::isLetter(*p)))
            part.text += juce::String::charToString(*p++);
        if (digit)
            part.text = part.text.trimCharactersAtStart("0");
        parts.push_back(part);
    }
    return parts;
}

int compareNumbers(const juce::String& a, const juce::String& b)
{
    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;
    return a.compare(b);
}

/** One part against another; a missing part is given as nullopt. */
int compareParts(const std::optional<Part>& a, const std::optional<Part>& b)
{
    if (!a.has_value() || !b.has_value())
    {
        // The shorter version's missing part: a zero against a number, the release against
        // a word that marks a version before it.
        const auto& present = a.has_value() ? *a : *b;
        const int presentOrder = present.isNumber ? compareNumbers(present.text, {}) : -1;
        return a.has_value() ? presentOrder : -presentOrder;
    }
    if (a->isNumber != b->isNumber)
        return a->isNumber ? 1 : -1;
    const int order =
        a->isNumber ? compareNumbers(a->text, b->text) : a->text.compareIgnoreCase(b->text);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
} // namespace

int compare(const juce::String& a, const juce::String& b)
{
    const auto left = partsOf(a);
    const auto right = partsOf(b);
    if (left.empty() || right.empty())
        return left.empty() == right.empty() ? 0 : (left.empty() ? -1 : 1);

    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i)
    {
        const auto at = [i](const std::vector<Part>& parts) -> std::optional<Part>
        { return i < parts.size() ? std::optional<Part>(parts[i]) : std::nullopt; };
        if (const int order = compareParts(at(left), at(right)); order != 0)
            return order;
    }
    return 0;
}

} // namespace korvo::FirmwareVersion
