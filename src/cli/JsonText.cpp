// Writing JSON text: JUCE's layout (two-space indents, its line breaks), strings by
// OutsideText's rule.
#include "cli/JsonText.h"

#include "base/OutsideText.h"

namespace Cli
{
namespace
{
constexpr int indentSize = 2;

void write(juce::String& out, const juce::var& value, int indent, bool oneLine);

/** The items between the brackets, one to a line unless `oneLine`. JUCE writes an empty
    array as "[]" but breaks the line of an empty object all the same; so does this. */
template <typename WriteItem>
void writeList(juce::String& out, char open, char close, int size, bool breakWhenEmpty, int indent,
               bool oneLine, WriteItem&& writeItem)
{
    out << open;
    if (size > 0 || breakWhenEmpty)
    {
        if (!oneLine)
            out << juce::newLine;
        for (int i = 0; i < size; ++i)
        {
            if (!oneLine)
                out << juce::String::repeatedString(" ", indent + indentSize);
            writeItem(i);
            if (i < size - 1)
                out << (oneLine ? ", " : "," + juce::String(juce::newLine));
            else if (!oneLine)
                out << juce::newLine;
        }
        if (!oneLine)
            out << juce::String::repeatedString(" ", indent);
    }
    out << close;
}

void write(juce::String& out, const juce::var& value, int indent, bool oneLine)
{
    if (value.isString())
    {
        out << OutsideText::jsonString(value.toString());
    }
    else if (const auto* array = value.getArray())
    {
        writeList(out, '[', ']', array->size(), false, indent, oneLine,
                  [&](int i) { write(out, array->getReference(i), indent + indentSize, oneLine); });
    }
    else if (auto* object = value.getDynamicObject())
    {
        const auto& properties = object->getProperties();
        writeList(out, '{', '}', properties.size(), true, indent, oneLine,
                  [&](int i)
                  {
                      out << OutsideText::jsonString(properties.getName(i).toString()) << ": ";
                      write(out, properties.getValueAt(i), indent + indentSize, oneLine);
                  });
    }
    else
    {
        // Numbers, booleans and null, exactly as JUCE writes them.
        out << juce::JSON::toString(value, true);
    }
}
} // namespace

juce::String toJson(const juce::var& value, bool allOnOneLine)
{
    juce::String out;
    write(out, value, 0, allOnOneLine);
    return out;
}
} // namespace Cli
