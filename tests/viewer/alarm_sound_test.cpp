// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm sound: the file shipped is the one tools/alarm-sound writes, two
// tones of 0.3 s in 16-bit mono PCM at 22050 Hz; on Linux it is played by the
// first player on PATH, the path handed over as one argument, no shell between.

#include "viewer/alarm_outputs.h"

#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <cstring>

namespace kep::test {
namespace {

std::uint32_t little(const QByteArray& bytes, int at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

std::int16_t sample(const QByteArray& wav, int index)
{
    return std::int16_t(little(wav, 44 + 2 * index, 2));
}

// Upward zero crossings of the samples from `from`, `count` of them.
int crossings(const QByteArray& wav, int from, int count)
{
    int up = 0;
    for (int i = from + 1; i < from + count; ++i)
        up += sample(wav, i - 1) < 0 && sample(wav, i) >= 0;
    return up;
}

TEST(AlarmSoundFile, IsTheToolsTwoTonesOfPcm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString made = dir.filePath(QStringLiteral("made.wav"));
    const ChildRun run = runChild(QStringLiteral(KEP_ALARM_SOUND_TOOL), {made}, dir.path(),
                                  QProcessEnvironment::systemEnvironment(), 60000);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile madeFile(made), shippedFile(QStringLiteral(KEP_ALARM_WAV));
    ASSERT_TRUE(madeFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
    const QByteArray wav = madeFile.readAll(), shipped = shippedFile.readAll();

    ASSERT_EQ(wav.size(), 44 + 2 * 13230);  // 0.6 s
    EXPECT_EQ(wav.first(4), "RIFF");
    EXPECT_EQ(little(wav, 4, 4), std::uint32_t(wav.size() - 8));
    EXPECT_EQ(wav.sliced(8, 8), "WAVEfmt ");
    EXPECT_EQ(little(wav, 20, 2), 1u);      // PCM
    EXPECT_EQ(little(wav, 22, 2), 1u);      // mono
    EXPECT_EQ(little(wav, 24, 4), 22050u);  // samples a second
    EXPECT_EQ(little(wav, 34, 2), 16u);     // bits a sample
    EXPECT_EQ(wav.sliced(36, 4), "data");
    EXPECT_EQ(little(wav, 40, 4), std::uint32_t(2 * 13230));
    // 988 Hz, then 784 Hz: upward crossings in each 0.3 s.
    EXPECT_NEAR(crossings(wav, 0, 6615), 296, 2);
    EXPECT_NEAR(crossings(wav, 6615, 6615), 235, 2);
    // Silent at the ends and the join: no click.
    for (const int at : {0, 6614, 6615, 13229})
        EXPECT_EQ(sample(wav, at), 0) << at;

    // The committed file is the tool's, a last bit of rounding aside.
    ASSERT_EQ(shipped.size(), wav.size());
    EXPECT_EQ(shipped.first(44), wav.first(44));
    for (int i = 0; i < 13230; ++i)
        ASSERT_NEAR(sample(shipped, i), sample(wav, i), 1) << i;
}

// Fake players, each writing its name and its arguments, one a line, beside itself.
void fakePlayer(const QString& folder, const char* name)
{
    const QString path = folder + u'/' + QLatin1String(name);
    // PATH holds only the players: the shell's builtins, and mv by its full name.
    const QByteArray played = folder.toLocal8Bit() + "/played";
    writeFile(path, QByteArray("#!/bin/sh\n{ echo ") + name + "; for a in \"$@\"; do echo \"$a\"; done; } > '" + played
                        + ".tmp'\n/bin/mv '" + played + ".tmp' '" + played + "'\n");
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(AlarmSoundPlayer, IsTheFirstOnPathGivenThePathAsOneArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name a shell would split and run parts of.
    const QString sound = dir.filePath(QStringLiteral("alarm $(touch ran); 'x' *.wav"));
    writeFile(sound, "RIFF");
    const QString players = dir.filePath(QStringLiteral("players"));
    ASSERT_TRUE(QDir().mkpath(players));
    const struct {
        const char* name;
        std::vector<const char*> present;
        const char* played;
    } rows[] = {
        {"all three: PipeWire's", {"aplay", "paplay", "pw-play"}, "pw-play"},
        {"PulseAudio's and ALSA's: PulseAudio's", {"aplay", "paplay"}, "paplay"},
        {"ALSA's only", {"aplay"}, "aplay"},
    };
    const QByteArray path = qgetenv("PATH");
    for (const auto& row : rows) {
        QDir(players).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(players));
        for (const char* player : row.present)
            fakePlayer(players, player);
        qputenv("PATH", players.toLocal8Bit());
        systemAlarmSound(sound)->play();
        qputenv("PATH", path);
        const QString played = players + QStringLiteral("/played");
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(played); }, 20000)) << row.name;
        QFile file(played);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLocal8Bit(file.readAll()), QLatin1String(row.played) + u'\n' + sound + u'\n')
            << row.name;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran"))));
}

} // namespace
} // namespace kep::test
