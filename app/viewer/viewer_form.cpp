// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer_form.h"

#include "viewer/spoken_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QShortcutEvent>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kep {

namespace {

QPushButton* addButton(QHBoxLayout* row, QWidget* parent, const char* name, const QString& text,
                       const QString& accessibleName, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(accessibleName);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// The strip's colours: the present at a glance.
QString presentStyle(PublishedState state)
{
    switch (state) {
    case PublishedState::Stop: return QStringLiteral("background: #b00020; color: white;");
    case PublishedState::Approaching: return QStringLiteral("background: #ff8f00; color: black;");
    case PublishedState::Clear: return QStringLiteral("background: #1b5e20; color: white;");
    case PublishedState::Unverified: return QStringLiteral("background: #f9a825; color: black;");
    }
    return {};
}

const QString viewKeys = QStringLiteral("Wheel or + and -: zoom; drag or Left and Right: pan; Home or a "
                                        "double-click: the whole window; [ and ]: the crosshair from reading to "
                                        "reading, Shift for a tenth of the view");

// A button's mnemonic (Alt and its underlined letter) presses it and does
// nothing else: the focus stays where it was, so that no key both leaves a
// control and changes a setting.
class PressInPlace : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return QObject::eventFilter(watched, event);
        auto* button = static_cast<QAbstractButton*>(watched);
        if (button->isEnabled())
            button->click();
        return true;
    }
};

// What the bands shaded on the time views are: a swatch of their colour over white, and their name.
QWidget* stopLegend(QWidget* parent)
{
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("stopLegend"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    auto* swatch = new QLabel(legend);
    const int side = swatch->fontMetrics().height();
    QPixmap colour(side * 2, side);
    colour.fill(Qt::white);
    {
        QPainter painter(&colour);
        painter.fillRect(colour.rect(), PlotChart::shadingColour());
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(colour.rect().adjusted(0, 0, -1, -1));
    }
    swatch->setPixmap(colour);
    auto* text = new QLabel(QStringLiteral("Shaded: the stops, each from its first close flash to its all clear"), legend);
    text->setObjectName(QStringLiteral("stopLegendText"));
    row->addWidget(swatch);
    row->addWidget(text);
    return legend;
}

} // namespace

void ViewerForm::setUp(QWidget* window, VisibleRange& range, ViewGroup& group, const SafetyRule& rule)
{
    auto* columns = new QHBoxLayout(window);
    chooser = new WindowChooser(window);
    chooser->setObjectName(QStringLiteral("chooser"));
    chooser->setFixedWidth(chooser->sizeHint().width() + 20);
    columns->addWidget(chooser);

    auto* right = new QVBoxLayout;
    columns->addLayout(right, 1);
    splitter = new QSplitter(Qt::Vertical, window);
    splitter->setObjectName(QStringLiteral("viewsAndTables"));
    splitter->setChildrenCollapsible(false);
    right->addWidget(splitter, 1);
    splitter->addWidget(makeViews(splitter, range, group));
    splitter->addWidget(makeLower(splitter, rule));
    // The tables' share: eight rows at the viewer's first size.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({600, 280});
    right->addLayout(makeFollowRow(window));
    right->addLayout(makeBottomRow(window));
    help = new HelpOverlay(window);
    auto* inPlace = new PressInPlace(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->text().contains(u'&'))
            button->installEventFilter(inPlace);
}

QWidget* ViewerForm::makeViews(QSplitter* splitter, VisibleRange& range, ViewGroup& group)
{
    auto* views = new QWidget(splitter);
    auto* viewsRow = new QHBoxLayout(views);
    viewsRow->setContentsMargins(0, 0, 0, 0);
    auto* timeColumn = new QVBoxLayout;
    const struct {
        ChartView** view;
        ChartKind kind;
        const char* name;
        const char* accessible;
        QString keys;
    } made[] = {
        {&warnings, ChartKind::Warnings, "warningsView", "Warning levels and flags", viewKeys},
        {&flashes, ChartKind::Flashes, "flashesView", "Flash distances",
         viewKeys + QStringLiteral("; Ctrl+wheel or Up and Down: the distance axis")},
        {&map, ChartKind::FlashMap, "mapView", "Storm map",
         QStringLiteral("Wheel or + and -: zoom the time shown; Left and Right: move it; Home or a double-click: "
                        "the whole window")},
    };
    for (const auto& view : made) {
        *view.view = new ChartView(range, group, view.kind,
                                   QStringLiteral("Choose a folder and a window, then Show (F1: help)"), views);
        (*view.view)->setObjectName(QLatin1String(view.name));
        (*view.view)->setAccessibleName(QLatin1String(view.accessible));
        (*view.view)->setToolTip(view.keys);
    }
    timeColumn->addWidget(warnings, 1);
    timeColumn->addWidget(flashes, 1);
    viewsRow->addLayout(timeColumn, 4);
    viewsRow->addWidget(map, 3);
    return views;
}

QWidget* ViewerForm::makeLower(QSplitter* splitter, const SafetyRule& rule)
{
    auto* lower = new QWidget(splitter);
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    readout = new QLabel(lower);
    readout->setObjectName(QStringLiteral("readout"));
    readout->setAccessibleName(QStringLiteral("Readings under the pointer"));
    // Tab reaches it, and a screen reader reads it there.
    readout->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    readout->setFocusPolicy(Qt::StrongFocus);
    lowerColumn->addWidget(readout);

    auto* flashOptions = new QHBoxLayout;
    thresholds = new QCheckBox(QStringLiteral("Distance thres&holds"), lower);
    thresholds->setObjectName(QStringLiteral("thresholds"));
    thresholds->setAccessibleName(QStringLiteral("Distance thresholds"));
    thresholds->setChecked(true);
    thresholds->setToolTip(QStringLiteral("The standard distance thresholds on the flash distances (Alt+H, or Space)"));
    flashOptions->addWidget(thresholds);
    flashOptions->addWidget(new QLabel(QStringLiteral("Distance axis up to"), lower));
    maxRange = new QDoubleSpinBox(lower);
    maxRange->setObjectName(QStringLiteral("maxRange"));
    maxRange->setAccessibleName(QStringLiteral("Distance axis up to"));
    maxRange->setRange(0, 100000);
    maxRange->setDecimals(2);
    maxRange->setSuffix(QStringLiteral(" km"));
    maxRange->setSpecialValueText(QStringLiteral("automatic"));
    maxRange->setToolTip(
        QStringLiteral("A fixed top of the flash distances' axis; 0 is automatic (Up and Down, or type it)"));
    flashOptions->addWidget(maxRange);
    flashOptions->addSpacing(24);
    flashOptions->addWidget(stopLegend(lower));
    flashOptions->addStretch(1);
    lowerColumn->addLayout(flashOptions);

    tables = new ViewTables(lower);
    ruleFields = new RuleFields(tables);
    ruleFields->setObjectName(QStringLiteral("rule"));
    ruleFields->setRule(rule);
    tables->tabs()->setCornerWidget(ruleFields, Qt::TopRightCorner);
    alarms = new AlarmList(*tables);
    lowerColumn->addWidget(tables, 1);
    return lower;
}

// The present's strip, shown while following: no room taken otherwise.
QLayout* ViewerForm::makeFollowRow(QWidget* window)
{
    auto* followRow = new QHBoxLayout;
    present = new QLabel(window);
    present->setObjectName(QStringLiteral("present"));
    present->setAccessibleName(QStringLiteral("Present"));
    present->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    present->setFocusPolicy(Qt::StrongFocus);
    present->setMargin(4);
    present->setToolTip(QStringLiteral("The present: clear, a storm approaching with its track, or stopped with the "
                                       "last close flash and the all clear; Unverified while no reading comes"));
    present->hide();
    followRow->addWidget(present, 1);
    return followRow;
}

QLayout* ViewerForm::makeBottomRow(QWidget* window)
{
    auto* bottom = new QHBoxLayout;
    follow = new QCheckBox(QStringLiteral("&Follow"), window);
    follow->setObjectName(QStringLiteral("follow"));
    follow->setAccessibleName(QStringLiteral("Follow"));
    follow->setEnabled(false);
    follow->setToolTip(QStringLiteral("Read what the detector appends every few seconds, for a window that ends "
                                      "now (Alt+F, or Space)"));
    bottom->addWidget(follow);
    // What Follow's alarms ask of a person, beside it.
    acknowledge = addButton(bottom, window, "acknowledgeAlarms", QStringLiteral("Ac&knowledge alarms"),
                            QStringLiteral("Acknowledge alarms"),
                            QStringLiteral("Mark every alarm in the Alarms tab as acknowledged (Ctrl+K, Alt+K)"));
    acknowledge->setEnabled(false);
    mute = new QCheckBox(QStringLiteral("&Mute sound"), window);
    mute->setObjectName(QStringLiteral("muteSound"));
    mute->setAccessibleName(QStringLiteral("Mute sound"));
    mute->setToolTip(
        QStringLiteral("No sound at an alarm; the notification and the Alarms tab stay (Alt+M, or Space)"));
    bottom->addWidget(mute);
    saveView = addButton(bottom, window, "saveView", QStringLiteral("Save &view..."), QStringLiteral("Save view"),
                         QStringLiteral("Save one view, or all three on one page, as PNG or PDF (Ctrl+S)"));
    printLog = addButton(bottom, window, "printLog", QStringLiteral("&Print log..."), QStringLiteral("Print log"),
                         QStringLiteral("Write the safety log of the window as a PDF to print, A4 (Ctrl+P)"));
    helpButton = addButton(bottom, window, "helpButton", QStringLiteral("Help"), QStringLiteral("Help"),
                           QStringLiteral("The mouse and the keys of the viewer (F1)"));
    message = new QLabel(window);
    message->setObjectName(QStringLiteral("message"));
    message->setAccessibleName(QStringLiteral("Message"));
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message->setFocusPolicy(Qt::StrongFocus);
    message->setWordWrap(true);
    bottom->addWidget(message, 1);
    return bottom;
}

ChartView& ViewerForm::view(ChartKind kind) const
{
    switch (kind) {
    case ChartKind::Warnings: return *warnings;
    case ChartKind::Flashes: return *flashes;
    case ChartKind::FlashMap: return *map;
    }
    return *flashes;
}

void ViewerForm::showPresent(const QString& text, PublishedState state)
{
    showSpokenText(*present, text);
    present->setStyleSheet(presentStyle(state));
}

} // namespace kep
