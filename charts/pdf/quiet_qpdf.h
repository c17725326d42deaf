// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// qpdf set up to read Qt's own PDF pages without a word.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFLogger.hh>

#include <memory>

namespace kep {

// Whatever qpdf has to say ends as an exception or not at all: the charts
// never print. A damaged file is refused, not mended: the chart writer then
// draws its page another way.
inline void quieten(QPDF& pdf)
{
    const std::shared_ptr<QPDFLogger> quiet = QPDFLogger::create();
    quiet->setInfo(quiet->discard());
    quiet->setWarn(quiet->discard());
    quiet->setError(quiet->discard());
    pdf.setLogger(quiet);
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
}

} // namespace kep
