// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/follow_alarms.h"

#include "viewer/viewer_form.h"

#include "live/present_text.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>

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

FollowAlarms::FollowAlarms(ViewerForm& form, QWidget* window, std::unique_ptr<AlarmNotifier> notifier,
                           std::unique_ptr<AlarmSound> sound)
    : QObject(window), form_(form), notifier_(std::move(notifier)), sound_(std::move(sound))
{
    connect(form_.mute, &QCheckBox::toggled, this, [this](bool muted) {
        muted_ = muted;
        emit mutedChanged(muted);
    });
    connect(form_.acknowledge, &QPushButton::clicked, form_.alarms, &AlarmList::acknowledgeAll);
    connect(form_.alarms, &AlarmList::unacknowledgedChanged, form_.acknowledge,
            [button = form_.acknowledge](int count) { button->setEnabled(count > 0); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), window), &QShortcut::activated, form_.alarms,
            &AlarmList::acknowledgeAll);
}

void FollowAlarms::setMuted(bool muted)
{
    muted_ = muted;
    const QSignalBlocker quiet(form_.mute);
    form_.mute->setChecked(muted);
}

void FollowAlarms::tell(PresentEvent event, const PresentState& present)
{
    // The strip's sentence as the round left it, not as it reads seconds later.
    const QString sentence = presentTextWithTrack(present, present.updated);
    const QString title = alarmTitle(event);
    form_.alarms->add({present.updated, title, sentence});
    notifier_->notify(title, sentence);
    if (!muted_)
        sound_->play();
}

} // namespace kep
