// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets are bound to the form: typing, option buttons and Browse.

#include "window_fixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Each text entry and the form field it is bound to.
const struct { const char* entry; QString kep::Form::*field; } entryFields[] = {
    {"Ilocval", &kep::Form::Ilocval},       {"Olocval", &kep::Form::Olocval},
    {"st_yyyyval", &kep::Form::st_yyyyval}, {"st_mmval", &kep::Form::st_mmval},
    {"st_ddval", &kep::Form::st_ddval},     {"st_hhval", &kep::Form::st_hhval},
    {"st_mnval", &kep::Form::st_mnval},     {"ed_yyyyval", &kep::Form::ed_yyyyval},
    {"ed_mmval", &kep::Form::ed_mmval},     {"ed_ddval", &kep::Form::ed_ddval},
    {"ed_hhval", &kep::Form::ed_hhval},     {"ed_mnval", &kep::Form::ed_mnval},
    {"maxrangeval", &kep::Form::maxrangeval},
};

TEST_F(WindowTest, TypingUpdatesEachEntrysOwnField)
{
    startWindow();
    // Distinct text per entry, kept exactly as typed (blanks included), so a
    // crossed binding shows in the other field.
    for (const auto& entry : entryFields)
        type(entry.entry, QStringLiteral(" %1 x").arg(QLatin1String(entry.entry)));
    for (const auto& entry : entryFields)
        EXPECT_EQ(window_->form().*entry.field, QStringLiteral(" %1 x").arg(QLatin1String(entry.entry))) << entry.entry;

    // Deleting the whole text leaves empty text, not the old value.
    type("st_mmval", QString());
    EXPECT_EQ(window_->form().st_mmval, QString());
}

// Ways an entry's text changes without keystrokes. Assistive tools (screen
// readers, voice control, on-screen keyboards) go through the entry's
// accessible text interfaces.
struct SilentEditCase {
    const char* name;
    // Changes the entry's text from "old" to "old new" or to "new".
    void (*edit)(QLineEdit* entry);
    const char* result;
    friend void PrintTo(const SilentEditCase& c, std::ostream* out) { *out << c.name; }
};

QAccessibleEditableTextInterface* editableText(QLineEdit* entry)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(entry);
    return accessible ? accessible->editableTextInterface() : nullptr;
}

const SilentEditCase silentEditCases[] = {
    {"accessible insert", [](QLineEdit* e) { editableText(e)->insertText(3, QStringLiteral(" new")); }, "old new"},
    {"accessible replace", [](QLineEdit* e) { editableText(e)->replaceText(0, 3, QStringLiteral("new")); }, "new"},
    {"accessible delete", [](QLineEdit* e) { editableText(e)->deleteText(0, 3); }, ""},
    {"accessible value",
     [](QLineEdit* e) { QAccessible::queryAccessibleInterface(e)->setText(QAccessible::Value, QStringLiteral("new")); },
     "new"},
    {"set by the program", [](QLineEdit* e) { e->setText(QStringLiteral("new")); }, "new"},
};

class SilentEditTest : public WindowTest, public ::testing::WithParamInterface<SilentEditCase> {};

TEST_P(SilentEditTest, ReachesTheEntrysField)
{
    const SilentEditCase& c = GetParam();
    startWindow();
    for (const auto& entry : entryFields) {
        QLineEdit* edit = widget<QLineEdit>(entry.entry);
        ASSERT_NE(editableText(edit), nullptr) << entry.entry;
        type(entry.entry, QStringLiteral("old"));
        c.edit(edit);
        EXPECT_EQ(edit->text(), QLatin1String(c.result)) << entry.entry;
        EXPECT_EQ(window_->form().*entry.field, QLatin1String(c.result)) << entry.entry;
    }
}

INSTANTIATE_TEST_SUITE_P(Window, SilentEditTest, ::testing::ValuesIn(silentEditCases), CaseName());

TEST_F(WindowTest, OptionButtonsSetTheirFieldAndShowItsValue)
{
    startWindow();
    // Clicked in this order; after each click the four option fields read as given.
    const struct { const char* button; const char* plot_type; int plot_csv, maxrange, deflines; } clicks[] = {
        {"plot_type_jpeg", "jpeg", 1, 0, 1}, {"plot_type_pdf", "pdf", 1, 0, 1}, {"plot_type_tiff", "tiff", 1, 0, 1},
        {"plot_type_png", "png", 1, 0, 1},   {"plot_csv_0", "png", 0, 0, 1},    {"maxrange_1", "png", 0, 1, 1},
        {"deflines_0", "png", 0, 1, 0},      {"plot_csv_1", "png", 1, 1, 0},    {"maxrange_0", "png", 1, 0, 0},
        {"deflines_1", "png", 1, 0, 1},
    };
    for (const auto& c : clicks) {
        click(c.button);
        const kep::Form& form = window_->form();
        EXPECT_EQ(kep::extensionOf(form.plot_type), QLatin1String(c.plot_type)) << c.button;
        EXPECT_EQ(form.plot_csv, c.plot_csv) << c.button;
        EXPECT_EQ(form.maxrange, c.maxrange) << c.button;
        EXPECT_EQ(form.deflines, c.deflines) << c.button;
        EXPECT_TRUE(widget<QRadioButton>(c.button)->isChecked()) << c.button;
    }
    // Each group keeps its own choice: one checked button per group.
    const auto radios = window_->findChildren<QRadioButton*>();
    EXPECT_EQ(std::count_if(radios.begin(), radios.end(), [](auto* r) { return r->isChecked(); }), 4);
    // The range entry stays editable with "No limit" chosen.
    EXPECT_TRUE(widget<QLineEdit>("maxrangeval")->isEnabled());
}

struct BrowseCase {
    const char* name;
    const char* button;
    const char* entry;
    QString kep::Form::*field;
    const char* chosen;  // what the folder chooser returns; empty when cancelled
    friend void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }
};

const BrowseCase browseCases[] = {
    {"archive folder chosen", "Idir_browse", "Ilocval", &kep::Form::Ilocval, "/data/kep archive"},
    {"archive folder cancelled", "Idir_browse", "Ilocval", &kep::Form::Ilocval, ""},
    {"output folder chosen", "Odir_browse", "Olocval", &kep::Form::Olocval, "C:/graphs"},
    {"output folder cancelled", "Odir_browse", "Olocval", &kep::Form::Olocval, ""},
};

class BrowseTest : public WindowTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, ChooserResultReplacesTheFolderField)
{
    const BrowseCase& c = GetParam();
    startWindow();
    type("Ilocval", QStringLiteral("old archive"));
    type("Olocval", QStringLiteral("old output"));
    int asked = 0;
    window_->setFolderChooser([&](QWidget* parent) {
        ++asked;
        EXPECT_EQ(parent, window_.get());
        return QString::fromUtf8(c.chosen);
    });

    click(c.button);

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(widget<QLineEdit>(c.entry)->text(), QString::fromUtf8(c.chosen));
    EXPECT_EQ(window_->form().*c.field, QString::fromUtf8(c.chosen));
    // The other folder field is untouched.
    const bool archive = c.field == &kep::Form::Ilocval;
    EXPECT_EQ(archive ? window_->form().Olocval : window_->form().Ilocval,
              archive ? QStringLiteral("old output") : QStringLiteral("old archive"));
}

INSTANTIATE_TEST_SUITE_P(Window, BrowseTest, ::testing::ValuesIn(browseCases), CaseName());

} // namespace
