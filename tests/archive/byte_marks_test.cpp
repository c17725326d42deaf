// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/byte_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

namespace kep {
namespace {

ByteMarks marksByteByByte(const char* block)
{
    ByteMarks marks;
    for (std::size_t i = 0; i < markedBlock; ++i) {
        const auto byte = static_cast<unsigned char>(block[i]);
        marks.commas |= std::uint32_t(byte == ',') << i;
        marks.feeds |= std::uint32_t(byte == '\n') << i;
        marks.high |= std::uint32_t(byte >= 0x80) << i;
    }
    return marks;
}

void expectMarks(const std::string& block)
{
    ASSERT_EQ(block.size(), markedBlock);
    const ByteMarks expected = marksByteByByte(block.data());
    for (const ByteMarks marks : {marksOf(block.data()), portableMarksOf(block.data())}) {
        EXPECT_EQ(marks.commas, expected.commas) << block;
        EXPECT_EQ(marks.feeds, expected.feeds) << block;
        EXPECT_EQ(marks.high, expected.high) << block;
    }
}

TEST(ByteMarks, BothWaysMarkEveryByteAsOneAtATime)
{
    // Bytes next to the ones marked, whose bits differ from them in one place
    // (',' is 0x2C, '-' 0x2D, '\n' 0x0A, 0x8A), and the extremes.
    for (const std::string& block : {std::string("0,0,0,0,0,0,0,0,"), std::string(",,,,,,,,,,,,,,,,"),
                                     std::string("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"), std::string(16, '\xff'),
                                     std::string(16, '\0'), std::string("+-.,\x0b\x09\x8a\xac\x2c\x0a\x80\x7f,\n\xc3\xa9"),
                                     std::string("05/03/14,10:15:3"), std::string("0,12,82\r\n01/01/2")})
        expectMarks(block);

    std::mt19937 random(5);
    const std::array<char, 8> alphabet{',', '\n', '\r', '0', '-', '\x8a', '\xac', '\xff'};
    for (int round = 0; round < 2000; ++round) {
        std::string block(markedBlock, ' ');
        for (char& byte : block)
            byte = round % 2 ? alphabet[random() % alphabet.size()] : char(random() % 256);
        expectMarks(block);
    }
}

} // namespace
} // namespace kep
