// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// qpdf set up to read Qt's own PDF pages without a word, and what it throws
// turned into a Failure.

#include "archive/failure.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFLogger.hh>

#include <exception>
#include <memory>
#include <new>
#include <string>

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

// Returns what `step`, work done with qpdf, returns. What qpdf throws becomes
// a Failure "qpdf could not `what`: " and its reason; a Failure of the step's
// own and running out of memory pass as they are.
template <typename Step>
auto qpdfStep(const char* what, Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const Failure&) {
        throw;
    } catch (const std::exception& qpdfError) {
        throw Failure(std::string("qpdf could not ") + what + ": " + qpdfError.what());
    }
}

} // namespace kep
