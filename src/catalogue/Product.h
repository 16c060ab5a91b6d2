// The maker's product line as the program knows it: identifiers, display names,
// recognition from MIDI port names, upgrade identifiers and firmware-file rules.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace korvo
{

class Product
{
public:
    /** Identifiers travel in upgrade requests and in the server's catalogue, so
        the numbers are fixed; 2000 means "no known product". */
    enum PID : int
    {
        Ostrels = 26,
        TarnPro = 79,
        ZDeck = 81,
        TarnEx = 89,
        TarnProX = 94,
        Quilla3 = 101,
        Quilla4 = 102,
        Quilla5 = 103,
        Quilla6 = 104,
        Quilla3Mini = 108,
        Quilla4Mini = 109,
        QuillaS = 110,
        Quilla3S = 111,
        Quilla4S = 112,
        Quilla5S = 113,
        Quilla6S = 114,
        VeskM = 117,
        VeskX = 118,
        Quilla8 = 125,
        Quilla8S = 126,
        TarnProXS = 130,
        Quilla3SWd = 133,
        Quilla4SWd = 134,
        Quilla5SWd = 135,
        Quilla6SWd = 136,
        Quilla8SWd = 137,
        Quilla3Nano = 141,
        Quilla4Nano = 142,
        Quilla5Nano = 143,
        Quilla6Nano = 144,
        Quilla8Nano = 145,
        Quilla3X = 147,
        Quilla4X = 148,
        Quilla5X = 149,
        Quilla6X = 150,
        Quilla8X = 151,
        VeskMPlus = 156,
        VeskXPlus = 161,
        VeskBPlus = 170,
        TarnProG2 = 176,
        TarnExG2 = 177,
        VeskNano = 179,
        VeskAir = 186,
        Unknown = 2000
    };

    Product() = default;
    Product(const PID& p) : pid(static_cast<int>(p)) {}
    Product(const int& p) : pid(p) {}
    Product(const Product&) = default;
    Product& operator=(const Product&) = default;

    operator int() const { return pid; }
    operator PID() const { return isValid() ? static_cast<PID>(pid) : Unknown; }

    bool isValid() const { return pid != Unknown; }
    bool isUnknown() const { return pid == Unknown; }

    juce::String getName() const { return getName(static_cast<PID>(*this)); }
    static juce::String getName(PID p);

    /** The product behind a MIDI port name; Unknown when no pattern matches. */
    static Product fromDeviceName(const juce::String& deviceName);
    /** The product whose name is `text` as getName() writes it (letter case ignored), or
        whose identifier `text` is; Unknown for anything else. */
    static Product fromNameOrId(const juce::String& text);
    /** Every product of the line, in the order of their identifiers. */
    static std::vector<Product> all();

private:
    int pid = Unknown;
};

/** The editor's own models. */
enum EditorModel : int
{
    Quilla3Mini = 108,
    Quilla4Mini = 109
};

inline bool isServedPid(int pid)
{
    return pid >= EditorModel::Quilla3Mini && pid <= EditorModel::Quilla4Mini;
}

/** The served models in the order of the editor's lists: index 0 is 108, 1 is 109. */
inline constexpr int servedPidAt(int index)
{
    return EditorModel::Quilla3Mini + index;
}
/** The index of a product's model in the editor's lists and pictures: 1 for the Quilla
    4 mini (109), else 0 (the 3-octave model, which any other product shows as). */
inline constexpr int servedIndexOf(int pid)
{
    return pid == EditorModel::Quilla4Mini ? 1 : 0;
}
/** The served model with this many octaves: 3 -> 108, 4 -> 109. */
inline constexpr int servedPidWithOctaves(int octaves)
{
    return servedPidAt(octaves - 3);
}

/** The identifier the upgrade-mode request of product `pid` carries. */
int upgradeRequestPid(int pid);

/** Whether a firmware file name (without extension, lower-cased, trimmed) suits a product. */
bool firmwareNameSuits(const juce::String& name, unsigned int pid);

} // namespace korvo
