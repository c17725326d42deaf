// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_pdf/pdf_page_join.h"

#include "quiet_qpdf.h"

#include "archive/failure.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <string>

namespace kep {

namespace {

std::string number(double value)
{
    return QByteArray::number(value, 'f', 3).toStdString();
}

QByteArray joined(const std::vector<QByteArray>& pages, const std::vector<QPointF>& places, QSizeF size, double scale)
{
    QPDF out;
    quieten(out);
    out.emptyPDF();
    // The pages' own files stay open until the joined one is written: qpdf copies from them then.
    std::vector<std::unique_ptr<QPDF>> sources;
    QPDFObjectHandle forms = QPDFObjectHandle::newDictionary();
    std::string content;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto source = std::make_unique<QPDF>();
        quieten(*source);
        source->processMemoryFile("chart page", pages[i].constData(), std::size_t(pages[i].size()));
        std::vector<QPDFPageObjectHelper> its = QPDFPageDocumentHelper(*source).getAllPages();
        if (its.size() != 1)
            throw Failure("a chart page to join holds " + std::to_string(its.size()) + " pages");
        const std::string name = "/Chart" + std::to_string(i);
        forms.replaceKey(name, out.copyForeignObject(its[0].getFormXObjectForPage()));
        const std::string s = scale == 1 ? std::string("1") : number(scale);
        content += "q " + s + " 0 0 " + s + ' ' + number(places.at(i).x()) + ' ' + number(places.at(i).y()) + " cm "
                   + name + " Do Q\n";
        sources.push_back(std::move(source));
    }
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary(
        {{"/Type", QPDFObjectHandle::newName("/Page")},
         {"/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, size.width(), size.height()))},
         {"/Contents", out.newStream(content)},
         {"/Resources", QPDFObjectHandle::newDictionary({{"/XObject", forms}})}});
    QPDFPageDocumentHelper(out).addPage(QPDFPageObjectHelper(out.makeIndirectObject(page)), false);

    QPDFWriter writer(out);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    writer.setDeterministicID(true);
    writer.write();
    const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize()));
}

} // namespace

QByteArray pagesOnOnePage(const std::vector<QByteArray>& pages, const std::vector<QPointF>& places, QSizeF size,
                          double scale)
{
    return qpdfStep("join the chart pages", [&] { return joined(pages, places, size, scale); });
}

} // namespace kep
