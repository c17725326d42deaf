#pragma once
// A status line of the form (`Wstatus`, `Fstatus`): one line of text on its
// own background in a sunken frame. After an unexpected failure the text
// stays as the action left it, drawn in dark red behind a warning sign, and
// the reason is in the line's tooltip and accessible description until the
// action sets its next status.

#include <QLabel>
#include <QString>

namespace kep {

class StatusLine : public QLabel {
    Q_OBJECT

public:
    // `description` tells assistive tools which line this is.
    StatusLine(const QString& description, const QColor& background, QWidget* parent);

    // Replaces the text, and clears the failed mark.
    void showStatus(const QString& text);
    // Marks the line as failed, keeping its text; `reason` says what went wrong.
    void markFailed(const QString& reason);
    bool failed() const { return failed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString description_;
    QPalette plainColours_;  // the colours while no failure is marked
    int plainIndent_;
    bool failed_ = false;
};

} // namespace kep
