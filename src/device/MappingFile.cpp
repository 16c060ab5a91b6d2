#include "device/MappingFile.h"

#include "catalogue/StrictXml.h"

#include <cstring>

namespace MappingFile
{
namespace
{
struct Range
{
    const char* attribute;
    int low;
    int high;
};

// The attributes a load writes into the parameter block, with the values
// their fields can hold. A missing attribute reads as its default later on.
constexpr Range ranges[] = {
    {"chan", 1, 16}, {"value", 0, 127},       {"octave", 0, 8},
    {"curve", 0, 6}, {"transposition", 0, 8}, {"resolution", 0, 8},
};

bool isInteger(const juce::String& text)
{
    const auto t = text.trim();
    const auto digits = t.startsWithChar('-') ? t.substring(1) : t;
    return digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly("0123456789");
}

bool attributeInRange(const juce::XmlElement& control, const Range& range)
{
    if (!control.hasAttribute(range.attribute))
        return true;
    const auto text = control.getStringAttribute(range.attribute);
    if (!isInteger(text))
        return false;
    const auto v = text.trim().getIntValue();
    return v >= range.low && v <= range.high;
}

bool isMapping(const juce::XmlElement& root)
{
    if (!root.hasTagName("map"))
        return false;

    const juce::XmlElement* controls = nullptr;
    for (auto* child : root.getChildIterator())
    {
        if (child->hasTagName("controls"))
        {
            if (controls != nullptr)
                return false; // two sets of controls: which one would count?
            controls = child;
        }
    }
    if (controls == nullptr || controls->getNumChildElements() != 7)
        return false;

    bool seen[8] = {};
    for (auto* control : controls->getChildIterator())
    {
        if (!control->hasTagName("control") || !isInteger(control->getStringAttribute("id")))
            return false;
        const auto cid = control->getStringAttribute("id").trim().getIntValue();
        if (cid < 1 || cid > 7 || seen[cid])
            return false;
        seen[cid] = true;
        for (const auto& range : ranges)
            if (!attributeInRange(*control, range))
                return false;
    }
    return true;
}

juce::Result parseBytes(const void* data, size_t size, juce::ValueTree& map)
{
    // Only well-formed documents without document types, external entities or
    // other surprises reach JUCE's parser.
    auto root = StrictXml::parse(data, size);
    if (root == nullptr || !isMapping(*root))
        return juce::Result::fail(loadFailed);

    auto tree = juce::ValueTree::fromXml(*root);
    if (!tree.isValid())
        return juce::Result::fail(loadFailed);
    map = tree;
    return juce::Result::ok();
}
} // namespace

juce::Result parse(const juce::String& text, juce::ValueTree& map)
{
    const auto* utf8 = text.toRawUTF8();
    return parseBytes(utf8, std::strlen(utf8), map);
}

juce::Result read(const juce::File& file, juce::ValueTree& map)
{
    if (!file.existsAsFile() || file.getSize() > maxFileSize)
        return juce::Result::fail(loadFailed);

    juce::FileInputStream in(file);
    if (!in.openedOk())
        return juce::Result::fail(loadFailed);

    // The size is checked again while reading: the file may grow, or be a
    // device that reports no size.
    juce::MemoryBlock data;
    if (in.readIntoMemoryBlock(data, maxFileSize + 1) > static_cast<size_t>(maxFileSize))
        return juce::Result::fail(loadFailed);
    return parseBytes(data.getData(), data.getSize(), map);
}

juce::Result write(const juce::ValueTree& map, const juce::File& file)
{
    auto xml = map.createXml();
    if (xml == nullptr)
        return juce::Result::fail(noXml);

    // JUCE would replace an empty folder of that name with the file.
    if (file.isDirectory())
        return juce::Result::fail(writeFailed);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    // writeTo writes a temporary file beside the target and moves it into place.
    if (!xml->writeTo(file, format))
        return juce::Result::fail(writeFailed);
    return juce::Result::ok();
}
} // namespace MappingFile
