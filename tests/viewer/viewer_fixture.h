// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Explorers on readings given directly, driven with Qt's events.

#include "explorer/chart_explorer.h"

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "test_support/series.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace kep::test {

class ExplorerTest : public ::testing::Test {
protected:
    void TearDown() override;

    // A chart as an action hands it back, its file named `fileName` in the test's folder.
    DrawnChart drawn(ChartKind kind, ArchiveSeries series, Instant t_start, Instant t_end,
                     const QString& fileName, FlashChartOptions options = {}) const;

    // Opens an explorer on `chart`, large enough to show the chart at its file's size.
    ChartExplorer& open(const DrawnChart& chart);
    ChartCanvas& canvas() { return explorer_->canvas(); }

    // Where the mark at (x, y) on the axes of panel `panel` (counted from
    // the top) lies on the canvas widget.
    QPointF markPoint(int panel, double x, double y);
    // The point on the canvas widget at time `t`, halfway up the time axis's panel.
    QPointF timePoint(Instant t);

    void wheel(QPointF at, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The tooltip the canvas shows with the pointer resting at `at`; nothing when none.
    std::optional<QString> tooltipAt(QPointF at);

    QTemporaryDir dir_;
    QPointer<ChartExplorer> explorer_;
};

} // namespace kep::test

// Readable failure messages for the texts the tests compare.
void PrintTo(const QString& text, std::ostream* out);
