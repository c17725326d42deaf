// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer_follow.h"

#include <algorithm>
#include <vector>

namespace kep {

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

ViewerFollow::ViewerFollow(const QString& folder, TextEncoding encoding, const SafetyRule& rule, Instant t_start,
                           Instant shownEnd)
    : views_(withSlash(folder), encoding, {ColumnSet::All}),
      present_(withSlash(folder), encoding, rule),
      t_start_(t_start),
      after_{shownEnd.seconds + 1}
{
}

FollowLook ViewerFollow::look(Instant now)
{
    FollowLook look;
    const ReadRound round = views_.read(after_, std::max(now, after_));
    std::vector<ArchiveSeries> parts;
    for (const AppendedReadings& appended : round.appended) {
        look.readAgain = look.readAgain || appended.fromStart;
        parts.push_back(appended.series.front());
    }
    if (!parts.empty() && !look.readAgain)
        look.later = joinSeries(parts);
    look.notes = round.notes;
    const LiveUpdate update = present_.update(t_start_, now);
    look.present = update.present;
    look.end = presentEnd(update.present);
    return look;
}

bool endsAtPresent(Instant end, Instant now)
{
    const std::int64_t presentMinute = now.seconds - now.seconds % 60;
    return end.seconds >= presentMinute && end.seconds <= presentMinute + 60;
}

} // namespace kep
