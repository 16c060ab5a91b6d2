// The words every part of the mapping model speaks: control modes, control kinds,
// message types, the value-tree identifiers, and the control ids (cids) with the
// offsets of their records in the parameter block. Plain data and pure functions.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>

/** A control mode: one of the workstation presets, Pro Tools or User Defined. */
class CtMode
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

    CtMode() = default;
    CtMode(int modeId) : id(modeId) {}
    CtMode(ID modeId) : id(static_cast<int>(modeId)) {}
    CtMode(const CtMode&) = default;
    CtMode& operator=(const CtMode&) = default;
    /** Reads a slug; blanks around it are ignored, anything unknown is Cubase. */
    explicit CtMode(const juce::String& slug) : id(typeForSlug(slug)) {}

    operator int() const { return id; }
    int getType() const { return id; }

    juce::String getName() const { return nameForType(id); }
    juce::String getSlug() const { return slugForType(id); }
    int getProtocol() const { return id == ProTools ? HUI : MackieControl; }
    bool isMack() const { return getProtocol() == MackieControl; }
    bool isHUI() const { return getProtocol() == HUI; }

    /** Display name, e.g. "User Defined (MCP)"; empty for an unknown id. */
    static juce::String nameForType(int modeId);
    /** Slug as stored in the trees, e.g. "User Defined"; empty for an unknown id. */
    static juce::String slugForType(int modeId);
    static int typeForSlug(const juce::String& slug);

private:
    int id = Cubase;
};

/** The kind of a control: how the editor treats it and where a map sorts it. */
class CtKind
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

    CtKind() = default;
    CtKind(int kindId) : id(kindId) {}
    CtKind(ID kindId) : id(static_cast<int>(kindId)) {}
    CtKind(const CtKind&) = default;
    CtKind& operator=(const CtKind&) = default;
    /** Reads a slug exactly; anything unknown is a button. */
    explicit CtKind(const juce::String& slug) : id(typeForSlug(slug)) {}

    operator int() const { return id; }
    int getType() const { return id; }
    juce::String getSlug() const { return slugForType(id); }

    /** Empty for an unknown id. */
    static juce::String slugForType(int kindId);
    static int typeForSlug(const juce::String& slug);

private:
    int id = Button;
};

/** The message type of a control as the trees name it. */
class CtType
{
public:
    enum ID : int
    {
        CC = 0,
        Pitch = 1,
        Note = 2,
        Program = 3
    };

    CtType() = default;
    CtType(int typeId) : id(typeId) {}
    CtType(ID typeId) : id(static_cast<int>(typeId)) {}
    CtType(const CtType&) = default;
    CtType& operator=(const CtType&) = default;
    /** Reads a slug exactly; anything unknown is "cc". */
    explicit CtType(const juce::String& slug) : id(typeForSlug(slug)) {}

    int getType() const { return id; }
    juce::String getSlug() const { return slugForType(id); }

    /** Empty for an unknown id. */
    static juce::String slugForType(int typeId);
    static int typeForSlug(const juce::String& slug);

private:
    int id = CC;
};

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
inline const juce::Identifier chan{"chan"};
inline const juce::Identifier value{"value"};
inline const juce::Identifier reso{"resolution"};
inline const juce::Identifier cvva{"curve"};
inline const juce::Identifier ocva{"octave"};
inline const juce::Identifier tranva{"transposition"};
} // namespace Tags

/** Control ids: 1 joystick left/right, 2 joystick down, 3 joystick up, 4 and 5 the
    assignable buttons, 6 the arpeggio button, 7 the keys. */
bool controlIsLfOrRt(int cid);
bool controlIsDown(int cid);
bool controlIsUp(int cid);
bool controlIsCommon(int cid);
bool controlIsArpe(int cid);
bool controlIsPiano(int cid);
bool controlIsButton(int cid);
bool controlIsPedalOrWheel(int cid);
bool controlIsKnob(int cid);
bool controlIsFader(int cid);

namespace lisp_v1
{
inline bool eqv(int a, int b)
{
    return a == b;
}
} // namespace lisp_v1

/** low <= value <= high. */
bool inRange(int value, int low, int high);
/** The low four bits of a byte. */
int getLo4(int byte);
/** The two nibbles of a byte. */
void splitValue(int byte, int& high, int& low);
/** Whether the mode is User Defined, the only one whose message types reach the block. */
bool isUsdf(const CtMode& mode);
/** Status nibble -> message-type position: 0 for 0xB, 1 for 0xE, 9 for anything else. */
int ty2sel(int nibble);

/** Offset of a control's record in the parameter block for cids 1..7; 0 for any other cid. */
int cid2aid(int cid);
/** 0 for a cid outside 1..7, else the block offset of the control. */
int mappCid2Ind(int cid);
int mappCid2Aid(int cid);

namespace Defa
{
/** Block offsets of the records in cid order; joystick down and up share one. */
inline constexpr std::array<int, 7> _aids{0, 5, 5, 10, 14, 18, 28};
/** Position in the control-mode box -> mode id. */
inline constexpr std::array<int, 11> _modIdForSel{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

inline constexpr int numCids = 7;

/** Kind id of a control: piano for the keys, button for cids 1..6, -1 otherwise. */
int kindForCid(int cid);
/** cid - 1 for the buttons (cids 1..6), -1 otherwise. */
int indexForId(int cid);
} // namespace Defa
