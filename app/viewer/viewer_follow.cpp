// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer_follow.h"

#include <memory>
#include <utility>

namespace kep {

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

ViewerFollow::ViewerFollow(const QString& folder, TextEncoding encoding, const SafetyRule& rule,
                           const TrackRule& track, Instant t_start)
    : live_(withSlash(folder), std::move(encoding), rule, everyLiveColumnSet, track),
      t_start_(t_start),
      readFrom_(readingStart(t_start, rule))
{
}

FollowLook ViewerFollow::look(Instant now, const std::function<void()>& settle)
{
    LiveUpdate update = live_.update(t_start_, now, settle);
    FollowLook look;
    look.changed = update.changed;
    look.present = update.present;
    look.end = presentEnd(update.present);
    look.notes = std::move(update.notes);
    if (look.changed)
        look.readings =
            std::make_shared<const ArchiveSeries>(std::move(live_.readings(readFrom_, look.end, LiveSets::All).all));
    return look;
}

bool endsAtPresent(Instant end, Instant now)
{
    const std::int64_t presentMinute = now.seconds - now.seconds % 60;
    return end.seconds >= presentMinute && end.seconds <= presentMinute + 60;
}

} // namespace kep
