#include "chart_pdf/pdf_mark_page.h"

#include "chart_pdf/pdf_objects.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <new>
#include <stdexcept>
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

// One mark of `style` centred on the origin, in page pixels.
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

double reachOf(const MarkStyle& style)
{
    return style.outerRadius() + 1;
}

bool sameStyle(const MarkStyle& a, const MarkStyle& b)
{
    return a.face == b.face && a.edge == b.edge && a.edgeWidth == b.edgeWidth && a.diameter == b.diameter;
}

// Fill and stroke opacity of `count` marks stacked, as the name of its graphics state.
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

// Compresses text handed over in pieces into one zlib stream, as a PDF's
// FlateDecode filter reads it, so that a year of marks never lies in memory
// as text.
class Deflater {
public:
    Deflater()
    {
        if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses and empties `pending`.
    void take(std::string& pending)
    {
        run(pending, Z_NO_FLUSH);
        pending.clear();
    }

    QByteArray finish(std::string& pending)
    {
        run(pending, Z_FINISH);
        pending.clear();
        return std::move(out_);
    }

private:
    void run(std::string_view text, int flush)
    {
        constexpr uInt chunk = 1 << 16;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream_.avail_in = uInt(text.size());
        int result = Z_OK;
        do {
            const qsizetype used = out_.size();
            out_.resize(used + chunk);
            stream_.next_out = reinterpret_cast<Bytef*>(out_.data() + used);
            stream_.avail_out = chunk;
            result = deflate(&stream_, flush);
            out_.resize(out_.size() - qsizetype(stream_.avail_out));
            if (result == Z_STREAM_ERROR)
                throw std::runtime_error("the PDF marks could not be compressed");
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }

    z_stream stream_{};
    QByteArray out_;
};

struct MarkContent {
    QByteArray stream;                     // the marks in page pixels, compressed
    std::vector<MarkStyle> styles;         // form /m<i> draws styles[i]
    std::map<Opacity, std::string> states; // graphics state names
};

// The marks of every run in drawing order. Marks of one run with the same
// stacked opacity are drawn together under one graphics state: they are of
// one colour, so their order among each other does not show.
MarkContent markContent(const std::vector<MarkRun>& runs, double pointsPerPixel, double pageHeight)
{
    MarkContent content;
    Deflater deflater;
    std::string text = "q\n";
    appendNumbers(text, {pointsPerPixel, 0, 0, -pointsPerPixel, 0, pageHeight}, 6);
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
                    deflater.take(text);
            }
        }
        text += "Q\n";
    }
    text += "Q\n";
    content.stream = deflater.finish(text);
    return content;
}

class PdfOutput {
public:
    explicit PdfOutput(std::string_view head) : bytes_(head.data(), qsizetype(head.size())) {}

    void object(int number, std::string_view text)
    {
        offsets_[number] = bytes_.size();
        bytes_.append(text.data(), qsizetype(text.size()));
    }

    void newObject(int number, const std::string& dictionary, const QByteArray& stream = {}, bool hasStream = false)
    {
        std::string text = std::to_string(number) + " 0 obj\n" + dictionary;
        if (hasStream) {
            text += "\nstream\n";
            object(number, text);
            bytes_ += stream;
            bytes_ += "\nendstream\nendobj\n";
        } else {
            text += "\nendobj\n";
            object(number, text);
        }
    }

    QByteArray finish(int size, int root, std::optional<int> info)
    {
        const qsizetype xref = bytes_.size();
        std::string table = "xref\n0 " + std::to_string(size) + "\n";
        for (int number = 0; number < size; ++number) {
            char entry[24];
            const auto found = offsets_.find(number);
            if (found == offsets_.end())
                std::snprintf(entry, sizeof entry, "%010d %05d f \n", 0, number == 0 ? 65535 : 0);
            else
                std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(found->second));
            table += entry;
        }
        table += "trailer\n<<\n/Size " + std::to_string(size) + "\n/Root " + std::to_string(root) + " 0 R\n";
        if (info)
            table += "/Info " + std::to_string(*info) + " 0 R\n";
        table += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        bytes_.append(table.data(), qsizetype(table.size()));
        return bytes_;
    }

private:
    QByteArray bytes_;
    std::map<int, qsizetype> offsets_;
};

std::string reference(int number)
{
    return std::to_string(number) + " 0 R";
}

} // namespace

std::optional<QByteArray> pageWithPlacedMarks(const QByteArray& twoPages, const std::vector<MarkRun>& runs,
                                              double pointsPerPixel)
{
    const auto objects = PdfObjects::read(std::string_view(twoPages.constData(), std::size_t(twoPages.size())));
    if (!objects)
        return std::nullopt;
    const auto pagesNumber = referenceOf(objects->object(objects->root()), "/Pages");
    const auto kids = pagesNumber ? referencesIn(objects->object(*pagesNumber), "/Kids") : std::nullopt;
    if (!kids || kids->size() != 2)
        return std::nullopt;
    const int below = (*kids)[0], above = (*kids)[1];
    const std::string_view belowPage = objects->object(below), abovePage = objects->object(above);
    const auto belowContents = referenceOf(belowPage, "/Contents"), aboveContents = referenceOf(abovePage, "/Contents");
    const auto belowResources = referenceOf(belowPage, "/Resources");
    const auto aboveResources = referenceOf(abovePage, "/Resources");
    const auto mediaBox = arrayOf(belowPage, "/MediaBox");
    if (!belowContents || !aboveContents || !belowResources || !aboveResources || !mediaBox)
        return std::nullopt;
    double box[4];
    {
        std::string_view numbers = mediaBox->substr(1, mediaBox->size() - 2);
        for (double& value : box) {
            while (!numbers.empty() && numbers.front() == ' ')
                numbers.remove_prefix(1);
            const auto [end, error] = std::from_chars(numbers.data(), numbers.data() + numbers.size(), value);
            if (error != std::errc{})
                return std::nullopt;
            numbers.remove_prefix(std::size_t(end - numbers.data()));
        }
    }

    const MarkContent content = markContent(runs, pointsPerPixel, box[3]);
    const int marksForm = objects->size();
    const int firstShape = marksForm + 1;
    const int pageContent = firstShape + int(content.styles.size());
    const int size = pageContent + 1;
    const std::string bbox(*mediaBox);

    PdfOutput out(objects->head());
    for (int number : objects->numbersInFileOrder()) {
        const std::string_view text = objects->object(number);
        const std::string head = std::to_string(number) + " 0 obj\n<<";
        if (number == *pagesNumber) {
            out.newObject(number, "<<\n/Type /Pages\n/Kids [" + reference(below) + "]\n/Count 1\n>>");
        } else if (number == below) {
            out.newObject(number, "<<\n/Type /Page\n/Parent " + reference(*pagesNumber) + "\n/Contents "
                                      + reference(pageContent) + "\n/Resources << /XObject << /Below "
                                      + reference(*belowContents) + " /Marks " + reference(marksForm) + " /Above "
                                      + reference(*aboveContents) + " >> >>\n/MediaBox " + bbox + "\n>>");
        } else if (number == above) {
            out.newObject(number, "null");
        } else if (number == *belowContents || number == *aboveContents) {
            // Each page's content becomes a form drawn by the one page left.
            if (text.substr(0, head.size()) != head)
                return std::nullopt;
            const int resources = number == *belowContents ? *belowResources : *aboveResources;
            out.object(number, head + "\n/Type /XObject\n/Subtype /Form\n/BBox " + bbox + "\n/Resources "
                                   + reference(resources) + std::string(text.substr(head.size())));
        } else {
            out.object(number, text);
        }
    }

    std::string resources = "<< /XObject <<";
    for (std::size_t i = 0; i < content.styles.size(); ++i)
        resources += " /m" + std::to_string(i) + " " + reference(firstShape + int(i));
    resources += " >> /ExtGState <<";
    for (const auto& [opacity, name] : content.states)
        resources += " " + name + " << /ca " + opacity.fill + " /CA " + opacity.stroke + " >>";
    resources += " >> >>";
    const QByteArray& marks = content.stream;
    out.newObject(marksForm,
                  "<<\n/Type /XObject\n/Subtype /Form\n/BBox " + bbox + "\n/Resources " + resources
                      + "\n/Filter /FlateDecode\n/Length " + std::to_string(marks.size()) + "\n>>",
                  marks, true);
    for (std::size_t i = 0; i < content.styles.size(); ++i) {
        const std::string shape = markShape(content.styles[i]);
        const double reach = reachOf(content.styles[i]);
        std::string shapeBox = "[";
        appendNumbers(shapeBox, {-reach, -reach, reach, reach});
        shapeBox.back() = ']';
        out.newObject(firstShape + int(i),
                      "<<\n/Type /XObject\n/Subtype /Form\n/BBox " + shapeBox + "\n/Length "
                          + std::to_string(shape.size()) + "\n>>",
                      QByteArray::fromStdString(shape), true);
    }
    const std::string page = "/Below Do\n/Marks Do\n/Above Do\n";
    out.newObject(pageContent, "<<\n/Length " + std::to_string(page.size()) + "\n>>", QByteArray::fromStdString(page),
                  true);
    return out.finish(size, objects->root(), objects->info());
}

} // namespace kep
