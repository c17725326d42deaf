// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_pdf/pdf_mark_page.h"

#include "quiet_qpdf.h"

#include "archive/failure.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <charconv>
#include <map>
#include <string>
#include <string_view>

namespace kep {

namespace {

// The four curves of a circle of radius 1 come within 0.03 % of it with this handle length.
constexpr double circleHandle = 0.5522847498;

// A number as PDF content writes it, locale-free, with `decimals` digits after the point at most.
void appendNumber(std::string& out, double value, int decimals)
{
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
    std::string_view text(digits, std::size_t(end - digits));
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0')
            text.remove_suffix(1);
        if (text.back() == '.')
            text.remove_suffix(1);
    }
    if (text == "-0")
        text = "0";
    out += text;
}

void appendNumbers(std::string& out, std::initializer_list<double> values, int decimals = 4)
{
    for (double value : values) {
        appendNumber(out, value, decimals);
        out += ' ';
    }
}

void appendColour(std::string& out, const QColor& colour, const char* operatorName)
{
    appendNumbers(out, {colour.redF(), colour.greenF(), colour.blueF()});
    out += operatorName;
    out += '\n';
}

// The content of one mark of `style` centred on the origin, in page pixels.
std::string markShape(const MarkStyle& style)
{
    std::string out;
    appendColour(out, style.face, "rg");
    if (style.edge) {
        appendColour(out, *style.edge, "RG");
        appendNumbers(out, {style.edgeWidth});
        out += "w\n";
    }
    const double r = style.diameter / 2;
    const double k = circleHandle * r;
    appendNumbers(out, {r, 0});
    out += "m\n";
    const double curves[4][6] = {{r, k, k, r, 0, r}, {-k, r, -r, k, -r, 0}, {-r, -k, -k, -r, 0, -r},
                                 {k, -r, r, -k, r, 0}};
    for (const auto& c : curves) {
        appendNumbers(out, {c[0], c[1], c[2], c[3], c[4], c[5]});
        out += "c\n";
    }
    out += style.edge ? "h B\n" : "h f\n";
    return out;
}

bool sameStyle(const MarkStyle& a, const MarkStyle& b)
{
    return a.face == b.face && a.edge == b.edge && a.edgeWidth == b.edgeWidth && a.diameter == b.diameter;
}

// Fill and stroke opacity of `count` marks stacked, as PDF numbers.
struct Opacity {
    std::string fill;
    std::string stroke;
    auto operator<=>(const Opacity&) const = default;
};

Opacity stackedOpacity(const MarkRun& run, int count)
{
    const auto stacked = [&](double alpha) {
        std::string text;
        appendNumber(text, combinedOpacity(run.opacity * alpha, count), 5);
        return text;
    };
    return {stacked(run.style.face.alphaF()), stacked(run.style.edge.value_or(run.style.face).alphaF())};
}

struct MarkContent {
    std::shared_ptr<Buffer> stream;        // the marks in page pixels, compressed
    std::vector<MarkStyle> styles;         // form /m<i> draws styles[i]
    std::map<Opacity, std::string> states; // graphics state names
};

// The marks of every run in drawing order. Marks of one run with the same
// stacked opacity are drawn together under one graphics state: they are of
// one colour, so their order among each other does not show. The text is
// compressed piece by piece, so that a year of marks never lies in memory as
// text.
MarkContent markContent(const std::vector<MarkRun>& runs, double pointsPerPixel, double pageTop)
{
    MarkContent content;
    Pl_Buffer compressed("marks");
    Pl_Flate deflate("marks", &compressed, Pl_Flate::a_deflate);
    std::string text;
    const auto pass = [&] {
        deflate.write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        text.clear();
    };
    text = "q\n";
    appendNumbers(text, {pointsPerPixel, 0, 0, -pointsPerPixel, 0, pageTop}, 6);
    text += "cm\n";
    for (const MarkRun& run : runs) {
        std::size_t style = 0;
        while (style < content.styles.size() && !sameStyle(content.styles[style], run.style))
            ++style;
        if (style == content.styles.size())
            content.styles.push_back(run.style);
        const std::string form = "/m" + std::to_string(style) + " Do Q\n";

        text += "q\n";
        if (run.clip) {
            appendNumbers(text, {run.clip->x(), run.clip->y(), run.clip->width(), run.clip->height()});
            text += "re W n\n";
        }
        std::map<Opacity, std::vector<std::uint32_t>> byOpacity;
        for (std::size_t i = 0; i < run.marks.size(); ++i)
            byOpacity[stackedOpacity(run, run.marks[i].count)].push_back(std::uint32_t(i));
        for (const auto& [opacity, marks] : byOpacity) {
            const auto [state, added] =
                content.states.try_emplace(opacity, "/g" + std::to_string(content.states.size()));
            text += state->second + " gs\n";
            for (std::uint32_t i : marks) {
                text += "q 1 0 0 1 ";
                appendNumbers(text, {run.marks[i].x, run.marks[i].y}, 1);
                text += "cm ";
                text += form;
                if (text.size() > 1 << 16)
                    pass();
            }
        }
        text += "Q\n";
    }
    text += "Q\n";
    pass();
    deflate.finish();
    content.stream = compressed.getBufferSharedPointer();
    return content;
}

QPDFObjectHandle name(const std::string& text)
{
    return QPDFObjectHandle::newName(text);
}

// A form XObject drawing `stream` within `bbox`.
QPDFObjectHandle formOf(QPDFObjectHandle stream, QPDFObjectHandle bbox, QPDFObjectHandle resources)
{
    QPDFObjectHandle dictionary = stream.getDict();
    dictionary.replaceKey("/Type", name("/XObject"));
    dictionary.replaceKey("/Subtype", name("/Form"));
    dictionary.replaceKey("/BBox", bbox);
    if (!resources.isNull())
        dictionary.replaceKey("/Resources", resources);
    return stream;
}

// Draws every mark of `content` on a page whose media box is `mediaBox`.
QPDFObjectHandle marksForm(QPDF& pdf, MarkContent& content, QPDFObjectHandle mediaBox)
{
    QPDFObjectHandle shapes = QPDFObjectHandle::newDictionary();
    for (std::size_t i = 0; i < content.styles.size(); ++i) {
        const double reach = content.styles[i].outerRadius() + 1;
        const QPDFObjectHandle shapeBox = QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(-reach, -reach, reach, reach));
        shapes.replaceKey("/m" + std::to_string(i),
                          formOf(pdf.newStream(markShape(content.styles[i])), shapeBox, QPDFObjectHandle::newNull()));
    }
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    for (const auto& [opacity, stateName] : content.states) {
        states.replaceKey(stateName, QPDFObjectHandle::newDictionary({{"/ca", QPDFObjectHandle::newReal(opacity.fill)},
                                                                      {"/CA", QPDFObjectHandle::newReal(opacity.stroke)}}));
    }
    QPDFObjectHandle marks = pdf.newStream();
    marks.replaceStreamData(content.stream, name("/FlateDecode"), QPDFObjectHandle::newNull());
    return formOf(marks, mediaBox, QPDFObjectHandle::newDictionary({{"/XObject", shapes}, {"/ExtGState", states}}));
}

QByteArray joinPages(const QByteArray& twoPages, const std::vector<MarkRun>& runs, double pointsPerPixel)
{
    QPDF pdf;
    quieten(pdf);
    pdf.processMemoryFile("chart pages", twoPages.constData(), std::size_t(twoPages.size()));

    QPDFPageDocumentHelper document(pdf);
    std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    if (pages.size() != 2)
        throw Failure("Qt's PDF writer gave " + std::to_string(pages.size()) + " pages where two were drawn");
    QPDFPageObjectHelper& below = pages[0];
    QPDFPageObjectHelper& above = pages[1];
    QPDFObjectHandle mediaBox = below.getAttribute("/MediaBox", false);
    if (!mediaBox.isRectangle())
        throw Failure("the first page Qt's PDF writer gave has no media box");

    MarkContent content = markContent(runs, pointsPerPixel, mediaBox.getArrayAsRectangle().ury);
    QPDFObjectHandle page = below.getObjectHandle().shallowCopy();
    page.removeKey("/Parent");
    page.replaceKey("/MediaBox", mediaBox.shallowCopy());
    page.replaceKey("/Contents", pdf.newStream(std::string("/Below Do\n/Marks Do\n/Above Do\n")));
    page.replaceKey("/Resources",
                    QPDFObjectHandle::newDictionary(
                        {{"/XObject", QPDFObjectHandle::newDictionary({{"/Below", below.getFormXObjectForPage()},
                                                                       {"/Marks", marksForm(pdf, content, mediaBox)},
                                                                       {"/Above", above.getFormXObjectForPage()}})}}));
    document.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    document.removePage(below);
    document.removePage(above);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setDeterministicID(true);
    writer.write();
    const std::shared_ptr<Buffer> joined = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(joined->getBuffer()), qsizetype(joined->getSize()));
}

} // namespace

QByteArray pageWithPlacedMarks(const QByteArray& twoPages, const std::vector<MarkRun>& runs, double pointsPerPixel)
{
    return qpdfStep("read Qt's PDF pages back", [&] { return joinPages(twoPages, runs, pointsPerPixel); });
}

} // namespace kep
