// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/follow_alarms.h"

#include "live/present_text.h"

namespace kep {

QString alarmTitle(PresentEvent event)
{
    switch (event) {
    case PresentEvent::Approach: return QStringLiteral("Storm approaching");
    case PresentEvent::ApproachEnded: return QStringLiteral("Approach ended");
    case PresentEvent::Stop: return QStringLiteral("Stop");
    case PresentEvent::AllClear: return QStringLiteral("All clear");
    case PresentEvent::Unverified: return QStringLiteral("Detector silent");
    case PresentEvent::Verified: return QStringLiteral("Detector back");
    }
    return {};
}

FollowAlarms::FollowAlarms(AlarmList& list, std::unique_ptr<AlarmNotifier> notifier, std::unique_ptr<AlarmSound> sound)
    : list_(list), notifier_(std::move(notifier)), sound_(std::move(sound))
{
}

void FollowAlarms::tell(PresentEvent event, const PresentState& present)
{
    // The strip's sentence as the round left it, not as it reads seconds later.
    const QString sentence = presentTextWithTrack(present, present.updated);
    const QString title = alarmTitle(event);
    list_.add({present.updated, title, sentence});
    notifier_->notify(title, sentence);
    if (!muted_)
        sound_->play();
}

} // namespace kep
