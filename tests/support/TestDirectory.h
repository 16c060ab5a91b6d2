// A fresh, empty directory for one test, deleted with everything in it afterwards.
#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <sys/stat.h>

class TestDirectory
{
public:
    /** A name no other test program running beside this one can pick too (a name that is
        merely free when asked could be taken by both). */
    TestDirectory()
        : dir(juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("plim-test-" + juce::Uuid().toString()))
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

    /** A named pipe below the directory, which nothing ever writes to: a plain open
        of it waits for ever. Invalid when none could be made. */
    juce::File pipe(const juce::String& relativePath) const
    {
        auto f = file(relativePath);
        return ::mkfifo(f.getFullPathName().toRawUTF8(), 0600) == 0 ? f : juce::File();
    }

    /** A sparse file that the file system reports as `size` bytes without storing them.
        Invalid when none could be made. */
    juce::File sparse(const juce::String& relativePath, std::uintmax_t size) const
    {
        auto f = file(relativePath);
        std::error_code error;
        if (!f.create().wasOk())
            return {};
        std::filesystem::resize_file(f.getFullPathName().toStdString(), size, error);
        return error ? juce::File() : f;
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
