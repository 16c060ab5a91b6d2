// Mapping files: the round trip, what a load changes, and every kind of file
// that is not a mapping leaving the program exactly as it was.
#include "device/MappingFile.h"
#include "base/OutputFile.h"
#include "device/DeviceState.h"
#include "support/FreshDeviceState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Each test gets a folder of its own and a fresh device state. Tests of a refused load or save can
// therefore count the folder's files and compare the whole state without traces of other tests.
class MappingFiles : public ::testing::Test
{
protected:
    juce::File write(const juce::String& name, const juce::String& text)
    {
        // An existing file of that name is overwritten, so loops can use one name for all their
        // cases.
        auto file = dir.getFile().getChildFile(name);
        file.replaceWithText(text);
        return file;
    }

    // A user-defined map as the program writes it, with `edit` applied to
    // the text of control `cid` (e.g. replacing an attribute).
    juce::String mapText(const juce::String& mode = "User Defined",
                         const juce::String& controlsExtra = {})
    {
        // Tests make their variants by replacing exact pieces of this text, and replace() changes
        // every match. Before changing a number here, check that pieces such as chan="2" or
        // value="70" still occur once; otherwise a variant may stay a good file or change two
        // controls.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map mode=\"" + mode +
               "\" name=\"x\"><controls>"
               "<control id=\"1\" kind=\"button\" type=\"pitch\" chan=\"2\" value=\"0\"/>"
               "<control id=\"2\" kind=\"button\" type=\"cc\" chan=\"3\" value=\"12\"/>"
               "<control id=\"3\" kind=\"button\" type=\"cc\" chan=\"4\" value=\"5\"/>"
               "<control id=\"4\" kind=\"button\" type=\"cc\" chan=\"5\" value=\"70\"/>"
               "<control id=\"5\" kind=\"button\" type=\"cc\" chan=\"6\" value=\"71\"/>"
               "<control id=\"6\" kind=\"button\" type=\"\" chan=\"1\" value=\"1\"/>"
               "<control id=\"7\" kind=\"piano\" type=\"\" chan=\"9\" value=\"0\" octave=\"5\""
               " transposition=\"3\" curve=\"2\"/>" +
               controlsExtra + "</controls></map>";
    }

    // TemporaryFile only picks an unused name; SetUp() makes a folder of it. TearDown() has to
    // empty that folder, because the destructor deletes a file or an empty folder but not a full
    // one.
    juce::TemporaryFile dir{juce::String(), juce::TemporaryFile::useHiddenFile};
    FreshDeviceState state;

    void SetUp() override { dir.getFile().createDirectory(); }
    void TearDown() override { dir.getFile().deleteRecursively(); }
};

// What a refused load must leave alone: the maps of all modes, the product id, the current mode
// and the parameter block. Taken before and after, two of these compare field by field.
struct Snapshot
{
    juce::String modes;
    int pid;
    int mode;
    ParameterBlock::Block block;

    static Snapshot of(DeviceState& z)
    {
        // The modes are kept as XML text. A ValueTree is a reference to shared data, so one stored
        // here would change along with the state and compare equal whatever a load did.
        return {z.getModes().toXmlString(), z.getPID(), z.getCurrentControlMode(),
                z.getMapping().getBlock()};
    }
    bool operator==(const Snapshot&) const = default;
};
} // namespace

TEST_F(MappingFiles, SaveAndLoadRestoresTheBlock)
{
    const auto file = dir.getFile().getChildFile("default.plim");
    ASSERT_TRUE(state->saveCurrentMapping(file).wasOk());
    EXPECT_TRUE(file.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    auto& mapping = state->getMapping();
    // A channel, a value and an octave: three kinds of byte that a load writes. A changed status
    // byte would not come back, as the next test shows.
    mapping.set(ParameterBlock::Field::channel, 1, 10);
    mapping.set(ParameterBlock::Field::value, 3, 99);
    mapping.set(ParameterBlock::Field::octave, 7, 8);
    // Without a real difference from the default block, a load that did nothing would pass as
    // well.
    ASSERT_NE(mapping.getBlock(), ParameterBlock::defaultBlock);
    ASSERT_TRUE(state->openFile(file).wasOk());
    EXPECT_EQ(mapping.getBlock(), ParameterBlock::defaultBlock);
    EXPECT_EQ(state->getCurrentControlMode(), ControlMode::UserDefined);
}

TEST_F(MappingFiles, LoadWritesChannelsValuesAndKeySettings)
{
    // Control change where the file says pitch bend.
    state->getMapping().set(ParameterBlock::Field::status, 1, 0xB);
    // Channel bytes with high bits beyond the channel (picks beyond 16 are stored as they come).
    state->getMapping().set(ParameterBlock::Field::channel, 1, 0x30 + 4);
    // The starting byte is 0x34, and the file gives the keys channel 9, stored as 8. Only the low
    // four bits are replaced, which makes 0x38; control 1, started at the same 0x34, becomes plain
    // 1.
    state->getMapping().set(ParameterBlock::Field::channel, 7, 0x30 + 4);
    ASSERT_TRUE(state->openFile(write("a.plim", mapText())).wasOk());
    const auto& b = state->getMapping().getBlock();
    // The status was set as 0xB and sits in the high four bits of its byte. The file's
    // type="pitch" for this control does not change it.
    EXPECT_EQ(b[0], 0xB0) << "status bytes are not written by a load";
    EXPECT_EQ(b[1], 1) << "a joystick's channel byte is the file's";
    // Controls 2 and 3 share this byte. Channels are stored one lower than in the file, so their 3
    // and 4 would be 2 and 3, and the one from control 3 is kept.
    EXPECT_EQ(b[6], 3) << "joystick up's channel wins over down's";
    EXPECT_EQ(b[7], 12);
    EXPECT_EQ(b[8], 5);
    EXPECT_EQ(b[12], 70);
    EXPECT_EQ(b[15], 5);
    EXPECT_EQ(b[16], 71);
    EXPECT_EQ(b[20], 1);
    // The keys are the last control, and their channel, octave, transposition and curve follow
    // each other in bytes 28 to 31.
    EXPECT_EQ(b[28], 0x30 | 8) << "the keys' channel byte is the file's in its low four bits";
    EXPECT_EQ(b[29], 5);
    EXPECT_EQ(b[30], 3);
    EXPECT_EQ(b[31], 2);
    EXPECT_EQ(b[13], 0) << "trigger bytes are not written by a load";
}

TEST_F(MappingFiles, LoadReplacesOnlyItsModesMap)
{
    // A deep copy, since a plain ValueTree would refer to the same data and show the load's
    // changes too.
    const auto before = state->getModes().createCopy();
    ASSERT_TRUE(state->openFile(write("pt.plim", mapText("Pro Tools"))).wasOk());
    const auto modes = state->getModes();
    // Still seven: the loaded map takes the place of the one for its mode and is not added beside
    // it.
    ASSERT_EQ(modes.getNumChildren(), 7);
    EXPECT_EQ(state->getCurrentControlMode(), ControlMode::ProTools);
    EXPECT_EQ(modes.getProperty("current").toString(), "Pro Tools");
    for (int i = 0; i < 7; ++i)
    {
        // The file gives control 1 channel 2, which the tree keeps as written; only the block
        // stores it one lower. The other six maps have to be equivalent to the copy.
        if (i == ControlMode::ProTools)
            EXPECT_EQ(modes.getChild(i).getChildWithName(Tags::controls).getChild(0)["chan"],
                      juce::var(2));
        else
            EXPECT_TRUE(modes.getChild(i).isEquivalentTo(before.getChild(i))) << i;
    }

    ASSERT_TRUE(state->openFile(write("reaper.plim", mapText("Reaper"))).wasOk());
    // None of the seven maps belongs to this mode, so here the load adds one, and the new map must
    // be found as the current one.
    EXPECT_EQ(state->getModes().getNumChildren(), 8);
    EXPECT_EQ(state->getCurrentControlMode(), ControlMode::Reaper);
    EXPECT_TRUE(state->getCurrentMap().getState().isValid());
}

TEST_F(MappingFiles, ModeTextIsStoredAsTheModeItWasReadAs)
{
    // Spaces around the text are ignored but its case is not: "pro tools" is not recognised and,
    // like an empty text, reads as Cubase.
    const std::pair<const char*, int> cases[] = {{" Pro Tools ", ControlMode::ProTools},
                                                 {"pro tools", ControlMode::Cubase},
                                                 {"", ControlMode::Cubase}};
    for (const auto& [text, mode] : cases)
    {
        ASSERT_TRUE(state->openFile(write("m.plim", mapText(text))).wasOk()) << text;
        EXPECT_EQ(state->getCurrentControlMode(), mode) << text;
        const auto current = state->getCurrentMap().getState();
        ASSERT_TRUE(current.isValid()) << text;
        // The tree gets the slug and name of the mode that was recognised. Neither the file's own
        // spelling nor its name="x" is kept.
        EXPECT_EQ(current["mode"].toString(), ControlMode(mode).getSlug());
        EXPECT_EQ(current["name"].toString(), ControlMode(mode).getName());
        EXPECT_EQ(state->getModes().getNumChildren(), 7);
    }
}

TEST_F(MappingFiles, MissingAttributesReadAsDefaults)
{
    // The first replacement takes the octave from the keys, the second takes both channel and
    // value from control 3.
    auto text = mapText().replace(" octave=\"5\"", "").replace("chan=\"4\" value=\"5\"", "");
    // A value unlike the file's 12, so the last check shows that control 2, whose attributes are
    // all there, is still loaded.
    state->getMapping().set(ParameterBlock::Field::value, 2, 33);
    ASSERT_TRUE(state->openFile(write("m.plim", text)).wasOk());
    const auto& b = state->getMapping().getBlock();
    EXPECT_EQ(b[29], 0);
    EXPECT_EQ(b[8], 0);
    // A missing channel reads as channel 1, stored as 0. It still wins the shared byte over
    // control 2, whose channel 3 would have given 2.
    EXPECT_EQ(b[6], 0);
    EXPECT_EQ(b[7], 12);
}

TEST_F(MappingFiles, ProductIdentifierKeptWithoutOne)
{
    // 109 differs from the 108 of a fresh state, so a load that set the default id would be
    // noticed.
    state->setPID(109);
    ASSERT_TRUE(state->openFile(write("m.plim", mapText())).wasOk());
    EXPECT_EQ(state->getPID(), 109);

    // A second state that has had no id set: the same kind of file leaves it at its starting 108.
    FreshDeviceState newRun;
    ASSERT_TRUE(newRun->openFile(write("m.plim", mapText())).wasOk());
    EXPECT_EQ(newRun->getPID(), 108);
}

TEST_F(MappingFiles, ArpeggioByteTakesOnlyOnOrOff)
{
    // Only 2 is stored as 2. Each other value tried becomes 1, including 0 and 127, though the
    // file is accepted with all of them.
    for (auto [value, expected] : {std::pair{2, 2}, {1, 1}, {0, 1}, {5, 1}, {127, 1}})
    {
        // This pair of attributes occurs only in control 6, whose value goes to byte 20.
        auto text = mapText().replace("chan=\"1\" value=\"1\"",
                                      "chan=\"1\" value=\"" + juce::String(value) + "\"");
        ASSERT_TRUE(state->openFile(write("m.plim", text)).wasOk());
        EXPECT_EQ(state->getMapping().getBlock()[20], expected) << value;
    }
}

TEST_F(MappingFiles, ProToolsValueAboveItsListStillLoads)
{
    // 77 is within the 0 to 127 that a file may hold, so the load stores it as it is and does not
    // hold it against the mode's own list.
    auto text = mapText("Pro Tools").replace("value=\"70\"", "value=\"77\"");
    ASSERT_TRUE(state->openFile(write("m.plim", text)).wasOk());
    EXPECT_EQ(state->getMapping().getBlock()[12], 77);
}

TEST_F(MappingFiles, FilesThatAreNotMappingsChangeNothing)
{
    state->getMapping().set(ParameterBlock::Field::channel, 4, 11);
    state->setPID(109);
    // A good load first, so that the state differs from a fresh one: a refused file that reset the
    // state would show. The mode is Cubase while the text used below says User Defined, so a load
    // that got only as far as the mode would show as well.
    ASSERT_TRUE(state->openFile(write("ok.plim", mapText("Cubase"))).wasOk());
    const auto before = Snapshot::of(*state);

    const juce::String good = mapText();
    // The variants cut from the good text have one defect each, so a failure names the check that
    // is missing. The numbers lie just outside the limits where those are MIDI's own: channels 0
    // and 17 around 1 to 16, values -1 and 128 around 0 to 127.
    const std::pair<const char*, juce::String> bad[] = {
        {"empty", ""},
        {"not xml", "this is not a mapping"},
        {"truncated", good.substring(0, good.length() / 2)},
        {"trailing garbage", good + "<oops"},
        {"other root", good.replace("<map ", "<mop ").replace("</map>", "</mop>")},
        {"no controls", "<map mode=\"Cubase\"/>"},
        {"six controls", good.replace("<control id=\"6\" kind=\"button\" type=\"\" chan=\"1\" "
                                      "value=\"1\"/>",
                                      "")},
        {"eight controls", mapText("User Defined", "<control id=\"8\"/>")},
        {"duplicate cid", good.replace("<control id=\"2\"", "<control id=\"3\"")},
        {"cid zero", good.replace("<control id=\"1\"", "<control id=\"0\"")},
        {"channel 0", good.replace("chan=\"2\"", "chan=\"0\"")},
        {"channel 17", good.replace("chan=\"2\"", "chan=\"17\"")},
        {"value 128", good.replace("value=\"70\"", "value=\"128\"")},
        {"negative value", good.replace("value=\"70\"", "value=\"-1\"")},
        {"octave 9", good.replace("octave=\"5\"", "octave=\"9\"")},
        {"curve 7", good.replace("curve=\"2\"", "curve=\"7\"")},
        {"transposition 9", good.replace("transposition=\"3\"", "transposition=\"9\"")},
        {"resolution 9",
         good.replace("chan=\"1\" value=\"1\"", "chan=\"1\" value=\"1\" resolution=\"9\"")},
        {"not a number", good.replace("chan=\"2\"", "chan=\"two\"")},
        {"huge number", good.replace("value=\"70\"", "value=\"99999999999999\"")},
        // what JUCE's conversion would hide from a check of the XML alone
        {"upper-case root", good.replace("<map ", "<MAP ").replace("</map>", "</MAP>")},
        {"upper-case controls",
         good.replace("<controls>", "<Controls>").replace("</controls>", "</Controls>")},
        {"upper-case control", good.replace("<control id=\"4\"", "<Control id=\"4\"")},
        {"base64 channel 0", good.replace("chan=\"2\"", "base64:chan=\"AA==\"")},
        {"base64 id before the id",
         good.replace("<control id=\"1\"", "<control base64:id=\"Ag==\" id=\"1\"")},
        {"base64 beside plain", good.replace("chan=\"2\"", "chan=\"2\" base64:chan=\"AA==\"")},
        {"prefixed attribute", good.replace("chan=\"2\"", "x:chan=\"2\"")},
        {"unknown attribute", good.replace("chan=\"2\"", "chan=\"2\" colour=\"red\"")},
        {"attribute on controls", good.replace("<controls>", "<controls n=\"7\">")},
        {"unknown root attribute", good.replace("name=\"x\"", "name=\"x\" pid=\"0\"")},
        {"second child of map", good.replace("</controls>", "</controls><extra/>")},
        {"child of a control", good.replace("value=\"70\"/>", "value=\"70\"><x/></control>")},
        {"text in a control", good.replace("value=\"70\"/>", "value=\"70\">7</control>")},
        {"text in the map", good.replace("<controls>", "hello<controls>")},
        {"doctype", "<?xml version=\"1.0\"?><!DOCTYPE map SYSTEM \"/dev/zero\">" +
                        good.fromFirstOccurrenceOf("?>", false, false)},
        {"binary", juce::String::fromUTF8("\x89PNG\r\n\x1a\n\x01\x02")},
        // JUCE's own parser never returns from this one
        {"instruction inside", good.replace("</controls>", "</controls><?pi x?>text")},
    };
    for (const auto& [what, text] : bad)
    {
        // The message is the same for every defect. The snapshot is taken once, ahead of the loop,
        // so a change let through by one file also fails the files after it; look at the first
        // failure.
        const auto result = state->openFile(write("bad.plim", text));
        EXPECT_EQ(result.getErrorMessage(), "Could not load mapping data") << what;
        EXPECT_TRUE(Snapshot::of(*state) == before) << what;
    }

    const juce::File missing = dir.getFile().getChildFile("missing.plim");
    EXPECT_TRUE(state->openFile(missing).failed());
    EXPECT_TRUE(state->openFile(dir.getFile()).failed()) << "a folder";
    // This device never reaches an end, so a load that read first and checked later would not
    // return. The same holds for a link or path that leads to one.
    EXPECT_TRUE(state->openFile(juce::File("/dev/zero")).failed());
    const auto pipe = dir.getFile().getChildFile("pipe.plim");
    // Opening a pipe for reading normally waits for a writer, and there is none. A load that
    // opened it that way would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ(state->openFile(pipe).getErrorMessage(), "Could not load mapping data")
        << "a named pipe";

    auto huge = dir.getFile().getChildFile("huge.plim");
    {
        // The inner block closes the stream, so everything is on disk before the file is loaded.
        juce::FileOutputStream out(huge);
        // Takes off the six characters of "</map>" and puts them back after the padding, so the
        // mapping inside stays whole. The padding is 40000 comments of 32 bytes, 1,280,000 bytes
        // in all.
        out << mapText().dropLastCharacters(6);
        for (int i = 0; i < 40000; ++i)
            out << "<!-- padding padding padding -->";
        out << "</map>";
    }
    EXPECT_TRUE(state->openFile(huge).failed());
    EXPECT_TRUE(Snapshot::of(*state) == before);
}

TEST_F(MappingFiles, SaveFailures)
{
    // the message box shows the text: the fixed start and why
    struct Case
    {
        juce::File file;
        const char* text;
    };
    const auto plain = write("plain.txt", "x");
    const auto pipe = dir.getFile().getChildFile("pipe.plim");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto linkToDevice = dir.getFile().getChildFile("null.plim");
    // The link itself is an ordinary entry in the folder; what it leads to is a device, and that
    // is what the save has to judge.
    ASSERT_TRUE(juce::File("/dev/null").createSymbolicLink(linkToDevice, false));
    const auto secondName = dir.getFile().getChildFile("second.plim");
    // Two names for one file. Putting a new file in the place of one name would leave the other
    // with the old text, and the save refuses instead.
    ASSERT_EQ(::link(plain.getFullPathName().toRawUTF8(), secondName.getFullPathName().toRawUTF8()),
              0);
    // A parent that is a file gives the same words as a parent that does not exist. The last name
    // has 256 letters, one more than the usual limit of 255 bytes.
    const Case cases[] = {
        {dir.getFile(), "Failed to write mapping file: a folder has that name"},
        {dir.getFile().getChildFile("no/such/dir/x.plim"),
         "Failed to write mapping file: no such folder"},
        {plain.getChildFile("x.plim"), "Failed to write mapping file: no such folder"},
        {pipe, "Failed to write mapping file: not a regular file"},
        {linkToDevice, "Failed to write mapping file: not a regular file"},
        {secondName, "Failed to write mapping file: has other hard links"},
        {dir.getFile().getChildFile(juce::String::repeatedString("n", 256)),
         "Failed to write mapping file: name too long"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(state->saveCurrentMapping(c.file).getErrorMessage(), c.text)
            << c.file.getFullPathName();

    // nothing was put in the place of what is not a file, and nothing was left behind
    struct stat info = {};
    // lstat() looks at the entry itself and does not open it, so the pipe cannot block here.
    ASSERT_EQ(::lstat(pipe.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(linkToDevice.isSymbolicLink());
    EXPECT_EQ(plain.loadFileAsString(), "x");
    // The four are the text file, the pipe, the link and the second name. A fifth would be a
    // temporary file that a refused save left behind.
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 4);

    // a mode without a map leaves no current map to save
    state->setControlMode(ControlMode::Bitwig);
    // The save stops before it touches the disk: the message is a different one, without a reason
    // after it, and no file appears.
    const auto file = dir.getFile().getChildFile("x.plim");
    EXPECT_EQ(state->saveCurrentMapping(file).getErrorMessage(),
              "Could not save current mapping to disk");
    EXPECT_FALSE(file.exists());
}

#if JUCE_WINDOWS
TEST_F(MappingFiles, SaveNeverFollowsAShellShortcut)
{
    // A shortcut (".lnk") is a file like any other: "x.plim" is written as named even
    // beside an "x.plim.lnk" that leads elsewhere, and a ".lnk" named is replaced.
    const auto elsewhere = write("elsewhere.plim", "precious");
    const auto folder = dir.getFile();
    ASSERT_TRUE(elsewhere.createShortcut("elsewhere", folder.getChildFile("missing.plim.lnk")));
    ASSERT_TRUE(elsewhere.createShortcut("elsewhere", folder.getChildFile("named.lnk")));
    for (auto name : {"missing.plim", "named.lnk"})
    {
        // One name is free but has a shortcut beside it, the other is the shortcut itself. In both
        // cases the file they lead to must keep its text.
        ASSERT_TRUE(state->saveCurrentMapping(folder.getChildFile(name)).wasOk()) << name;
        EXPECT_EQ(elsewhere.loadFileAsString(), "precious") << name;
        juce::ValueTree loaded;
        // Reading the name back shows that the map is really there, and not only that the other
        // file was spared.
        EXPECT_TRUE(MappingFile::read(folder.getChildFile(name), loaded).wasOk()) << name;
    }
}
#endif

TEST_F(MappingFiles, WriteFailureReasons)
{
    // errno values and Windows errors both arrive as std::errc
    const std::pair<std::errc, const char*> cases[] = {
        {std::errc::permission_denied, "permission denied"},
        {std::errc::operation_not_permitted, "permission denied"},
        {std::errc::no_space_on_device, "no space left"},
        {std::errc::filename_too_long, "name too long"},
        {std::errc::read_only_file_system, "read-only file system"},
        {std::errc::no_such_file_or_directory, "no such folder"},
        {std::errc::not_a_directory, "no such folder"},
        {std::errc::is_a_directory, "a folder has that name"},
        {std::errc::too_many_symbolic_link_levels, "too many symbolic links"},
        {std::errc::io_error, "input/output error"},
    };
    // Some codes share their words: both permission errors read alike, and a missing folder reads
    // like a path that runs through a file. The comparison is on the reason alone, without the
    // fixed start that a save puts before it.
    for (const auto& [code, reason] : cases)
        EXPECT_EQ(OutputFile::failure(std::make_error_condition(code)).reason(), reason)
            << std::make_error_condition(code).message();
    // A used-up quota has no name in std::errc, so the condition is built from the errno value. It
    // is reported in the same words as a full disk.
    EXPECT_EQ(OutputFile::failure(std::error_condition(EDQUOT, std::generic_category())).reason(),
              "no space left");
}

TEST_F(MappingFiles, SaveReplacesAnExistingFileWhole)
{
    // 20,000 bytes, much longer than a map of seven controls. If the save wrote over the start
    // without cutting the rest, old text would follow the XML and the read below would refuse it.
    const auto file = write("x.plim", juce::String::repeatedString("old ", 5000));
    state->setControlMode(ControlMode::Logic);
    ASSERT_TRUE(state->saveCurrentMapping(file).wasOk());
    juce::ValueTree loaded;
    ASSERT_TRUE(MappingFile::read(file, loaded).wasOk());
    // Compares the whole tree, attributes and children, with the map of the mode just chosen.
    EXPECT_TRUE(loaded.isEquivalentTo(state->getCurrentMap().getState()));
    // no temporary file is left, hidden or not
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST_F(MappingFiles, SaveWritesThroughLinksAndKeepsPermissions)
{
    const auto folder = dir.getFile();
    auto isLink = [](const juce::File& f)
    {
        // lstat() describes the link itself; stat(), used for the permissions below, follows it
        // and could never report a link.
        struct stat info = {};
        return ::lstat(f.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK(info.st_mode);
    };
    auto modeOf = [](const juce::File& f)
    {
        struct stat info = {};
        ::stat(f.getFullPathName().toRawUTF8(), &info);
        // Keeps the permission bits, with the set-id and sticky bits, and drops the file type
        // stored in the same number.
        return info.st_mode & 07777;
    };
    auto holdsTheMap = [this](const juce::File& f)
    {
        juce::ValueTree loaded;
        // Reading follows links, so this alone cannot tell whether a name is the file or only
        // leads to it; the loop checks that separately with isLink.
        return MappingFile::read(f, loaded).wasOk() &&
               loaded.isEquivalentTo(state->getCurrentMap().getState());
    };

    // a link to an existing file, a relative link into a sub-folder, a link to a link,
    // and a link whose target does not exist yet
    const auto target = write("target.plim", "old");
    ASSERT_TRUE(target.createSymbolicLink(folder.getChildFile("link.plim"), false));
    // Made with the system call to keep the path relative. It counts from the folder that holds
    // the link, not from the program's working folder, and the sub-folder need not exist yet.
    ASSERT_EQ(::symlink("sub/deep.plim",
                        folder.getChildFile("relative.plim").getFullPathName().toRawUTF8()),
              0);
    const auto deep = folder.getChildFile("sub");
    ASSERT_TRUE(deep.createDirectory());
    ASSERT_TRUE(deep.getChildFile("deep.plim").replaceWithText("old"));
    ASSERT_TRUE(folder.getChildFile("link.plim")
                    .createSymbolicLink(folder.getChildFile("second.plim"), false));
    ASSERT_TRUE(folder.getChildFile("later.plim")
                    .createSymbolicLink(folder.getChildFile("dangling.plim"), false));

    // The second of each pair is the file at the end of the chain: "second.plim" leads to
    // "link.plim" and that to the target, so the save has to follow two links.
    const std::pair<const char*, juce::File> cases[] = {
        {"link.plim", target},
        {"relative.plim", deep.getChildFile("deep.plim")},
        {"second.plim", target},
        {"dangling.plim", folder.getChildFile("later.plim")},
    };
    for (const auto& [name, writtenTo] : cases)
    {
        // Two of the cases end at this file. Without the old text put back, the later one would
        // find the map of the earlier save and pass without writing.
        ASSERT_TRUE(target.replaceWithText("old"));
        const auto link = folder.getChildFile(name);
        ASSERT_TRUE(state->saveCurrentMapping(link).wasOk()) << name;
        // A save that moved its new file onto the given name would replace the link and leave its
        // target old.
        EXPECT_TRUE(isLink(link)) << name << " stays a link";
        EXPECT_FALSE(isLink(writtenTo)) << name;
        EXPECT_TRUE(holdsTheMap(writtenTo)) << name;
    }

    // the replaced file keeps its permissions; a new one gets what the umask leaves
    for (const ::mode_t mode : {0600, 0640, 0751})
    {
        const auto file = write("mode.plim", "old");
        // chmod() sets exactly these bits, whereas the permissions of a newly made file are also
        // cut by the umask.
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), mode), 0);
        ASSERT_TRUE(state->saveCurrentMapping(file).wasOk());
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_TRUE(holdsTheMap(file));
    }
    const auto oldMask = ::umask(027);
    const auto fresh = folder.getChildFile("fresh.plim");
    // The umask belongs to the whole process, so the result is kept and checked only after the old
    // mask is back; a failed assertion in between would leave the mask changed for later tests.
    const bool saved = state->saveCurrentMapping(fresh).wasOk();
    ::umask(oldMask);
    ASSERT_TRUE(saved);
    // An ordinary new file asks for 0666, and a mask of 027 takes away group write and everything
    // for others: 0640.
    EXPECT_EQ(modeOf(fresh), 0640u);

    // a name as long as the file system allows (255 bytes, here with 2-byte letters)
    const auto longest = folder.getChildFile(
        juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 125) + ".plim");
    // 125 letters of two bytes and the five bytes of ".plim" make 255. A temporary file named by
    // adding to this name would be too long, so the save has to manage without that.
    ASSERT_EQ(longest.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE(state->saveCurrentMapping(longest).wasOk());
    EXPECT_TRUE(holdsTheMap(longest));
}
