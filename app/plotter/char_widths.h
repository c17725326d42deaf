// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Widget widths given in characters. A character is the width of "0" in the
// widget's font, so a width of 8 holds eight digits.

#include <QLineEdit>

class QLabel;
class QPushButton;

namespace kep {

// A text entry whose natural width holds `chars` characters; it still
// stretches to fill its grid cells.
class CharWidthEdit : public QLineEdit {
public:
    CharWidthEdit(int chars, QWidget* parent);
    QSize sizeHint() const override;

private:
    int chars_;
};

// The button is at least `chars` characters wide; a longer text widens it.
void setWidthInChars(QPushButton* button, int chars);

// The label is exactly `chars` characters wide, whatever its text.
void setWidthInChars(QLabel* label, int chars);

} // namespace kep
