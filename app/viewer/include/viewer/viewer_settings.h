// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm viewer's own settings file in the user's configuration folder:
// the archive folder and the window it showed last, the stop rule its tables
// and Follow count by, its size, and how often Follow reads what the
// detector appended. Lines of
// "name=value"; a value that cannot be read back falls back to its default,
// so a damaged file never stops the viewer.

#include "archive/failure.h"
#include "archive/instant.h"
#include "safety/safety_log.h"
#include "track/storm_tracker.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

#include <optional>

namespace kep {

struct ViewerSettings {
    QString folder;                    // empty: none chosen yet
    std::optional<TimeWindow> window;  // to the minute, start before end
    QSize size{1440, 960};             // logical pixels
    int followSeconds = 5;             // between two reads while following
    SafetyRule rule;                   // R, W and G, as kep-plot takes them
    // Logical pixels above and below the splitter: the views' height and the
    // tables'; 0 by 0 (or either 0): the viewer's own share.
    QSize panes{0, 0};
    TrackRule track{};                 // T and P of Follow's approach alarm, as kep-plot takes them
    bool muted = false;                // the alarms' sound is off

    bool operator==(const ViewerSettings&) const = default;
};

// The smallest and largest window size kept.
inline constexpr QSize smallestViewerSize{800, 600};
inline constexpr QSize largestViewerSize{16384, 16384};
// The shortest and longest time between two reads while following.
inline constexpr int shortestFollowSeconds = 1;
inline constexpr int longestFollowSeconds = 3600;

// The text of a settings file: "archive=", "from=" and "to=" (YYYY-MM-DD
// hh:mm), "width=", "height=", "follow=" (seconds), "radius=" (km),
// "wait-minutes=", "gap-minutes=", "approach-minutes=", "track-minutes=",
// "mute=" (yes or no), "views-height=" and "tables-height="; one line each.
QByteArray viewerSettingsText(const ViewerSettings& settings);

// What `text` holds, each value checked: a window whose ends are no minute or
// do not follow each other is none, a size, the follow seconds, W, G, T and P are
// held within the smallest and largest (the panes' heights within 0 and the
// largest height), a radius that is no number above 0 is the default;
// unknown lines are passed over.
ViewerSettings parseViewerSettings(QByteArrayView text);

// The settings of the file at `path`; the defaults when there is none, it
// is no regular file, or it is larger than any settings file.
ViewerSettings loadViewerSettings(const QString& path);

// Replaces the file at `path` whole (output/file_replacement.h), making its
// folder first. The reason, naming the path, when it could not be written
// (as settings_file.h's storeSettings).
std::optional<Failure> storeViewerSettings(const ViewerSettings& settings, const QString& path);

// "kep-storm-viewer/settings.conf" in the user's configuration folder, the
// same whichever program shows the viewer.
QString viewerSettingsPath();

} // namespace kep
