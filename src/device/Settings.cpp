#include "device/Settings.h"

#include "base/Environment.h"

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

Settings::Settings()
{
    properties.setStorageParameters(makeOptions());
}

juce::File Settings::getCommonFile() const
{
    return makeOptions().getDefaultFile();
}

void Settings::storeModes(const juce::ValueTree& modes)
{
    auto* file = properties.getCommonSettings(true);
    if (file == nullptr)
        return;
    if (auto xml = modes.createXml())
        file->setValue("modes", xml.get());
}
