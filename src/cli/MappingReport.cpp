/*
 * Turns a loaded mapping into a MappingReport and prints that as a table or as JSON.
 * makeMappingReport has reportControl fill one row per control, with names already looked up, and
 * adds the mapping's block; formatText and formatJson read only the report. A new fact about a
 * control therefore has to be stored in reportControl and then written by both formatters. The
 * report keeps the file name raw: the table makes it printable itself, while the JSON leaves
 * escaping to toJson.
 */
#include "cli/MappingReport.h"

#include "base/OutsideText.h"
#include "cli/JsonText.h"
#include "model/NameTables.h"

#include <span>

namespace Cli
{
namespace
{
// An index without an entry is shown as its number instead of being hidden or read out of bounds:
// with three entries, 2 gives the last one, while 3 gives "3" and -1 gives "-1".
juce::String entryOrNumber(std::span<const char* const> list, int index)
{
    if (index >= 0 && index < static_cast<int>(list.size()))
        return list[(size_t)index];
    return juce::String(index);
}

// The loop relies on the type numbers running without a gap from CC to Program and on
// messageTypeNames being indexed by the same numbers. An unknown slug comes back unchanged, so the
// table still shows what the map holds.
juce::String typeName(const juce::String& slug)
{
    if (slug.isEmpty())
        return "-";
    for (int type = MessageType::CC; type <= MessageType::Program; ++type)
        if (MessageType::slugOf(type) == slug)
            return ParameterBlock::messageTypeNames[(size_t)type];
    return slug;
}

// The cid counts from 1, while controlNames counts from 0. Properties missing from the node read
// as channel 1 and value 0.
ControlReport reportControl(const ControlMode& mode, const juce::ValueTree& node, int cid)
{
    ControlReport row;
    row.id = cid;
    row.control = controlNames[(size_t)(cid - 1)].label;
    row.type = node.getProperty(Tags::type).toString();
    row.channel = node.getProperty(Tags::channel, 1);
    row.value = node.getProperty(Tags::value, 0);
    row.valueApplies = !controlIsKeys(cid); // the keys' value means nothing

    // The settings of the control's list fields that the map keeps, in the order of the
    // editor's boxes: those every map holds always, the others once they were chosen.
    using ParameterBlock::AttributeBox;
    // The outer loop over the boxes sets the order, and fields of one box keep their order in the
    // table. The none value comes last, so fields outside the boxes end the list.
    for (const auto box : {AttributeBox::first, AttributeBox::second, AttributeBox::third,
                           AttributeBox::fourth, AttributeBox::none})
        for (const auto& field : ParameterBlock::fields)
        {
            if (field.box != box || !ParameterBlock::serves(field, cid) ||
                field.mapProperty == nullptr || field.choices.empty())
                continue;
            // Without this test an optional field that was not chosen would be reported as its
            // entry 0. A field marked as held by every map does fall back to entry 0 if its
            // property is missing.
            if (!field.inEveryMap && !node.hasProperty(*field.mapProperty))
                continue;
            row.settings.push_back(
                {field.reportName,
                 entryOrNumber(field.choices, node.getProperty(*field.mapProperty, 0))});
        }

    if (controlIsArpeggio(cid))
    {
        // The arpeggio byte holds 1 for On and 2 for Off.
        if (row.value == 1 || row.value == 2)
            row.valueName = ParameterBlock::arpeggioStates[(size_t)(row.value - 1)];
    }
    else if (!controlIsKeys(cid))
    {
        // The same number can have different names, so the lookup takes the mode, the kind of
        // control and the kind of message. Keys skip both branches and keep an empty name.
        row.valueName =
            NameTables::valueName(mode, kindForCid(cid), row.value, messageKindOfType(row.type));
    }
    return row;
}

juce::String settingsText(const ControlReport& row)
{
    juce::StringArray parts;
    for (const auto& [name, value] : row.settings)
        parts.add(name + " " + value);
    return parts.joinIntoString(", ");
}
} // namespace

MappingReport makeMappingReport(const juce::String& fileName, const Mapping& mapping)
{
    const auto map = mapping.getCurrentMap();
    MappingReport report;
    report.file = fileName;
    report.mode = map.getControlMode();
    report.block = mapping.getBlock();
    for (int cid = 1; cid <= numControls; ++cid)
        report.controls.push_back(reportControl(report.mode, map.getControlById(cid), cid));
    return report;
}

// Padding keeps two digits per byte: 10 becomes "0A", not "A".
juce::String blockHex(const ParameterBlock::Block& block)
{
    juce::StringArray bytes;
    for (auto byte : block)
        bytes.add(
            juce::String::toHexString(static_cast<int>(byte)).paddedLeft('0', 2).toUpperCase());
    return bytes.joinIntoString(" ");
}

juce::String formatText(const MappingReport& report)
{
    std::vector<juce::StringArray> rows;
    rows.push_back({"id", "control", "type", "channel", "value", "name", "settings"});
    for (const auto& row : report.controls)
        rows.push_back(
            {juce::String(row.id), row.control, typeName(row.type), juce::String(row.channel),
             row.valueApplies ? juce::String(row.value) : juce::String("-"),
             row.valueName.isNotEmpty() ? row.valueName : juce::String("-"), settingsText(row)});

    // There is one width per heading cell, so a row must not have more cells than the heading; a
    // new column needs its title in the first row as well as its value in the others.
    std::vector<int> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
            widths[(size_t)c] = juce::jmax(widths[(size_t)c], row[c].length());

    juce::String text;
    text << "file: " << OutsideText::printable(report.file) << "\n"
         << "mode: " << report.mode.getName() << "\n\n";
    for (const auto& row : rows)
    {
        juce::String line;
        // Two spaces part the columns: if "id" is the widest cell of the first, that column takes
        // four characters. The trim then removes the padding after the last cell, or the blanks
        // left by empty settings.
        for (int c = 0; c < row.size(); ++c)
            line << row[c].paddedRight(' ', widths[(size_t)c] + 2);
        text << line.trimEnd() << "\n";
    }
    text << "\nblock: " << blockHex(report.block) << "\n";
    return text;
}

juce::String formatJson(const MappingReport& report)
{
    juce::Array<juce::var> controls;
    for (const auto& row : report.controls)
    {
        // The object is reference-counted, and the juce::var made from it below takes it over, so
        // nothing here deletes it. Properties are printed in the order they are set. The keys
        // value, valueName and settings are left out when they don't apply, so a reader has to
        // treat them as optional.
        auto* control = new juce::DynamicObject();
        control->setProperty("id", row.id);
        control->setProperty("control", row.control);
        control->setProperty("type", row.type);
        control->setProperty("channel", row.channel);
        if (row.valueApplies)
            control->setProperty("value", row.value);
        if (row.valueName.isNotEmpty())
            control->setProperty("valueName", row.valueName);
        if (!row.settings.empty())
        {
            auto* settings = new juce::DynamicObject();
            for (const auto& [name, value] : row.settings)
                settings->setProperty(juce::Identifier(name), value);
            control->setProperty("settings", juce::var(settings));
        }
        controls.add(juce::var(control));
    }

    // The block is given twice, as hex text and as plain numbers: a byte shown as "1F" in one is
    // 31 in the other.
    juce::Array<juce::var> bytes;
    for (auto byte : report.block)
        bytes.add(static_cast<int>(byte));

    auto* root = new juce::DynamicObject();
    root->setProperty("file", report.file);
    root->setProperty("mode", report.mode.getSlug());
    root->setProperty("modeName", report.mode.getName());
    root->setProperty("controls", controls);
    root->setProperty("block", blockHex(report.block));
    root->setProperty("blockBytes", bytes);
    return toJson(juce::var(root)) + "\n";
}
} // namespace Cli
