// Product recognition from port names, names, upgrade identifiers and the
// firmware-file rules.
#include "catalogue/Product.h"

#include <gtest/gtest.h>

using korvo::Product;

namespace
{
// A port name and the product number it must give; 2000 stands for an unknown product.
struct NameCase
{
    const char* portName;
    int pid;
};

// One name per pattern row that only that row (or a later, more general one
// it beats) matches, plus the traps of the row order.
const NameCase portNames[] = {
    {"Tarn Pro XS", 130},
    {"Tarn Pro X", 94},
    {"Tarn-Pro-G2 MIDI", 176},
    {"Tarn Ex Mk G2", 177},
    {"Tarn Pro", 79},
    {"Tarn Ex", 89},
    {"Vesk M+", 156},
    {"Vesk M", 117},
    {"Vesk X+", 161},
    {"Vesk_X", 118},
    {"Vesk B+", 170},
    {"Vesk Air", 186},
    {"VeskNano", 179},
    {"Z-Deck", 81},
    {"Ostrels V2", 26},
    {"Quilla 3X", 147},
    {"Quilla 4X", 148},
    {"Quilla 5X", 149},
    {"Quilla 6X", 150},
    {"Quilla 8X", 151},
    {"Quilla 3S VST", 133},
    {"Quilla 4S (WD III)", 134},
    {"Quilla 5S VST", 135},
    {"Quilla 6S (WD III)", 136},
    {"Quilla 8S VST", 137},
    {"Quilla 3S", 111},
    {"Quilla 4S", 112},
    {"Quilla 5S", 113},
    {"Quilla 6S", 114},
    {"Quilla 8S", 126},
    {"Quilla 3 mini", 108},
    {"Quilla 4 mini", 109},
    {"Quilla 3 Nano", 141},
    {"Quilla 4 Nano", 142},
    {"Quilla 5 Nano", 143},
    {"Quilla 6 Nano", 144},
    {"Quilla 8 Nano", 145},
    {"Quil-la 3", 101},
    {"Quil la 4", 102},
    {"Quil.la 5", 103},
    {"Quil_la 6", 104},
    {"Quil la 8", 125},
    // letter case and surrounding blanks do not matter
    {"  QUILLA 3 MINI  ", 108},
    {"quilla 4 mini MIDI 1", 109},
    // nothing matches
    {"", 2000},
    {"Other synth", 2000},
    {"Korvo firmware upgrade", 2000},
    {"Quilla S", 2000},
};
} // namespace

TEST(ProductRecognition, EachPatternRowInItsBindingOrder)
{
    // The order of the pattern rows decides here. "Tarn Pro XS" also contains "Tarn Pro X" and
    // "Tarn Pro", yet must give 130 and not 94 or 79, so a longer name has to be tried before the
    // shorter ones it contains. The same holds for "Vesk M+" before "Vesk M", and for "Quilla 3S
    // VST" before "Quilla 3S". A pattern added in the wrong place would change the answer for
    // names that are already recognised.
    for (const auto& c : portNames)
        EXPECT_EQ(static_cast<int>(Product::fromDeviceName(c.portName)), c.pid) << c.portName;
}

TEST(ProductRecognition, UnknownProductHasUnknownName)
{
    // A name that no row matches still yields a usable object, one that reports itself unknown
    // instead of signalling an error.
    const auto p = Product::fromDeviceName("Some other maker's keyboard");
    EXPECT_TRUE(p.isUnknown());
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p.getName(), "Unknown");
}

TEST(ProductNames, TableAndValuesOutsideIt)
{
    EXPECT_EQ(Product(108).getName(), "Quilla 3 mini");
    EXPECT_EQ(Product(133).getName(), "Quilla 3S (Wexdrive III)");
    EXPECT_EQ(Product(186).getName(), "Vesk Air");
    EXPECT_EQ(Product().getName(), "Unknown");
    // A default-constructed product holds 2000, the same value that recognition gives when nothing
    // matches.
    EXPECT_EQ(static_cast<int>(Product()), 2000);

    // 85 is only an upgrade identifier: valid, but nameless
    const Product p85(85);
    EXPECT_TRUE(p85.isValid());
    EXPECT_EQ(static_cast<Product::PID>(p85), 85);
    EXPECT_EQ(p85.getName(), "Unknown");
    EXPECT_FALSE(Product(2000).isValid());
    // isValid asks whether the value differs from the unknown 2000, not whether the name table
    // holds it. So -5 is valid and converts back to -5 unchanged; code that needs a name cannot
    // rely on isValid.
    EXPECT_TRUE(Product(-5).isValid());
    EXPECT_EQ(static_cast<int>(Product(-5)), -5);
}

TEST(UpgradeIdentifier, FamiliesShareOne)
{
    // Products of one family are asked for under one number: 111, 114 and 126 all give 110, and
    // 177 gives 176. 26 and 81 give 85, the nameless identifier checked above. Others keep their
    // own number, and the unknown 2000 passes through unchanged.
    const std::pair<int, int> cases[] = {
        {26, 85},   {81, 85},   {79, 79},   {89, 79},   {110, 110}, {111, 110}, {114, 110},
        {126, 110}, {176, 176}, {177, 176}, {108, 108}, {109, 109}, {130, 130}, {2000, 2000}};
    for (auto [pid, upg] : cases)
        EXPECT_EQ(korvo::upgradeRequestPid(pid), upg) << pid;
}

TEST(FirmwareFileNames, RulePerFamily)
{
    struct Case
    {
        const char* name;
        unsigned pid;
        bool accepted;
    };
    // The number in a file name does not always decide: a zivo file named for 3 suits 108 and 109
    // alike, but not 111. The vst and wexdrive_iii marks split a family both ways, so
    // "quilla_4s_wexdrive_iii_v3" suits 134 and not 112, and "quilla_4s_v3" the reverse. For 26
    // the name needs a v after ostrel, so "ostrels_1" is refused. Products 101, 170 and 2000
    // accept "anything at all", so for them a true answer says nothing about the file.
    const Case cases[] = {
        {"quilla_3_zivo_v12", 108, true},
        {"quilla_3_zivo_v12", 109, true},
        {"quilla_3_mini_v2", 108, true},
        {"quilla_3s_v2", 108, false},
        {"quilla_4_mini_v3", 109, true},
        {"quilla_3_zivo_v12", 111, false},
        {"quilla_3s_vst_v2", 111, false},
        {"quilla_3s_vst_v2", 133, true},
        {"quilla_4s_wexdrive_iii_v3", 134, true},
        {"quilla_4s_wexdrive_iii_v3", 112, false},
        {"quilla_4s_v3", 112, true},
        {"quilla_8s_v3", 126, true},
        {"quilla_4s_v3", 134, false},
        {"quilla_5_x_v1", 149, true},
        {"quilla_5s_v1", 149, false},
        {"ostrels_1", 26, false},
        {"ostrelsv_1", 26, true},
        {"my_ostrel_v_1", 26, true},
        {"tarn_pro_ex_1", 79, true},
        {"tarn_pro_ex_1", 89, true},
        {"tarn_pro_x_1", 94, true},
        {"tarn_pro_xs_1", 94, false},
        {"tarn_pro_xs_1", 130, true},
        {"z_deck_4", 81, true},
        {"vesk_m_1", 117, true},
        {"vesk_m+_1", 156, true},
        {"vesk_m_1", 156, false},
        {"vesk_x_1", 118, true},
        {"vesk_x+_1", 161, true},
        {"tarnprog2_tarnexg2_5", 177, true},
        {"vesk_nano_2", 179, true},
        {"vesk_air_2", 186, true},
        {"vesk_air_2", 117, false},
        {"anything at all", 101, true},
        {"anything at all", 2000, true},
        {"anything at all", 170, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korvo::firmwareNameSuits(c.name, c.pid), c.accepted)
            << c.name << " for " << c.pid;
}
