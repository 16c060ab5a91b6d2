// Product table, port-name recognition and firmware-file rules.
#include "catalogue/Product.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace korvo
{
namespace
{
// Translates between product identifiers, display names, port names and firmware file names.
// getName(), fromNameOrId() and all() scan productNames, while fromDeviceName() scans portPatterns
// and takes the identifier of the first matching row. upgradeRequestPid() and firmwareNameSuits()
// branch on a bare identifier without consulting either table. A new product therefore has to be
// considered in each of these places separately.
struct NamedProduct
{
    int pid;
    const char* name;
};

// all() hands the rows out as they stand, so they must stay sorted by identifier. The array size
// has to grow with the table: a size larger than the number of rows would leave entries with pid 0
// and a null name at the end.
constexpr std::array<NamedProduct, 43> productNames{{
    {26, "Ostrels"},
    {79, "TarnPro"},
    {81, "Z-Deck"},
    {89, "TarnEx"},
    {94, "TarnPro X"},
    {101, "Quilla 3"},
    {102, "Quilla 4"},
    {103, "Quilla 5"},
    {104, "Quilla 6"},
    {108, "Quilla 3 mini"},
    {109, "Quilla 4 mini"},
    {110, "Quilla S"},
    {111, "Quilla 3S"},
    {112, "Quilla 4S"},
    {113, "Quilla 5S"},
    {114, "Quilla 6S"},
    {117, "Vesk M"},
    {118, "Vesk X"},
    {125, "Quilla 8"},
    {126, "Quilla 8S"},
    {130, "TarnPro XS"},
    {133, "Quilla 3S (Wexdrive III)"},
    {134, "Quilla 4S (Wexdrive III)"},
    {135, "Quilla 5S (Wexdrive III)"},
    {136, "Quilla 6S (Wexdrive III)"},
    {137, "Quilla 8S (Wexdrive III)"},
    {141, "Quilla 3 Nano"},
    {142, "Quilla 4 Nano"},
    {143, "Quilla 5 Nano"},
    {144, "Quilla 6 Nano"},
    {145, "Quilla 8 Nano"},
    {147, "Quilla 3X"},
    {148, "Quilla 4X"},
    {149, "Quilla 5X"},
    {150, "Quilla 6X"},
    {151, "Quilla 8X"},
    {156, "Vesk M+"},
    {161, "Vesk X+"},
    {170, "Vesk B+"},
    {176, "TarnPro G2"},
    {177, "TarnEx G2"},
    {179, "VeskNano"},
    {186, "Vesk Air"},
}};

// Port-name patterns, most specific first: the first row that matches decides.
// A row may hold a second pattern that is tried when the first fails.
struct PortPattern
{
    const char* pattern;
    const char* alternative;
    int pid;
};

// The order shows in a port called "Quilla 3S VST": it matches the row for 133 and also the later,
// broader "*quilla?3s*" for 111. With those two rows swapped it would be taken for 111.
constexpr std::array<PortPattern, 42> portPatterns{{
    {"*tarn pro xs*", nullptr, 130},
    {"*tarn pro x*", nullptr, 94},
    {"*tarn?pro?g2*", nullptr, 176},
    {"*tarn?ex*g2*", nullptr, 177},
    {"*tarn pro*", nullptr, 79},
    {"*tarn ex*", nullptr, 89},
    {"*vesk?m+*", nullptr, 156},
    {"*vesk?m*", nullptr, 117},
    {"*vesk?x+*", nullptr, 161},
    {"*vesk?x*", nullptr, 118},
    {"*vesk?b+*", nullptr, 170},
    {"*vesk?air*", nullptr, 186},
    {"*vesknano*", nullptr, 179},
    {"*z?dec*", nullptr, 81},
    {"*ostrels?v*", nullptr, 26},
    {"*quilla?3x*", nullptr, 147},
    {"*quilla?4x*", nullptr, 148},
    {"*quilla?5x*", nullptr, 149},
    {"*quilla?6x*", nullptr, 150},
    {"*quilla?8x*", nullptr, 151},
    {"*quilla?3s?vst*", "*quilla?3s?(wd?iii)*", 133},
    {"*quilla?4s?vst*", "*quilla?4s?(wd?iii)*", 134},
    {"*quilla?5s?vst*", "*quilla?5s?(wd?iii)*", 135},
    {"*quilla?6s?vst*", "*quilla?6s?(wd?iii)*", 136},
    {"*quilla?8s?vst*", "*quilla?8s?(wd?iii)*", 137},
    {"*quilla?3s*", nullptr, 111},
    {"*quilla?4s*", nullptr, 112},
    {"*quilla?5s*", nullptr, 113},
    {"*quilla?6s*", nullptr, 114},
    {"*quilla?8s*", nullptr, 126},
    {"*quilla?3?mini*", nullptr, 108},
    {"*quilla?4?mini*", nullptr, 109},
    {"*quilla?3?nano*", nullptr, 141},
    {"*quilla?4?nano*", nullptr, 142},
    {"*quilla?5?nano*", nullptr, 143},
    {"*quilla?6?nano*", nullptr, 144},
    {"*quilla?8?nano*", nullptr, 145},
    {"*quil?la?3*", nullptr, 101},
    {"*quil?la?4*", nullptr, 102},
    {"*quil?la?5*", nullptr, 103},
    {"*quil?la?6*", nullptr, 104},
    {"*quil?la?8*", nullptr, 125},
}};

bool matches(const juce::String& text, const char* pattern)
{
    // The null test lets fromDeviceName() pass a row's missing alternative without checking it
    // first. In a pattern, ? stands for exactly one character and * for any run, even an empty
    // one; the argument true ignores letter case.
    return pattern != nullptr && text.matchesWildcard(pattern, true);
}

bool matchesAny(const juce::String& text, std::initializer_list<const char*> patterns)
{
    for (auto* p : patterns)
        if (matches(text, p))
            return true;
    return false;
}

bool inRange(unsigned int v, unsigned int lo, unsigned int hi)
{
    return v >= lo && v <= hi;
}
} // namespace

juce::String Product::getName(PID p)
{
    for (const auto& entry : productNames)
        if (entry.pid == static_cast<int>(p))
            return entry.name;
    return "Unknown";
}

Product Product::fromDeviceName(const juce::String& deviceName)
{
    const auto name = deviceName.toLowerCase().trim();
    for (const auto& row : portPatterns)
        if (matches(name, row.pattern) || matches(name, row.alternative))
            return Product(row.pid);
    return Product(Unknown);
}

Product Product::fromNameOrId(const juce::String& text)
{
    const auto wanted = text.trim();
    // A name must match as a whole, so "Quilla 3" does not find "Quilla 3 mini". An identifier is
    // one to five digits, which keeps getIntValue() within an int; leading zeros do no harm, so
    // "00108" finds 108.
    for (const auto& entry : productNames)
        if (wanted.equalsIgnoreCase(entry.name) ||
            (wanted.containsOnly("0123456789") && wanted.isNotEmpty() && wanted.length() < 6 &&
             wanted.getIntValue() == entry.pid))
            return Product(entry.pid);
    return Product(Unknown);
}

std::vector<Product> Product::all()
{
    std::vector<Product> products;
    for (const auto& entry : productNames)
        products.emplace_back(entry.pid);
    return products;
}

int upgradeRequestPid(int pid)
{
    // Related models share one identifier in the request: 26 and 81 both give 85, which has no row
    // in productNames, and 112 gives 110. An identifier outside these groups comes back unchanged,
    // so 108 stays 108.
    switch (pid)
    {
    case 26:
    case 81:
        return 85;
    case 79:
    case 89:
        return 79;
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 126:
        return 110;
    case 176:
    case 177:
        return 176;
    default:
        return pid;
    }
}

bool firmwareNameSuits(const juce::String& name, unsigned int pid)
{
    static constexpr const char* wexdriveForms[] = {"*quilla??s?vst?*",
                                                    "*quilla??s?wexdrive?iii?*"};
    const bool wexdrive = matchesAny(name, {wexdriveForms[0], wexdriveForms[1]});

    if (pid == 26)
        return matchesAny(name, {"*ostrel?v*", "*ostrels?v*"});
    if (pid == 79 || pid == 89)
        return matches(name, "*tarn_pro_ex_*");
    if (pid == 81)
        return matches(name, "*z_deck_*");
    if (pid == 94)
        return matches(name, "*tarn_pro_x_*");
    if (pid == 130)
        return matches(name, "*tarn_pro_xs_*");
    if (pid == 108 || pid == 109)
        // The maker names these images after the model ("mini") or after the
        // controller's board ("zivo", as its ports call it); both are ours.
        return matchesAny(name, {"*quilla???mini*", "*quilla???zivo*"});
    // The two ? before the s take any characters, so the model's digit is not compared:
    // "quilla_3s_10" suits every identifier of this group, not just 111.
    if (inRange(pid, 110, 114) || pid == 126)
        return !wexdrive && matches(name, "*quilla??s?*");
    if (inRange(pid, 133, 137))
        return wexdrive;
    if (inRange(pid, 147, 151))
        return matches(name, "*quilla_*x_*");
    // The underscore after the m matters: "vesk_m+_2" has a plus there, so it fails this rule and
    // suits 156 instead. The rules for 118 and 161 are kept apart in the same way.
    if (pid == 117)
        return matches(name, "*vesk_m_*");
    if (pid == 118)
        return matches(name, "*vesk_x_*");
    if (pid == 156)
        return matches(name, "*vesk_m+_*");
    if (pid == 161)
        return matches(name, "*vesk_x+_*");
    if (pid == 176 || pid == 177)
        return matches(name, "*tarnprog2_tarnexg2_*");
    if (pid == 179)
        return matches(name, "*vesk_nano_*");
    if (pid == 186)
        return matches(name, "*vesk_air_*");
    // A product without a rule, such as 101 or 170, accepts any file name, so true here means only
    // that nothing ruled the file out.
    return true;
}

} // namespace korvo
