// The README's tables of environment variables and editor keys, written from the
// tables the program itself uses, and put between their markers in the README.
#include "cli/InstalledDocs.h"

#include "base/EditorKeys.h"
#include "base/Environment.h"

namespace Cli
{
namespace
{
/** Plain text as a cell of a Markdown table: a bar would end the cell. */
juce::String cell(const juce::String& text)
{
    return text.replace("|", "\\|");
}

juce::String variableTable()
{
    juce::String table = "| variable | effect |\n|---|---|\n";
    for (const auto& variable : Environment::variables)
        table << "| `" << Environment::readmeTag(variable) << "` | " << variable.details << " |\n";
    return table;
}

juce::String keyTable()
{
    juce::String table = "| key | effect |\n|---|---|\n";
    for (const auto& key : EditorKeys::keys)
    {
        table << "| **" << key.name << "**";
        if (juce::String(key.alternative).isNotEmpty())
            table << " or **" << key.alternative << "**";
        table << " | " << cell(key.effect) << " |\n";
    }
    return table;
}

struct Block
{
    const char* name;
    juce::String (*render)();
};

constexpr Block blocks[] = {{"environment-variables", variableTable}, {"editor-keys", keyTable}};
} // namespace

std::optional<juce::String> withReadmeTables(const juce::String& readme, juce::String& problem)
{
    auto text = readme;
    for (const auto& block : blocks)
    {
        const auto begin = juce::String("<!-- ") + block.name + ": ";
        const auto end = juce::String("<!-- end of ") + block.name + " -->";
        const int first = text.indexOf(begin);
        const int afterBegin = first < 0 ? -1 : text.indexOf(first, "-->\n");
        const int last = afterBegin < 0 ? -1 : text.indexOf(afterBegin, end);
        if (last < 0 || text.indexOf(first + 1, begin) >= 0)
        {
            problem = "the README needs one line starting \"" + begin + "\" and, after it, one \"" +
                      end + "\"";
            return std::nullopt;
        }
        const int contentStart = afterBegin + 4;
        text = text.substring(0, contentStart) + block.render() + text.substring(last);
    }
    return text;
}
} // namespace Cli
