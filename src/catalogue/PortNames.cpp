// The port-name rules.
#include "catalogue/PortNames.h"

namespace korvo::PortNames
{
namespace
{
/** The names in order without duplicates (exact comparison, the first stays) and blanks. */
juce::StringArray uniqueNonBlank(const juce::StringArray& names)
{
    juce::StringArray unique;
    for (const auto& name : names)
        if (!unique.contains(name) && name.trim().isNotEmpty())
            unique.add(name);
    return unique;
}

juce::StringArray keepOnly(const juce::StringArray& names, bool (*rule)(const juce::String&))
{
    juce::StringArray kept;
    for (const auto& name : uniqueNonBlank(names))
        if (rule(name))
            kept.add(name);
    return kept;
}
} // namespace

bool isControllerPort(const juce::String& name)
{
    // The controller's ports carry the board's name ("zivo") on some systems
    // and the model's ("Quilla 3 mini") on others; both mark the controller.
    return (name.containsIgnoreCase("Quilla") &&
            (name.containsIgnoreCase("zivo") || name.containsIgnoreCase("mini"))) ||
           (name.containsIgnoreCase("korvo") && name.containsIgnoreCase("midi"));
}

juce::StringArray controllerPorts(const juce::StringArray& names)
{
    return keepOnly(names, isControllerPort);
}

bool isUpgradeModePort(const juce::String& name)
{
    return name.contains(upgradePortText);
}

bool mentionsUpgradeMode(const juce::String& name)
{
    const juce::String words(upgradePortText);
    // Whole words: the text may not be glued to a letter or digit on either side.
    for (int from = 0;;)
    {
        const int at = name.indexOfIgnoreCase(from, words);
        if (at < 0)
            return false;
        const int end = at + words.length();
        const bool startsWord = at == 0 || !juce::CharacterFunctions::isLetterOrDigit(name[at - 1]);
        const bool endsWord =
            end >= name.length() || !juce::CharacterFunctions::isLetterOrDigit(name[end]);
        if (startsWord && endsWord)
            return true;
        from = at + 1;
    }
}

bool isPickablePort(const juce::String& name)
{
    return !name.containsIgnoreCase("Microsoft");
}

juce::StringArray pickablePorts(const juce::StringArray& names)
{
    return keepOnly(names, isPickablePort);
}

juce::String withoutDeviceNumber(const juce::String& name)
{
    int digits = 0;
    while (digits < name.length() && juce::CharacterFunctions::isDigit(name[digits]))
        ++digits;
    if (digits > 0 && name.substring(digits).startsWith("- "))
        return name.substring(digits + 2);
    return name;
}

} // namespace korvo::PortNames
