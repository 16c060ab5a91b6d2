#include "device/MappingFile.h"

#include "base/OutputFile.h"
#include "input/InputFile.h"
#include "input/StrictXml.h"
#include "model/ControlMap.h"

namespace MappingFile
{
namespace
{
// Everything a control node may carry: its id and kind, and the properties of the fields
// the maps keep (the message kind's as its type slug, the others as numbers). A missing
// property reads as its default later on.
bool isControlProperty(const juce::Identifier& name)
{
    if (name == Tags::id || name == Tags::kind)
        return true;
    for (const auto& row : ParameterBlock::fields)
        for (const auto* property : {row.mapProperty, row.heldByteProperty})
            if (property != nullptr && *property == name)
                return true;
    return false;
}

bool isInteger(const juce::String& text)
{
    const auto t = text.trim();
    const auto digits = t.startsWithChar('-') ? t.substring(1) : t;
    return digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly("0123456789");
}

// Each property once, each one known and each one plain text (JUCE decodes an
// attribute named "base64:x" into binary data under the name "x").
bool hasOnlyTextProperties(const juce::ValueTree& node, bool (*isKnown)(const juce::Identifier&))
{
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName(i);
        if (!isKnown(name) || !node.getProperty(name).isString())
            return false;
        for (int j = 0; j < i; ++j)
            if (node.getPropertyName(j) == name)
                return false;
    }
    return true;
}

bool isMapProperty(const juce::Identifier& name)
{
    return name == Tags::mode || name == Tags::name;
}

bool isValidControl(const juce::ValueTree& control)
{
    if (control.getType() != juce::Identifier("control") || control.getNumChildren() != 0 ||
        !hasOnlyTextProperties(control, isControlProperty))
        return false;
    if (!isInteger(control[Tags::id].toString()))
        return false;
    for (const auto& row : ParameterBlock::fields)
    {
        if (!ParameterBlock::keepsNumber(row) || !control.hasProperty(*row.mapProperty))
            continue;
        const auto text = control[*row.mapProperty].toString();
        if (!isInteger(text))
            return false;
        const auto v = text.trim().getIntValue();
        const auto [low, high] = ParameterBlock::pickRange(row);
        if (v < low || v > high)
            return false;
    }
    return true;
}

// Text between elements has no place in a map, and JUCE's tree conversion
// would drop it without a word.
bool hasOnlyElements(const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (child->isTextElement() || !hasOnlyElements(*child))
            return false;
    return true;
}
} // namespace

bool isValidMap(const juce::ValueTree& map)
{
    if (map.getType() != Tags::map || !hasOnlyTextProperties(map, isMapProperty) ||
        map.getNumChildren() != 1)
        return false;

    const auto controls = map.getChild(0);
    if (controls.getType() != Tags::controls || controls.getNumProperties() != 0 ||
        controls.getNumChildren() != ControlMap::getNumControls())
        return false;

    bool seen[ControlMap::getNumControls() + 1] = {};
    for (const auto& control : controls)
    {
        if (!isValidControl(control))
            return false;
        const auto cid = control[Tags::id].toString().trim().getIntValue();
        if (cid < 1 || cid > ControlMap::getNumControls() || seen[cid])
            return false;
        seen[cid] = true;
    }
    return true;
}

namespace
{
juce::Result parseBytes(const void* data, size_t size, juce::ValueTree& map)
{
    // Only well-formed documents without document types, external entities or
    // other surprises reach JUCE's parser.
    auto root = StrictXml::parse(data, size);
    if (root == nullptr || !hasOnlyElements(*root))
        return juce::Result::fail(loadFailed);

    // The check runs on the tree the load installs, not on the XML: JUCE's tag
    // comparison ignores case and its conversion renames prefixed attributes.
    auto tree = juce::ValueTree::fromXml(*root);
    if (!isValidMap(tree))
        return juce::Result::fail(loadFailed);
    map = tree;
    return juce::Result::ok();
}
} // namespace

juce::Result read(const juce::File& file, juce::ValueTree& map)
{
    juce::MemoryBlock data;
    if (InputFile::read(file, maxFileSize, data) != InputFile::Outcome::ok)
        return juce::Result::fail(loadFailed);
    return parseBytes(data.getData(), data.getSize(), map);
}

juce::String documentText(const juce::ValueTree& map)
{
    auto xml = map.createXml();
    if (xml == nullptr)
        return {};
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return xml->toString(format);
}

juce::Result write(const juce::ValueTree& map, const juce::File& file)
{
    const auto text = documentText(map);
    if (text.isEmpty())
        return juce::Result::fail(noXml);
    const auto written = OutputFile::replace(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (!written.wasOk())
        return juce::Result::fail(juce::String(writeFailed) + ": " + written.reason());
    return juce::Result::ok();
}
} // namespace MappingFile
