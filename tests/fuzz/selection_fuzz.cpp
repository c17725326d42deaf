// SPDX-License-Identifier: GPL-3.0-or-later
// The candidate scan and the selection on any folder listing and any window:
// the result is the candidates' own names in listing order, or Failure
// for a candidate whose date key is no number.
//
// Input: the window's start and end as calendar fields (see
// FuzzInput::instant), then the names as UTF-8, one per line.

#include "fuzz_input.h"

#include "archive/failure.h"
#include "archive/selection.h"
#include "archive/text_numbers.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::cerr << "broken promise: " << what << '\n';
        std::abort();
    }
}

bool isCandidate(const QString& name)
{
    return name.contains(QLatin1String("KEP_DATA_")) && name.contains(QLatin1String(".CSV"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kep::fuzz::FuzzInput input(data, size);
    const auto t_start = input.instant();
    const auto t_end = input.instant();
    if (!t_start || !t_end)
        return -1;  // the actions never select for an invalid date
    const std::string_view text = input.rest();
    const QStringList names = QString::fromUtf8(text.data(), qsizetype(text.size())).split(u'\n');

    const kep::Candidates candidates = kep::candidatesFromNames(names);
    require(candidates.keyTexts.size() == candidates.CSVfiles.size(), "one key text per candidate");
    require(candidates.CSVfiles.size() == qsizetype(std::count_if(names.begin(), names.end(), isCandidate)),
            "every candidate name and no other");
    for (const QString& name : candidates.CSVfiles)
        require(isCandidate(name), "a candidate holds KEP_DATA_ and .CSV");

    QStringList wanted;
    try {
        wanted = kep::selectFiles(candidates, *t_start, *t_end);
    } catch (const kep::Failure&) {
        bool anyBadKey = false;
        for (const QString& key : candidates.keyTexts)
            anyBadKey = anyBadKey || !kep::parseInteger(key.toStdString());
        require(anyBadKey, "Failure only for a key text that is no number");
        return 0;
    }

    // The wanted names follow each other in listing order, each picked once;
    // all but the first lie in the window's days, and so does every candidate
    // left out, bar the one neighbour rule that may add a file in front.
    // A day's key as the rules give it: its two-digit year, month and day as text, read as a number.
    const auto dayKey = [](kep::Instant t) { return *kep::parseInteger(kep::formatInstant(t, "%y%m%d").toStdString()); };
    const auto inWindow = [&](qsizetype i) {
        const std::int64_t key = *kep::parseInteger(candidates.keyTexts[i].toStdString());
        return dayKey(*t_start) <= key && key <= dayKey(*t_end);
    };
    qsizetype inWindowCount = 0;
    for (qsizetype i = 0; i < candidates.CSVfiles.size(); ++i)
        inWindowCount += inWindow(i);
    qsizetype from = 0;
    for (qsizetype w = 0; w < wanted.size(); ++w) {
        const qsizetype at = candidates.CSVfiles.indexOf(wanted[w], from);
        require(at >= 0, "wanted files are candidates, in listing order");
        require(w == 0 || inWindow(at), "every wanted file after the first lies in the window's days");
        from = at + 1;
    }
    require(inWindowCount <= wanted.size() && wanted.size() <= inWindowCount + (inWindowCount > 0),
            "every file of the window's days, and at most one more");
    return 0;
}
