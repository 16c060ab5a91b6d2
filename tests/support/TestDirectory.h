// A fresh, empty directory for one test, deleted with everything in it afterwards.
#pragma once

#include <juce_core/juce_core.h>

class TestDirectory
{
public:
    TestDirectory()
        : dir(juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getNonexistentChildFile("plim-test", {}, false))
    {
        dir.createDirectory();
    }
    ~TestDirectory() { dir.deleteRecursively(); }

    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    const juce::File& get() const { return dir; }
    juce::File file(const juce::String& relativePath) const
    {
        return dir.getChildFile(relativePath);
    }

    /** Writes a file below the directory, creating its folders. */
    juce::File write(const juce::String& relativePath, const juce::String& text) const
    {
        auto f = file(relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText(text, false, false, nullptr);
        return f;
    }

    juce::File write(const juce::String& relativePath, const juce::MemoryBlock& bytes) const
    {
        auto f = file(relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithData(bytes.getData(), bytes.getSize());
        return f;
    }

    /** Names of the files and folders directly inside. */
    juce::StringArray entries() const
    {
        juce::StringArray names;
        for (const auto& entry :
             juce::RangedDirectoryIterator(dir, false, "*", juce::File::findFilesAndDirectories))
            names.add(entry.getFile().getFileName());
        return names;
    }

private:
    juce::File dir;
};
