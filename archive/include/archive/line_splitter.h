// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of an archive file one after the other, each split at its commas.

#include "byte_marks.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kep {

// Each line is walked once, a block at a time, for its commas and its line
// feed, and every byte walked is kept in mind for whether the file is plain
// ASCII: the bytes are gone over once, not three times. Only the fields up to
// `last` are split. Inline throughout: it runs over every byte of every file.
class LineSplitter {
public:
    // `linesBefore`: lines of the file before `bytes`, when they are a later
    // part of it, so that line numbers count from the file's start. The room
    // for the fields grows, up to `last` + 1, only for a data line that needs
    // it: a header whose "Flash1 Distance" stands after millions of commas
    // asks for no room, and its own line is not split that far.
    LineSplitter(std::string_view bytes, std::size_t last, std::int64_t linesBefore = 0)
        : rest_(bytes), number_(linesBefore), limit_(last + 1), ends_(std::min(limit_, usualRoom))
    {
    }

    // Splits the next line; false after the last one. Lines end at line
    // feeds; after the last feed, the rest of the bytes is a line too.
    bool next()
    {
        if (done_)
            return false;
        ++number_;
        // Once the room is at its limit, as it is from the start for usual records, it cannot grow.
        const std::size_t length = growing_ ? walk<true>() : walk<false>();
        line_ = rest_.substr(0, length);
        if (length == rest_.size())
            done_ = true;
        else
            rest_.remove_prefix(length + 1);
        // The line's end closes its last field.
        if (count_ < ends_.size()) [[likely]]
            ends_[count_++] = length;
        else if (growing_ && widen(line_.data(), ends_.data(), count_)) [[unlikely]]
            ends_[count_++] = length;
        return true;
    }

    // Splits the line's fields up to `last` + 1, as far as it has them: for
    // a data line whose marker stands past the fields split. Apart from
    // next(): it runs for no usual line.
    void splitWhole()
    {
        if (count_ >= limit_ || count_ > commas_)
            return;
        ends_.clear();
        for (std::size_t i = 0; i < line_.size() && ends_.size() < limit_; ++i)
            if (line_[i] == ',')
                ends_.push_back(i);
        if (ends_.size() < limit_)
            ends_.push_back(line_.size());
        count_ = ends_.size();
        growing_ = ends_.size() < limit_;
    }

    // The line without its line feed (a carriage return before it belongs to the line).
    std::string_view line() const { return line_; }
    // 1-based, from the file's start.
    std::int64_t number() const { return number_; }
    // Whether the line ended at a line feed; the last line of a file may not.
    bool endsAtFeed() const { return !done_; }
    // Whether every byte of the lines split so far is below 0x80.
    bool ascii() const { return high_ == 0; }

    // The fields split, at most `last` + 1.
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1] + 1;
        return {line_.data() + begin, ends_[index] - begin};
    }
    // Every field of the line, split or not: its commas and one.
    std::int64_t fieldCount() const { return std::int64_t(commas_) + 1; }

private:
    // Notes the commas of the next line in `ends_` (those past its room are
    // only counted) and gives the line's length; with `growing`, the room
    // may grow. Locals only in the loops: a member could be changed by a
    // store into `ends_` as far as the compiler knows, and would be stored
    // and read again for every comma.
    template <bool growing>
    std::size_t walk()
    {
        const char* const bytes = rest_.data();
        const std::size_t size = rest_.size();
        std::size_t* ends = ends_.data();
        std::size_t room = ends_.size();
        bool refused = false; // the line is no data line: its fields past the room are not split
        std::size_t count = 0;
        std::size_t unsplit = 0; // commas past the room
        std::uint32_t high = high_;
        // A block at a time: this runs over every byte of every file.
        std::size_t i = 0;
        for (; i + markedBlock <= size; i += markedBlock) {
            const ByteMarks marks = marksOf(bytes + i);
            high |= marks.high;
            std::uint32_t commas = marks.commas;
            if (marks.feeds != 0)
                commas &= (marks.feeds & -marks.feeds) - 1; // those after the feed are the next line's
            if (count + markedBlock <= room) {
                // Room for every comma of the block: no look at the room for each.
                for (; commas != 0; commas &= commas - 1)
                    ends[count++] = i + std::size_t(std::countr_zero(commas));
            } else {
                for (; commas != 0 && count < room; commas &= commas - 1)
                    ends[count++] = i + std::size_t(std::countr_zero(commas));
                if (growing && commas != 0 && !refused && room < limit_) {
                    std::size_t* const wider = widen(bytes, ends, count);
                    refused = wider == nullptr;
                    if (wider) {
                        ends = wider;
                        room = ends_.size();
                        for (; commas != 0 && count < room; commas &= commas - 1)
                            ends[count++] = i + std::size_t(std::countr_zero(commas));
                    }
                }
                for (; commas != 0; commas &= commas - 1) // a few: cheaper than a library's bit count
                    ++unsplit;
            }
            if (marks.feeds != 0) {
                count_ = count;
                commas_ = count + unsplit;
                high_ = high;
                return i + std::size_t(std::countr_zero(marks.feeds));
            }
        }
        for (; i < size && bytes[i] != '\n'; ++i) {
            high |= static_cast<unsigned char>(bytes[i]) >> 7;
            if (bytes[i] == ',') {
                if (growing && count == room && !refused && room < limit_) {
                    std::size_t* const wider = widen(bytes, ends, count);
                    refused = wider == nullptr;
                    if (wider) {
                        ends = wider;
                        room = ends_.size();
                    }
                }
                if (count < room)
                    ends[count++] = i;
                else
                    ++unsplit;
            }
        }
        count_ = count;
        commas_ = count + unsplit;
        high_ = high;
        return i;
    }

    // Twice the room for fields, at most `limit_` (the room is below it),
    // keeping the `count` fields split at `ends` of the line at `line`:
    // where the fields now are; nothing when none of those fields after the
    // first is "DATA:" (then the line is no data line, or one that
    // splitWhole splits). Apart from the loops, which keep their room in
    // locals whose address is never taken: it runs for a line of more fields
    // than any usual record holds.
    std::size_t* widen(const char* line, const std::size_t* ends, std::size_t count)
    {
        bool data = false;
        for (std::size_t k = 1; k < count && !data; ++k)
            data = std::string_view(line + ends[k - 1] + 1, ends[k] - ends[k - 1] - 1) == "DATA:";
        if (!data)
            return nullptr;
        ends_.resize(std::min(2 * ends_.size(), limit_));
        growing_ = ends_.size() < limit_;
        return ends_.data();
    }

    // Room for the fields of a usual record line, which has about 43.
    static constexpr std::size_t usualRoom = 64;

    std::string_view rest_;
    std::string_view line_;
    std::int64_t number_ = 0;
    bool done_ = false;
    std::size_t limit_;             // the most fields split
    std::vector<std::size_t> ends_; // the position of the comma (or line end) after each field
    bool growing_ = ends_.size() < limit_; // the room may still grow
    std::size_t count_ = 0;
    std::size_t commas_ = 0; // of the line, split or not
    std::uint32_t high_ = 0; // the marks of bytes at 0x80 or above walked, or-ed together
};

} // namespace kep
