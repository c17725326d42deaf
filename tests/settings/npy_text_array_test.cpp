// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/npy_text_array.h"

#include "archive/failure.h"
#include "settings/npy_header.h"
#include "settings/settings_file.h"
#include "test_support/npy_bytes.h"
#include "test_support/settings_fields.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kep {
namespace {

using test::npyDict;
using test::npyFile;
using test::utf32;

const std::vector<std::u32string> sixEntries = {U"C:/archive", U"D:/out", U"png", U"1", U"50", U"1"};
const QByteArray sixData = utf32(sixEntries, 10);

QStringList qStrings(const std::vector<std::u32string>& entries)
{
    QStringList list;
    for (const std::u32string& entry : entries)
        list.append(QString::fromUcs4(entry.data(), qsizetype(entry.size())));
    return list;
}

TEST(NpyTextArrayEncode, LaysOutHeaderAndCodePointsAsNumpyDoes)
{
    // The width counts code points: the thunder cloud is one, though two UTF-16 units.
    const QByteArray bytes = encodeNpyTextArray({"ab", QString::fromUcs4(U"\U0001F329\U0001F329\U0001F329")});
    ASSERT_GE(bytes.size(), 10);
    EXPECT_EQ(bytes.first(8), QByteArray("\x93NUMPY\x01\x00", 8));
    const qsizetype dataStart = 10 + (uchar(bytes[8]) | uchar(bytes[9]) << 8);
    EXPECT_EQ(dataStart % 64, 0);
    const QByteArray dict = bytes.sliced(10, dataStart - 10);
    EXPECT_TRUE(dict.startsWith("{'descr': '<U3', 'fortran_order': False, 'shape': (2,), }")) << dict.toStdString();
    EXPECT_TRUE(dict.endsWith(" \n"));
    EXPECT_EQ(bytes.sliced(dataStart), utf32({U"ab", U"\U0001F329\U0001F329\U0001F329"}, 3));
}

struct RoundTripCase {
    const char* name;
    std::vector<std::u32string> entries;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class NpyTextArrayRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(NpyTextArrayRoundTrip, ReadsBackWhatItWrote)
{
    const QStringList entries = qStrings(GetParam().entries);
    EXPECT_EQ(decodeNpyTextArray(encodeNpyTextArray(entries)), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NpyTextArrayRoundTrip,
    testing::Values(RoundTripCase{"no_entries", {}},
                    RoundTripCase{"one_empty_entry", {U""}},
                    RoundTripCase{"six_settings", sixEntries},
                    RoundTripCase{"beyond_latin_and_the_basic_plane",
                                  {U"C:/Donn\u00e9es/\u00e9clair \u26a1", U"\U0001F329", U""}},
                    RoundTripCase{"wide", {std::u32string(3000, U'x'), U"y"}},
                    RoundTripCase{"zero_inside", {std::u32string(U"a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NpyTextArrayDecode, ZeroCodePointsAtTheEndAreFilling)
{
    EXPECT_EQ(decodeNpyTextArray(encodeNpyTextArray({QString::fromUcs4(U"ab\0\0", 4)})), QStringList{"ab"});
}

struct AcceptedCase {
    const char* name;
    QByteArray file;
    std::vector<std::u32string> entries;
    friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }
};

class NpyTextArrayAccepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(NpyTextArrayAccepted, ReadsTheEntries)
{
    EXPECT_EQ(decodeNpyTextArray(GetParam().file), qStrings(GetParam().entries));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NpyTextArrayAccepted,
    testing::Values(
        AcceptedCase{"plain", npyFile(npyDict("<U10", "(6,)"), sixData), sixEntries},
        AcceptedCase{"keys_in_another_order_double_quotes_no_trailing_comma",
                     npyFile(R"({"shape": (6,), "fortran_order": False, "descr": "<U10"})", sixData), sixEntries},
        AcceptedCase{"blanks_and_line_breaks_between_tokens",
                     npyFile("{ 'descr' :\t'<U10' ,\n'fortran_order':False,'shape':( 6 , ) }   \n", sixData),
                     sixEntries},
        // A one-dimensional array's data are the same in either order.
        AcceptedCase{"fortran_order_true",
                     npyFile("{'descr': '<U10', 'fortran_order': True, 'shape': (6,), }", sixData), sixEntries},
        AcceptedCase{"version_2", npyFile(npyDict("<U10", "(6,)"), sixData, 2), sixEntries},
        AcceptedCase{"version_3", npyFile(npyDict("<U10", "(6,)"), sixData, 3), sixEntries},
        AcceptedCase{"big_endian",
                     npyFile(npyDict(">U10", "(6,)"), utf32(sixEntries, 10, true)), sixEntries},
        AcceptedCase{"bytes_after_the_data", npyFile(npyDict("<U10", "(6,)"), sixData + "trailing"), sixEntries},
        AcceptedCase{"no_entries_of_a_huge_width", npyFile(npyDict("<U999999999", "(0,)"), {}), {}},
        AcceptedCase{"zero_inside_an_entry_is_kept",
                     npyFile(npyDict("<U4", "(1,)"), utf32({std::u32string(U"a\0b", 3)}, 4)),
                     {std::u32string(U"a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    std::string name;
    QByteArray file;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<RefusedCase> refusedCases()
{
    const QByteArray good = encodeNpyTextArray(qStrings(sixEntries));
    std::vector<RefusedCase> cases = {
        {"empty", {}},
        {"garbage", "lastconfig: C:/archive, D:/out, png, 1, 50, 1"},
        {"wrong_magic", QByteArray(good).replace(5, 1, "X")},
        {"version_1_1", QByteArray(good).replace(7, 1, "\x01")},
        {"version_4_0", QByteArray(good).replace(6, 1, "\x04")},
        {"header_length_past_the_end", QByteArray(good).replace(8, 2, "\xff\xff")},
        {"short_data", npyFile(npyDict("<U10", "(6,)"), sixData.chopped(1))},
        {"count_beyond_the_data", npyFile(npyDict("<U10", "(18446744073709551615,)"), sixData)},
        {"count_beyond_64_bits", npyFile(npyDict("<U10", "(99999999999999999999999,)"), sixData)},
        // 2^62 code points of 4 bytes times 4 entries wraps to 0 in 64 bits.
        {"size_wrapping_to_zero", npyFile(npyDict("<U4611686018427387904", "(4,)"), sixData)},
        {"width_beyond_64_bits", npyFile(npyDict("<U99999999999999999999999", "(6,)"), sixData)},
        {"zero_width", npyFile(npyDict("<U0", "(6,)"), sixData)},
        {"reals", npyFile(npyDict("<f8", "(6,)"), QByteArray(48, '\0'))},
        {"byte_strings", npyFile(npyDict("|S10", "(6,)"), QByteArray(60, 'a'))},
        {"order_not_applicable", npyFile(npyDict("|U10", "(6,)"), sixData)},
        {"native_order", npyFile(npyDict("=U10", "(6,)"), sixData)},
        {"no_order", npyFile(npyDict("U10", "(6,)"), sixData)},
        {"two_dimensions", npyFile(npyDict("<U10", "(2, 3)"), sixData)},
        {"no_dimension", npyFile(npyDict("<U10", "()"), sixData)},
        {"shape_no_tuple", npyFile(npyDict("<U10", "(6)"), sixData)},
        {"negative_length", npyFile(npyDict("<U10", "(-6,)"), sixData)},
        {"fortran_order_number", npyFile("{'descr': '<U10', 'fortran_order': 0, 'shape': (6,), }", sixData)},
        {"missing_key", npyFile("{'descr': '<U10', 'fortran_order': False, }", sixData)},
        {"unknown_key", npyFile("{'descr': '<U10', 'fortran_order': False, 'shape': (6,), 'x': 1}", sixData)},
        {"repeated_key", npyFile("{'descr': '<U10', 'descr': '<U10', 'fortran_order': False, 'shape': (6,)}",
                                 sixData)},
        {"text_after_the_dictionary", npyFile(npyDict("<U10", "(6,)") + "x", sixData)},
        {"unterminated_text", npyFile("{'descr': '<U10", sixData)},
        {"escape_in_text", npyFile(npyDict("<U1\\x30", "(6,)"), sixData)},
        {"code_point_beyond_unicode", npyFile(npyDict("<U2", "(1,)"), utf32({U"a\x110000"}, 2))},
        {"lone_surrogate", npyFile(npyDict("<U2", "(1,)"), utf32({U"a\xD800"}, 2))},
    };
    const qsizetype dataStart = good.indexOf('\n') + 1;
    for (qsizetype length : {qsizetype(3), qsizetype(6), qsizetype(7), qsizetype(9), qsizetype(40),
                             dataStart - 1, dataStart, good.size() - 1})
        cases.push_back({"truncated_to_" + std::to_string(length), good.first(length)});
    return cases;
}

class NpyTextArrayRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(NpyTextArrayRefused, ThrowsAndTheSettingsFallBackToDefaults)
{
    EXPECT_THROW(decodeNpyTextArray(GetParam().file), Failure);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(settingsFileName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(GetParam().file), GetParam().file.size());
    file.close();
    EXPECT_EQ(fieldsOf(loadSettings(path)), fieldsOf(Settings{}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NpyTextArrayRefused, testing::ValuesIn(refusedCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace kep
