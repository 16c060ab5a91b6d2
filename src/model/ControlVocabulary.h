// The words every part of the mapping model speaks: control modes, control kinds,
// message types and the message kinds of status nibbles, the value-tree identifiers, the control ids (cids) with the
// offsets of their records in the parameter block and the names users read for
// them, and the controls the editor lets the user select. Plain data and pure
// functions.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>

/** A control mode: one of the workstation presets, Pro Tools or User Defined. */
class ControlMode
{
public:
    enum ID : int
    {
        Nuendo = 0,
        Cubase = 1,
        Logic = 2,
        Samplitude = 3,
        AbletonLive = 4,
        ProTools = 5,
        UserDefined = 6,
        Reaper = 7,
        StudioOne = 8,
        Reason = 9,
        Bitwig = 10
    };

    enum Protocol : int
    {
        MackieControl = 0,
        HUI = 1
    };

    static constexpr int numModes = 11;

    ControlMode() = default;
    ControlMode(int modeId) : id(modeId) {}
    ControlMode(ID modeId) : id(static_cast<int>(modeId)) {}
    ControlMode(const ControlMode&) = default;
    ControlMode& operator=(const ControlMode&) = default;
    /** Reads a slug; blanks around it are ignored, anything unknown is Cubase. */
    explicit ControlMode(const juce::String& slug) : id(idOfSlug(slug)) {}

    operator int() const { return id; }
    int getId() const { return id; }

    juce::String getName() const { return nameOf(id); }
    juce::String getSlug() const { return slugOf(id); }
    int getProtocol() const { return id == ProTools ? HUI : MackieControl; }
    bool isMackieControl() const { return getProtocol() == MackieControl; }
    bool isHUI() const { return getProtocol() == HUI; }

    /** Display name, e.g. "User Defined (MCP)"; empty for an unknown id. */
    static juce::String nameOf(int modeId);
    /** Slug as stored in the trees, e.g. "User Defined"; empty for an unknown id. */
    static juce::String slugOf(int modeId);
    static int idOfSlug(const juce::String& slug);

private:
    int id = Cubase;
};

/** The kind of a control: how the editor treats it and where a map sorts it. */
class ControlKind
{
public:
    enum ID : int
    {
        Piano = 0,
        PedalAndWheel = 1,
        Button = 2,
        JogWheel = 3,
        Fader = 4
    };

    ControlKind() = default;
    ControlKind(int kindId) : id(kindId) {}
    ControlKind(ID kindId) : id(static_cast<int>(kindId)) {}
    ControlKind(const ControlKind&) = default;
    ControlKind& operator=(const ControlKind&) = default;
    /** Reads a slug exactly; anything unknown is a button. */
    explicit ControlKind(const juce::String& slug) : id(idOfSlug(slug)) {}

    operator int() const { return id; }
    int getId() const { return id; }
    juce::String getSlug() const { return slugOf(id); }

    /** Empty for an unknown id. */
    static juce::String slugOf(int kindId);
    static int idOfSlug(const juce::String& slug);

private:
    int id = Button;
};

/** The message type of a control as the trees name it. */
class MessageType
{
public:
    enum ID : int
    {
        CC = 0,
        Pitch = 1,
        Note = 2,
        Program = 3
    };

    MessageType() = default;
    MessageType(int typeId) : id(typeId) {}
    MessageType(ID typeId) : id(static_cast<int>(typeId)) {}
    MessageType(const MessageType&) = default;
    MessageType& operator=(const MessageType&) = default;
    /** Reads a slug exactly; anything unknown is "cc". */
    explicit MessageType(const juce::String& slug) : id(idOfSlug(slug)) {}

    int getId() const { return id; }
    juce::String getSlug() const { return slugOf(id); }

    /** Empty for an unknown id. */
    static juce::String slugOf(int typeId);
    static int idOfSlug(const juce::String& slug);

private:
    int id = CC;
};

/** The kind of message a control sends: the high nibble of its status byte. A block
    may hold any nibble; these are the ones the program names. */
enum class MidiMessageKind : int
{
    /** The arpeggio button, which sends no message of its own. */
    none = 0x0,
    /** The keys. */
    note = 0x9,
    controlChange = 0xB,
    pitchBend = 0xE
};

/** A message kind a map names by its message type, and the message-type box offers. */
struct TypedMessageKind
{
    MidiMessageKind kind;
    MessageType::ID type;
};
/** The kinds a joystick or an assignable button sends, in the order of the message-type
    box; the box's names are the message types' names. */
inline constexpr std::array<TypedMessageKind, 2> typedMessageKinds{{
    {MidiMessageKind::controlChange, MessageType::CC},
    {MidiMessageKind::pitchBend, MessageType::Pitch},
}};

/** The kind a status byte's high nibble stands for. */
constexpr MidiMessageKind messageKindOfNibble(int nibble)
{
    return static_cast<MidiMessageKind>(nibble);
}
/** The high nibble of the status byte of a message of this kind. */
constexpr int nibbleOf(MidiMessageKind kind)
{
    return static_cast<int>(kind);
}
/** The position of the kind in typedMessageKinds (the message-type box and the message
    type of the maps); -1 for a kind a map does not name. */
int messageTypeOf(MidiMessageKind kind);
/** The kind a map's message type slug names ("cc", "pitch"); none for any other text. */
MidiMessageKind messageKindOfType(const juce::String& typeSlug);
/** The slug a map keeps for the kind: "cc", "pitch", or empty. */
juce::String typeSlugOf(MidiMessageKind kind);

/** Node types and property names of the mode, map and control trees. */
namespace Tags
{
inline const juce::Identifier modes{"modes"};
inline const juce::Identifier mode{"mode"};
inline const juce::Identifier map{"map"};
inline const juce::Identifier name{"name"};
inline const juce::Identifier controls{"controls"};
inline const juce::Identifier id{"id"};
inline const juce::Identifier kind{"kind"};
inline const juce::Identifier type{"type"};
inline const juce::Identifier channel{"chan"};
inline const juce::Identifier value{"value"};
inline const juce::Identifier resolution{"resolution"};
inline const juce::Identifier curve{"curve"};
inline const juce::Identifier octave{"octave"};
inline const juce::Identifier transposition{"transposition"};
} // namespace Tags

/** Control ids: 1 joystick left/right, 2 joystick down, 3 joystick up, 4 and 5 the
    assignable buttons (joystick centre and sustain), 6 the arpeggio button, 7 the keys. */
inline constexpr int numControls = 7;

bool controlIsLeftRight(int cid);
bool controlIsDown(int cid);
bool controlIsUp(int cid);
bool controlIsAssignable(int cid);
bool controlIsArpeggio(int cid);
bool controlIsKeys(int cid);
/** Cids 1..6: everything but the keys. */
bool controlIsButton(int cid);

/** The names of a control, in cid order. */
struct ControlNames
{
    /** As the editor shows it: "Joystick centre button". */
    const char* title;
    /** As plim prints it: "joystick centre". */
    const char* label;
};
inline constexpr std::array<ControlNames, numControls> controlNames{{
    {"Joystick left/right", "joystick left/right"},
    {"Joystick down", "joystick down"},
    {"Joystick up", "joystick up"},
    {"Joystick centre button", "joystick centre"},
    {"Sustain button", "sustain button"},
    {"Arpeggio button", "arpeggio button"},
    {"Keys", "keys"},
}};
/** The editor's name of a control, e.g. "Joystick up"; empty for a cid outside 1..7. */
juce::String controlTitle(int cid);

//==============================================================================
// The controls the user selects

/** A control the user selects on the picture of the controller. The joystick's left
    and right halves are two of them, sharing the record of cid 1. */
enum class SelectableControl
{
    keys,
    joystickLeft,
    joystickRight,
    joystickUp,
    joystickDown,
    joystickCentre,
    sustainButton,
    arpeggioButton
};

/** What a selectable control is in the mapping and what users read for it. */
struct SelectableControlRow
{
    SelectableControl control;
    /** The control id of its record in the parameter block (1..7). */
    int cid;
    /** The name of a part of a control ("Joystick left"); none for a control selected
        whole, which goes by its title in controlNames. */
    const char* partTitle = nullptr;
};

/** Every selectable control, in the order of SelectableControl: the one table the
    editor's session, its status line and the picture of the controller name them from. */
inline constexpr std::array<SelectableControlRow, 8> selectableControls{{
    {SelectableControl::keys, 7},
    {SelectableControl::joystickLeft, 1, "Joystick left"},
    {SelectableControl::joystickRight, 1, "Joystick right"},
    {SelectableControl::joystickUp, 3},
    {SelectableControl::joystickDown, 2},
    {SelectableControl::joystickCentre, 4},
    {SelectableControl::sustainButton, 5},
    {SelectableControl::arpeggioButton, 6},
}};

/** The control id of the control's record (1..7). */
int cidOf(SelectableControl control);
/** The control's name as the editor shows it, e.g. "Joystick up", "Joystick left". */
juce::String titleOf(SelectableControl control);

/** low <= value <= high. */
bool inRange(int value, int low, int high);
/** Whether the mode is User Defined, the only one whose message types reach the block. */
bool isUserDefined(const ControlMode& mode);

/** Block offsets of the records in cid order; joystick down and up share one. */
inline constexpr std::array<int, numControls> recordOffsets{0, 5, 5, 10, 14, 18, 28};
/** Offset of a control's record in the parameter block for cids 1..7; 0 for any other cid. */
int recordOffset(int cid);
/** Kind id of a control: piano for the keys, button for cids 1..6, -1 otherwise. */
int kindForCid(int cid);
