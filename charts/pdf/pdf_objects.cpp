#include "chart_pdf/pdf_objects.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kep {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

void skipSpaces(std::string_view& text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
}

// A non-negative whole number at the start of `text`, after blanks; consumed.
std::optional<long long> takeNumber(std::string_view& text)
{
    skipSpaces(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || value < 0)
        return std::nullopt;
    text.remove_prefix(std::size_t(end - text.data()));
    return value;
}

bool takeWord(std::string_view& text, std::string_view word)
{
    skipSpaces(text);
    if (text.substr(0, word.size()) != word)
        return false;
    text.remove_prefix(word.size());
    return true;
}

// The text after `key` when `key` is followed by a delimiter, not a longer name.
std::optional<std::string_view> after(std::string_view dictionary, std::string_view key)
{
    for (std::size_t at = dictionary.find(key); at != std::string_view::npos; at = dictionary.find(key, at + 1)) {
        std::string_view rest = dictionary.substr(at + key.size());
        if (rest.empty() || !std::isalnum(static_cast<unsigned char>(rest.front())))
            return rest;
    }
    return std::nullopt;
}

} // namespace

std::optional<PdfObjects> PdfObjects::read(std::string_view pdf)
{
    const std::size_t startxref = pdf.rfind("startxref");
    if (startxref == std::string_view::npos)
        return std::nullopt;
    std::string_view tail = pdf.substr(startxref + 9);
    const auto xrefAt = takeNumber(tail);
    if (!xrefAt || std::size_t(*xrefAt) >= pdf.size())
        return std::nullopt;

    std::string_view table = pdf.substr(std::size_t(*xrefAt));
    const auto first = (takeWord(table, "xref") ? takeNumber(table) : std::nullopt);
    const auto count = first ? takeNumber(table) : std::nullopt;
    if (!count || *first != 0 || *count < 1 || std::size_t(*count) > pdf.size() / 20)
        return std::nullopt;

    PdfObjects objects;
    std::vector<std::pair<std::size_t, int>> offsets;  // offset, number
    for (long long number = 0; number < *count; ++number) {
        const auto offset = takeNumber(table);
        const auto generation = offset ? takeNumber(table) : std::nullopt;
        skipSpaces(table);
        if (!generation || table.empty())
            return std::nullopt;
        const char kind = table.front();
        table.remove_prefix(1);
        if (kind == 'n') {
            if (*offset == 0 || std::size_t(*offset) >= std::size_t(*xrefAt) || *generation != 0)
                return std::nullopt;
            offsets.emplace_back(std::size_t(*offset), int(number));
        } else if (kind != 'f') {
            return std::nullopt;
        }
    }
    if (offsets.empty() || !takeWord(table, "trailer"))
        return std::nullopt;
    const std::string_view trailer = table.substr(0, table.find(">>"));
    const auto size = after(trailer, "/Size");
    std::string_view sizeText = size.value_or(std::string_view());
    const auto sizeValue = takeNumber(sizeText);
    const auto root = referenceOf(trailer, "/Root");
    if (!sizeValue || *sizeValue != *count || !root)
        return std::nullopt;
    objects.size_ = int(*sizeValue);
    objects.root_ = *root;
    objects.info_ = referenceOf(trailer, "/Info");

    std::sort(offsets.begin(), offsets.end());
    objects.head_ = pdf.substr(0, offsets.front().first);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1].first : std::size_t(*xrefAt);
        const std::string_view text = pdf.substr(offsets[i].first, end - offsets[i].first);
        std::string_view check = text;
        const auto number = takeNumber(check);
        if (!number || *number != offsets[i].second || !takeNumber(check) || !takeWord(check, "obj"))
            return std::nullopt;
        objects.objects_.emplace(offsets[i].second, text);
        objects.order_.push_back(offsets[i].second);
    }
    return objects;
}

std::string_view PdfObjects::object(int number) const
{
    const auto found = objects_.find(number);
    return found == objects_.end() ? std::string_view() : found->second;
}

std::optional<int> referenceOf(std::string_view dictionary, std::string_view key)
{
    auto rest = after(dictionary, key);
    if (!rest)
        return std::nullopt;
    const auto number = takeNumber(*rest);
    const auto generation = number ? takeNumber(*rest) : std::nullopt;
    if (!generation || *generation != 0 || !takeWord(*rest, "R") || *number > 1 << 30)
        return std::nullopt;
    return int(*number);
}

std::optional<std::vector<int>> referencesIn(std::string_view dictionary, std::string_view key)
{
    const auto array = arrayOf(dictionary, key);
    if (!array)
        return std::nullopt;
    std::string_view rest = array->substr(1, array->size() - 2);
    std::vector<int> numbers;
    for (skipSpaces(rest); !rest.empty(); skipSpaces(rest)) {
        const auto number = takeNumber(rest);
        const auto generation = number ? takeNumber(rest) : std::nullopt;
        if (!generation || *generation != 0 || !takeWord(rest, "R") || *number > 1 << 30)
            return std::nullopt;
        numbers.push_back(int(*number));
    }
    return numbers;
}

std::optional<std::string_view> arrayOf(std::string_view dictionary, std::string_view key)
{
    auto rest = after(dictionary, key);
    if (!rest)
        return std::nullopt;
    skipSpaces(*rest);
    const std::size_t close = rest->find(']');
    if (rest->empty() || rest->front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    return rest->substr(0, close + 1);
}

} // namespace kep
