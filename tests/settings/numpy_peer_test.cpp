// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files exchanged with numpy, the reference reader and writer of the format.

#include "archive/failure.h"
#include "settings/npy_header.h"
#include "settings/npy_text_array.h"
#include "settings/settings_file.h"
#include "test_support/files.h"
#include "test_support/numpy_peer.h"
#include "test_support/settings_fields.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kep {
namespace {

QStringList stringsOf(const QJsonValue& value)
{
    QStringList strings;
    for (const QJsonValue& item : value.toArray())
        strings.append(item.toString());
    return strings;
}

class NumpyPeer : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QTemporaryDir folder;
    const QString path = folder.filePath(settingsFileName);
};

struct StoredCase {
    const char* name;
    Settings settings;
    int width; // code points of the longest entry
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class NumpyReadsWhatWeStore : public NumpyPeer, public testing::WithParamInterface<StoredCase> {};

// numpy reads the six texts back, and saving them again itself gives the very same bytes.
TEST_P(NumpyReadsWhatWeStore, AsSixTextsInTheSameBytes)
{
    const Settings& s = GetParam().settings;
    ASSERT_EQ(storeSettings(s, path), std::nullopt);
    const QString resaved = folder.filePath("resaved.npy");
    const QJsonObject seen = runNumpy("a = np.load(sys.argv[1])\n"
                                      "np.save(sys.argv[2], np.array(a.tolist()))\n"
                                      "print(json.dumps({'dtype': a.dtype.str, 'shape': list(a.shape),"
                                      " 'entries': a.tolist()}))\n",
                                      {path, resaved});
    EXPECT_EQ(seen["dtype"].toString(), QStringLiteral("<U%1").arg(GetParam().width));
    EXPECT_EQ(seen["shape"].toArray(), QJsonArray{6});
    EXPECT_EQ(stringsOf(seen["entries"]),
              (QStringList{s.Ilocval, s.Olocval, extensionOf(s.plot_type), QString::number(s.plot_csv), s.maxrangeval,
                           QString::number(s.deflines)}));
    EXPECT_EQ(test::fileBytes(path), test::fileBytes(resaved));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumpyReadsWhatWeStore,
    testing::Values(
        StoredCase{"ascii", {"C:/archive", "D:/charts", ChartFormat::Pdf, 0, "50", 1}, 10},
        StoredCase{"beyond_latin_and_the_basic_plane",
                   {QStringLiteral("C:/Données/éclair ⚡"), QStringLiteral("D:/\U0001F329 orages"), ChartFormat::Tiff, 1,
                    "12.5", 0},
                   19},
        StoredCase{"all_texts_empty", {"", "", ChartFormat::Png, 1, "", 1}, 3},
        StoredCase{"csv_flag_two", {"C:/a", "D:/b", ChartFormat::Png, 2, "", 1}, 4},
        StoredCase{"long_folder", {QString(300, 'x'), "D:/out", ChartFormat::Jpeg, 1, "abc", 1}, 300}),
    [](const auto& info) { return std::string(info.param.name); });

struct SavedCase {
    const char* name;
    const char* array;     // Python expression of the array numpy saves
    const char* version;   // NPY version numpy writes, "None" for its own choice
    std::vector<std::string> fields;  // what the settings load as
    friend void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<std::string> defaults = fieldsOf(Settings{});

class WeReadWhatNumpySaves : public NumpyPeer, public testing::WithParamInterface<SavedCase> {};

// The entries read as numpy reads them; what numpy holds as no one-dimensional text array is refused.
TEST_P(WeReadWhatNumpySaves, AsNumpyReadsIt)
{
    const QJsonObject seen = runNumpy(QStringLiteral("a = %1\n"
                                                     "with open(sys.argv[1], 'wb') as f:\n"
                                                     "    np.lib.format.write_array(f, a, version=%2)\n"
                                                     "text = a.ndim == 1 and a.dtype.kind == 'U'\n"
                                                     "print(json.dumps({'entries': a.tolist() if text else None}))\n")
                                          .arg(GetParam().array, GetParam().version),
                                      {path});
    const QByteArray file = test::fileBytes(path);
    if (seen["entries"].isNull()) {
        EXPECT_THROW(decodeNpyTextArray(file), Failure);
    } else {
        EXPECT_EQ(decodeNpyTextArray(file), stringsOf(seen["entries"]));
    }
    EXPECT_EQ(fieldsOf(loadSettings(path)), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeReadWhatNumpySaves,
    testing::Values(
        SavedCase{"six_entries", "np.array(['C:/archive', 'D:/charts', 'pdf', '0', '12.5', '0'])", "None",
                  {"C:/archive", "D:/charts", "pdf", "0", "12.5", "0"}},
        SavedCase{"beyond_latin_and_the_basic_plane",
                  R"(np.array(['C:/Donn\u00e9es/\u00e9clair \u26a1', 'D:/\U0001f329 orages', 'tiff', '1', '50', '1']))",
                  "None", {"C:/Données/éclair ⚡", "D:/\U0001F329 orages", "tiff", "1", "50.0", "1"}},
        SavedCase{"wide", "np.array(['C:/' + 'x' * 500, 'D:/out', 'jpeg', '1', '7.25e2', '1'])", "None",
                  {"C:/" + std::string(500, 'x'), "D:/out", "jpeg", "1", "725.0", "1"}},
        SavedCase{"csv_flag_two", "np.array(['C:/a', 'D:/b', 'png', '2', '', '1'])", "None",
                  {"C:/a", "D:/b", "png", "2", "", "1"}},
        SavedCase{"empty_entries", "np.array([''] * 6)", "None", defaults},
        SavedCase{"more_than_six", "np.array(['C:/a', 'D:/b', 'png', '0', '3', '0', 'extra', 'entries'])", "None",
                  {"C:/a", "D:/b", "png", "0", "3.0", "0"}},
        SavedCase{"fewer_than_six", "np.array(['C:/a', 'D:/b', 'jpeg'])", "None",
                  {"C:/a", "D:/b", "jpeg", "1", "", "1"}},
        SavedCase{"no_entries", "np.array([], dtype='<U1')", "None", defaults},
        SavedCase{"big_endian", R"(np.array(['C:/a', 'D:/\u00e9', 'pdf', '0', '-5', '1'], dtype='>U8'))", "None",
                  {"C:/a", "D:/é", "pdf", "0", "-5.0", "1"}},
        SavedCase{"version_2", "np.array(['C:/a', 'D:/b', 'pdf', '0', '1e3', '0'])", "(2, 0)",
                  {"C:/a", "D:/b", "pdf", "0", "1000.0", "0"}},
        SavedCase{"version_3", R"(np.array(['C:/\u00e9', 'D:/b', 'png', '1', '', '1']))", "(3, 0)",
                  {"C:/é", "D:/b", "png", "1", "", "1"}},
        SavedCase{"zero_inside_an_entry", R"(np.array(['C:/a\x00b', 'D:/b', 'png', '1', '', '1']))", "None",
                  {std::string("C:/a\0b", 6), "D:/b", "png", "1", "", "1"}},
        SavedCase{"two_dimensions", "np.array([['C:/a', 'D:/b', 'png'], ['1', '50', '1']])", "None", defaults},
        SavedCase{"no_dimension", "np.array('C:/a')", "None", defaults},
        SavedCase{"reals", "np.arange(6.0)", "None", defaults},
        SavedCase{"byte_strings", "np.array([b'C:/a', b'D:/b', b'png', b'1', b'50', b'1'])", "None", defaults},
        SavedCase{"objects", "np.array(['C:/a', 1], dtype=object)", "None", defaults}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kep
