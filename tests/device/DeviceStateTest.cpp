// The device state of a run: its default maps and current mode, the product
// identifier; and the editor's state with the settings file it writes at
// shut-down.
#include "device/EditorDeviceState.h"
#include "device/Settings.h"
#include "support/FreshDeviceState.h"
#include "support/ScopedEnvironment.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(DeviceState, FreshRunStartsFromTheDefaults)
{
    FreshDeviceState state;
    const auto modes = state->getModes();
    ASSERT_EQ(modes.getNumChildren(), 7);
    for (int m = 0; m < 7; ++m)
        EXPECT_EQ(modes.getChild(m)["mode"].toString(), ControlMode(m).getSlug()) << m;
    EXPECT_EQ(modes["current"].toString(), "User Defined");
    EXPECT_FALSE(modes.hasProperty("pid"));
    EXPECT_EQ(state->getPID(), 108);
    EXPECT_EQ(state->getCurrentControlMode(), ControlMode::UserDefined);
    EXPECT_TRUE(state->getCurrentOutputDevice().isEmpty());
    EXPECT_EQ(state->getMapping().getBlock(), ParameterBlock::defaultBlock);
    // the current map is the tree inside the mapping's maps, not a copy
    EXPECT_EQ(state->getCurrentMap().getState(),
              state->getMapping().getMaps().getChild(ControlMode::UserDefined));
    EXPECT_TRUE(state->getMapping().getMaps().isEquivalentTo(modes))
        << "the settings' tree is the maps while no product was set";
}

TEST(DeviceState, ProductIdentifierAndModeSwitch)
{
    FreshDeviceState state;
    state->setPID(109);
    EXPECT_EQ(state->getPID(), 109);
    EXPECT_EQ(state->getModes()["pid"], juce::var(109));

    state->getMapping().set(ParameterBlock::Field::channel, 1, 7);
    const auto block = state->getMapping().getBlock();
    state->setControlMode(ControlMode::ProTools);
    EXPECT_EQ(state->getCurrentControlMode(), ControlMode::ProTools);
    EXPECT_EQ(state->getModes()["current"].toString(), "Pro Tools");
    EXPECT_EQ(state->getMapping().getBlock(), block) << "switching modes leaves the block alone";

    // a mode without a map: the current map is invalid and reads as Cubase
    state->setControlMode(ControlMode::StudioOne);
    EXPECT_FALSE(state->getCurrentMap().getState().isValid());
    EXPECT_EQ(state->getCurrentControlMode(), ControlMode::Cubase);
}

// The editor's state, one run of it from start-up to shut-down.
TEST(EditorDeviceState, StoresEveryMapWhenTheRunEnds)
{
    TestDirectory folder;
    ScopedEnvironment settingsDir("PLIM_SETTINGS_DIR", folder.get().getFullPathName().toRawUTF8());
    const auto file = Settings().getCommonFile();
    ASSERT_TRUE(file.isAChildOf(folder.get()));

    {
        EditorDeviceState editorState;
        auto& state = editorState.getState();
        state.setControlMode(ControlMode::Cubase);
        state.getCurrentMap().getControlById(4).setProperty(Tags::channel, 12, nullptr);
        state.setControlMode(ControlMode::Nuendo);
        state.getCurrentMap().getControlById(7).setProperty(Tags::octave, 8, nullptr);
        EXPECT_FALSE(file.existsAsFile()) << "written at the end of the run, not before";
    }

    ASSERT_TRUE(file.existsAsFile());
    EXPECT_FALSE(file.loadFileAsString().contains("<modes")) << "stored compressed, not as text";
    juce::PropertiesFile stored(file, Settings::makeOptions());
    auto xml = stored.getXmlValue("modes");
    ASSERT_NE(xml, nullptr);
    const auto modes = juce::ValueTree::fromXml(*xml);
    EXPECT_EQ(modes.getNumChildren(), 7);
    EXPECT_EQ(modes["current"].toString(), "Nuendo");
    auto control = [&](int mode, int cid)
    {
        return modes.getChild(mode)
            .getChildWithName(Tags::controls)
            .getChildWithProperty(Tags::id, cid);
    };
    EXPECT_EQ(control(ControlMode::Cubase, 4)["chan"], juce::var(12));
    EXPECT_EQ(control(ControlMode::Nuendo, 7)["octave"], juce::var(8));

    // The file is never read back: a new state starts from the defaults.
    FreshDeviceState nextRun;
    EXPECT_EQ(nextRun->getCurrentControlMode(), ControlMode::UserDefined);
    EXPECT_EQ(
        ControlMap(nextRun->getModes().getChild(ControlMode::Cubase)).getControlById(4)["chan"],
        juce::var(1));
}

// The window's zoom is the one thing a run takes from the one before.
TEST(EditorDeviceState, KeepsTheZoomForTheNextRun)
{
    TestDirectory folder;
    ScopedEnvironment settingsDir("PLIM_SETTINGS_DIR", folder.get().getFullPathName().toRawUTF8());
    const auto file = Settings().getCommonFile();
    const auto stored = [&] { return juce::PropertiesFile(file, Settings::makeOptions()); };

    {
        EditorDeviceState firstRun;
        EXPECT_EQ(firstRun.getZoomPercent(), 100);
        firstRun.setZoomPercent(150);
    }
    EXPECT_EQ(stored().getValue("zoom"), "150");
    EXPECT_NE(stored().getXmlValue("modes"), nullptr);
    {
        EditorDeviceState secondRun;
        EXPECT_EQ(secondRun.getZoomPercent(), 150);
        secondRun.setZoomPercent(100);
    }
    // Back at the default, the file holds the maps alone, as it did before there was a zoom.
    EXPECT_EQ(stored().getAllProperties().getAllKeys(), juce::StringArray("modes"));
    EXPECT_EQ(EditorDeviceState().getZoomPercent(), 100);

    // What another writer left under "zoom": a whole number is taken (the window keeps it to
    // its steps), anything else is the default.
    const std::pair<const char*, int> values[] = {
        {"125", 125}, {"200", 200}, {"175", 175},   {"abc", 100},  {"-5", 100},
        {"1e3", 100}, {"", 100},    {"99999", 100}, {"150 ", 100},
    };
    for (const auto& [text, percent] : values)
    {
        SCOPED_TRACE(text);
        file.deleteFile();
        {
            juce::PropertiesFile other(file, Settings::makeOptions());
            other.setValue("zoom", juce::String(text));
            other.setValue("modes", "<modes/>");
            ASSERT_TRUE(other.save());
        }
        EXPECT_EQ(Settings().readZoomPercent(), percent);
    }
}

// Whatever the settings file held before (a run of another program, a hostile or
// broken file), it is neither read nor kept: the file written is the same, of the
// size the maps need, and it replaces the old one in one step. Only the zoom is looked
// for in it, within what a settings file holds.
TEST(EditorSettings, WrittenAfreshWhateverTheOldFileHolds)
{
    TestDirectory folder;
    ScopedEnvironment settingsDir("PLIM_SETTINGS_DIR", folder.get().getFullPathName().toRawUTF8());
    FreshDeviceState state;
    Settings settings;
    const auto file = settings.getCommonFile();
    ASSERT_TRUE(settings.storeModes(state->getModes()));
    juce::MemoryBlock fresh;
    ASSERT_TRUE(file.loadFileAsData(fresh));
    ASSERT_LT(fresh.getSize(), 4096u);

    // JUCE's compressed properties: "CPRP", then zlib data holding the count and each
    // key and value, zero-terminated.
    const auto properties = [&](int count, const juce::String& value)
    {
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        out.write("CPRP", 4);
        juce::GZIPCompressorOutputStream zipped(out, 9);
        zipped.writeInt(count);
        for (int i = 0; i < count; ++i)
        {
            zipped.writeString("key" + juce::String(i));
            zipped.writeString(value);
        }
    };
    struct Case
    {
        const char* name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"50,000 keys", [&] { properties(50000, "value"); }},
        {"a compressed bomb", [&] { properties(1, juce::String::repeatedString("a", 16 << 20)); }},
        {"random bytes",
         [&]
         {
             juce::MemoryBlock noise(256 * 1024);
             juce::Random(18).fillBitsRandomly(noise.getData(), noise.getSize());
             ASSERT_TRUE(file.replaceWithData(noise.getData(), noise.getSize()));
         }},
        {"a zoom behind megabytes of other data",
         [&]
         {
             file.deleteFile();
             juce::FileOutputStream out(file);
             ASSERT_TRUE(out.openedOk());
             out.write("CPRP", 4);
             juce::GZIPCompressorOutputStream zipped(out, 9);
             zipped.writeInt(2);
             zipped.writeString("modes");
             zipped.writeString(juce::String::repeatedString("m", 2 << 20));
             zipped.writeString("zoom");
             zipped.writeString("150");
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.write();
        const auto old = folder.file("old-link");
        old.deleteFile();
        ASSERT_EQ(::link(file.getFullPathName().toRawUTF8(), old.getFullPathName().toRawUTF8()), 0);
        const auto oldSize = old.getSize();

        EXPECT_EQ(settings.readZoomPercent(), 100);
        ASSERT_TRUE(settings.storeModes(state->getModes()));
        juce::MemoryBlock written;
        ASSERT_TRUE(file.loadFileAsData(written));
        EXPECT_TRUE(written == fresh) << written.getSize() << " bytes";
        EXPECT_EQ(old.getSize(), oldSize) << "the old file was replaced, not written over";
        EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 2)
            << "no temporary file is left behind";
    }
}
