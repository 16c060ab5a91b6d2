#include "device/Settings.h"

#include "base/Environment.h"
#include "input/InputFile.h"

#include <cstring>
#include <optional>

namespace
{
const juce::Identifier zoomKey{"zoom"};

/** Writes a settings file that holds `xml` under "modes", and the zoom when it is not the
    default, in place of `target`, which is never opened. */
bool writeFresh(const juce::File& target, const juce::XmlElement& xml, int zoomPercent,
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
        if (zoomPercent != Settings::defaultZoomPercent)
            file.setValue(zoomKey.toString(), zoomPercent);
        file.setValue("modes", &xml);
        if (!file.save())
            return false;
    }
    return fresh.overwriteTargetFileWithTemporary();
}

/** The value of `key` in a settings file in JUCE's compressed format ("CPRP", then zlib
    data holding the count and each key and value, zero-terminated), unpacking at most
    maxUnpacked bytes; nothing when the key is not within them. */
std::optional<juce::String> findCompressedValue(const juce::MemoryBlock& file,
                                                const juce::String& key, size_t maxUnpacked)
{
    if (file.getSize() < 4 || std::memcmp(file.getData(), "CPRP", 4) != 0)
        return std::nullopt;
    juce::MemoryInputStream packed(static_cast<const char*>(file.getData()) + 4, file.getSize() - 4,
                                   false);
    juce::GZIPDecompressorInputStream unpacking(packed);
    juce::MemoryBlock body;
    char chunk[4096];
    while (body.getSize() < maxUnpacked && !unpacking.isExhausted())
    {
        const auto got = unpacking.read(chunk, sizeof(chunk));
        if (got <= 0)
            break;
        body.append(chunk, static_cast<size_t>(got));
    }

    const auto* text = static_cast<const char*>(body.getData());
    const auto size = std::min(body.getSize(), maxUnpacked);
    if (size < 4)
        return std::nullopt;
    const auto count = juce::ByteOrder::littleEndianInt(text);
    size_t at = 4;
    /** The zero-terminated text at `at`, moving past it; nothing when it runs off the end. */
    const auto nextString = [&]() -> std::optional<juce::String>
    {
        const auto* end = static_cast<const char*>(std::memchr(text + at, 0, size - at));
        if (end == nullptr)
            return std::nullopt;
        auto result = juce::String::fromUTF8(text + at, static_cast<int>(end - (text + at)));
        at = static_cast<size_t>(end - text) + 1;
        return result;
    };
    for (juce::uint32 i = 0; i < count && at < size; ++i)
    {
        const auto name = nextString();
        const auto value = nextString();
        if (!name || !value)
            return std::nullopt;
        if (*name == key)
            return value;
    }
    return std::nullopt;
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

bool Settings::storeModes(const juce::ValueTree& modes, int zoomPercent)
{
    auto xml = modes.createXml();
    if (xml == nullptr)
        return false;

    auto options = makeOptions();
    if (writeFresh(options.getDefaultFile(), *xml, zoomPercent, options))
        return true;
    options.commonToAllUsers = false;
    return writeFresh(options.getDefaultFile(), *xml, zoomPercent, options);
}

int Settings::readZoomPercent() const
{
    // The run before wrote the shared file, or the user's when it could not: the newer.
    auto options = makeOptions();
    const auto common = options.getDefaultFile();
    options.commonToAllUsers = false;
    const auto own = options.getDefaultFile();
    const auto newer =
        own.getLastModificationTime() > common.getLastModificationTime() ? own : common;

    // A settings file of this program packs to a few kilobytes; the zoom comes first in it.
    constexpr juce::int64 maxFileBytes = 256 * 1024;
    constexpr size_t maxUnpacked = 1024 * 1024;
    juce::MemoryBlock data;
    if (InputFile::read(newer, maxFileBytes, data) != InputFile::Outcome::ok)
        return defaultZoomPercent;
    const auto value = findCompressedValue(data, zoomKey.toString(), maxUnpacked);
    if (!value || value->isEmpty() || !value->containsOnly("0123456789") || value->length() > 4)
        return defaultZoomPercent;
    return value->getIntValue();
}
