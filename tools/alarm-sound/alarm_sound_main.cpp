// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the storm viewer's alarm sound, "KEP_alarm.wav", to the path given
// as the only argument: 0.6 s of two tones, 988 Hz then 784 Hz, each 0.3 s
// with a 10 ms rise and fall so that it starts and stops without a click;
// 16-bit mono PCM at 22050 Hz. Run by hand when the sound changes, then
// commit assets/KEP_alarm.wav (tests/viewer checks the two agree):
//   build/tools/alarm-sound/kep-alarm-sound assets/KEP_alarm.wav

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 22050;       // per second
constexpr int toneSamples = 6615;       // 0.3 s
constexpr int rampSamples = 220;        // 10 ms
constexpr double toneHz[] = {988, 784};  // B5, then G5
constexpr double loudness = 0.6;        // of the largest 16-bit sample

void putLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

std::vector<std::int16_t> samples()
{
    std::vector<std::int16_t> out;
    for (const double hz : toneHz) {
        for (int i = 0; i < toneSamples; ++i) {
            const int edge = std::min(i, toneSamples - 1 - i);
            const double ramp = edge < rampSamples ? double(edge) / rampSamples : 1.0;
            const double wave = std::sin(2 * std::numbers::pi * hz * i / sampleRate);
            out.push_back(std::int16_t(std::lround(32767 * loudness * ramp * wave)));
        }
    }
    return out;
}

// A RIFF file of one "fmt " chunk (PCM, mono, 16 bits) and one "data" chunk.
std::string wavFile(const std::vector<std::int16_t>& pcm)
{
    const std::uint32_t dataBytes = std::uint32_t(pcm.size() * 2);
    std::string out = "RIFF";
    putLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);  // PCM
    putLittle(out, 1, 2);  // mono
    putLittle(out, sampleRate, 4);
    putLittle(out, sampleRate * 2, 4);  // bytes per second
    putLittle(out, 2, 2);               // bytes per sample
    putLittle(out, 16, 2);              // bits per sample
    out += "data";
    putLittle(out, dataBytes, 4);
    for (const std::int16_t sample : pcm)
        putLittle(out, std::uint16_t(sample), 2);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: kep-alarm-sound FILE.wav\n", stderr);
        return 64;
    }
    const std::string wav = wavFile(samples());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(wav.data(), std::streamsize(wav.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "kep-alarm-sound: cannot write \"%s\"\n", argv[1]);
        return 1;
    }
    return 0;
}
