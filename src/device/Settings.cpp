#include "device/Settings.h"

#include "base/Environment.h"

namespace
{
/** Writes a settings file that holds `xml` under "modes" and nothing else, in place
    of `target`, which is never opened. */
bool writeFresh(const juce::File& target, const juce::XmlElement& xml,
                juce::PropertiesFile::Options options)
{
    if (target == juce::File() || target.isDirectory() ||
        !target.getParentDirectory().createDirectory())
        return false;

    // A new name beside the file: the properties file starts out empty there, so it
    // reads nothing, and writes in JUCE's own format.
    juce::TemporaryFile fresh(target, juce::TemporaryFile::useHiddenFile);
    options.millisecondsBeforeSaving = -1; // written here, at once
    {
        juce::PropertiesFile file(fresh.getFile(), options);
        file.setValue("modes", &xml);
        if (!file.save())
            return false;
    }
    return fresh.overwriteTargetFileWithTemporary();
}
} // namespace

juce::PropertiesFile::Options Settings::makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tovu";
    options.filenameSuffix = ".conf";
    options.folderName = "KorvoAudio/Tovu";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.millisecondsBeforeSaving = 3000;

    // Tests and portable set-ups keep the file out of the user's and the
    // system's folders. An absolute folder name replaces the system's root.
    const auto redirect = Environment::getOr(Environment::settingsDir, {});
    if (redirect.isNotEmpty() && juce::File::isAbsolutePath(redirect))
        options.folderName = redirect;
    return options;
}

juce::File Settings::getCommonFile() const
{
    return makeOptions().getDefaultFile();
}

bool Settings::storeModes(const juce::ValueTree& modes)
{
    auto xml = modes.createXml();
    if (xml == nullptr)
        return false;

    auto options = makeOptions();
    if (writeFresh(options.getDefaultFile(), *xml, options))
        return true;
    options.commonToAllUsers = false;
    return writeFresh(options.getDefaultFile(), *xml, options);
}
