// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer_settings.h"

#include "viewer/minute_text.h"

#include "output/file_replacement.h"
#include "archive/text_numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace kep {

namespace {

// Far more than any settings file: a larger file is not read at all.
constexpr qint64 largestFile = 64 * 1024;

// "YYYY-MM-DD hh:mm" as written by viewerSettingsText; nothing for any other text.
std::optional<Instant> minuteOf(QByteArrayView text)
{
    return minuteOfText(std::string_view(text.data(), std::size_t(text.size())));
}

// A whole number held within `lowest` and `highest`; nothing for any other text.
std::optional<int> wholeWithin(QByteArrayView text, int lowest, int highest)
{
    const auto value = parsePlainWhole(std::string(text.data(), std::size_t(text.size())));
    if (!value)
        return std::nullopt;
    return int(std::clamp<std::int64_t>(*value, lowest, highest));
}

// A distance in km above 0; nothing for any other text.
std::optional<double> radiusOf(QByteArrayView text)
{
    const auto km = parseReal(std::string_view(text.data(), std::size_t(text.size())));
    return km && *km > 0 ? km : std::nullopt;
}

std::optional<int> sideOf(QByteArrayView text)
{
    return wholeWithin(text, 0, largestViewerSize.width());
}

} // namespace

QByteArray viewerSettingsText(const ViewerSettings& settings)
{
    QByteArray text = "archive=" + settings.folder.toUtf8() + '\n';
    if (settings.window) {
        text += "from=" + minuteText(settings.window->t_start).toLatin1() + '\n';
        text += "to=" + minuteText(settings.window->t_end).toLatin1() + '\n';
    }
    text += "width=" + QByteArray::number(settings.size.width()) + '\n';
    text += "height=" + QByteArray::number(settings.size.height()) + '\n';
    text += "follow=" + QByteArray::number(settings.followSeconds) + '\n';
    text += "radius=" + QByteArray::fromStdString(formatShortest(settings.rule.radiusKm)) + '\n';
    text += "wait-minutes=" + QByteArray::number(settings.rule.waitMinutes) + '\n';
    text += "gap-minutes=" + QByteArray::number(settings.rule.gapMinutes) + '\n';
    text += "approach-minutes=" + QByteArray::number(settings.track.approachMinutes) + '\n';
    text += "track-minutes=" + QByteArray::number(settings.track.trackMinutes) + '\n';
    text += QByteArray("mute=") + (settings.muted ? "yes" : "no") + '\n';
    text += "views-height=" + QByteArray::number(settings.panes.width()) + '\n';
    text += "tables-height=" + QByteArray::number(settings.panes.height()) + '\n';
    return text;
}

ViewerSettings parseViewerSettings(QByteArrayView text)
{
    ViewerSettings settings;
    std::optional<Instant> from, to;
    for (const QByteArrayView line : text.toByteArray().split('\n')) {
        const QByteArrayView trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype equals = trimmed.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArrayView name = trimmed.first(equals);
        const QByteArrayView value = trimmed.sliced(equals + 1);
        if (name == "archive")
            settings.folder = QString::fromUtf8(value);
        else if (name == "from")
            from = minuteOf(value);
        else if (name == "to")
            to = minuteOf(value);
        else if (name == "width")
            settings.size.setWidth(sideOf(value).value_or(settings.size.width()));
        else if (name == "height")
            settings.size.setHeight(sideOf(value).value_or(settings.size.height()));
        else if (name == "follow")
            settings.followSeconds = wholeWithin(value, shortestFollowSeconds, longestFollowSeconds)
                                         .value_or(settings.followSeconds);
        else if (name == "radius")
            settings.rule.radiusKm = radiusOf(value).value_or(settings.rule.radiusKm);
        else if (name == "wait-minutes")
            settings.rule.waitMinutes = wholeWithin(value, minWaitMinutes, maxWaitMinutes)
                                            .value_or(settings.rule.waitMinutes);
        else if (name == "views-height")
            settings.panes.setWidth(sideOf(value).value_or(settings.panes.width()));
        else if (name == "tables-height")
            settings.panes.setHeight(sideOf(value).value_or(settings.panes.height()));
        else if (name == "gap-minutes")
            settings.rule.gapMinutes = wholeWithin(value, minGapMinutes, maxGapMinutes)
                                           .value_or(settings.rule.gapMinutes);
        else if (name == "approach-minutes")
            settings.track.approachMinutes = wholeWithin(value, minApproachMinutes, maxApproachMinutes)
                                                 .value_or(settings.track.approachMinutes);
        else if (name == "track-minutes")
            settings.track.trackMinutes = wholeWithin(value, minTrackMinutes, maxTrackMinutes)
                                              .value_or(settings.track.trackMinutes);
        else if (name == "mute")
            settings.muted = value == "yes";
    }
    if (from && to && *from < *to)
        settings.window = TimeWindow{*from, *to};
    settings.size = settings.size.expandedTo(smallestViewerSize).boundedTo(largestViewerSize);
    return settings;
}

ViewerSettings loadViewerSettings(const QString& path)
{
    const QFileInfo info(path);
    // Only a regular file: a FIFO would keep the viewer from starting.
    if (!info.isFile() || info.size() > largestFile)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseViewerSettings(file.read(largestFile));
}

std::optional<Failure> storeViewerSettings(const ViewerSettings& settings, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Failure("Cannot make the folder \"" + QDir::toNativeSeparators(folder).toStdString()
                       + "\" for the viewer's settings.");
    const QByteArray text = viewerSettingsText(settings);
    try {
        replaceFile(path, QStringLiteral("the viewer's settings"),
                    std::string_view(text.constData(), std::size_t(text.size())));
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

QString viewerSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kep-storm-viewer/settings.conf");
}

} // namespace kep
