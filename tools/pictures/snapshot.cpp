// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace kep {

void fillIn(MainWindow& window, std::initializer_list<FormEntry> entries)
{
    for (const FormEntry& field : entries)
        window.findChild<QLineEdit*>(QLatin1String(field.entry))->setText(field.text);
}

int savePictureWhenShown(QWidget& widget, const QString& picture)
{
    QTimer::singleShot(500, &widget, [&widget, picture] {
        const bool saved = widget.grab().save(picture);
        if (!saved)
            QTextStream(stderr) << "Cannot write " << picture << "\n";
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}

} // namespace kep
