#pragma once
// The objects of a PDF file as Qt's PDF writer lays it out: numbered objects
// one after another, then one classic cross-reference table and the trailer.
// Enough to rework the page tree of a chart this program has just written;
// not a reader for PDF files from elsewhere.

#include <QByteArray>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace kep {

class PdfObjects {
public:
    // Nothing when `pdf` is not laid out as described.
    static std::optional<PdfObjects> read(std::string_view pdf);

    // The bytes before the first object: the header lines.
    std::string_view head() const { return head_; }
    // Object numbers in the order their objects appear in the file.
    const std::vector<int>& numbersInFileOrder() const { return order_; }
    // The bytes of object `number`, from "number 0 obj" up to the next object.
    std::string_view object(int number) const;
    int size() const { return size_; }  // the trailer's /Size: one more than the largest number
    int root() const { return root_; }
    std::optional<int> info() const { return info_; }

private:
    std::string_view head_;
    std::map<int, std::string_view> objects_;
    std::vector<int> order_;
    int size_ = 0;
    int root_ = 0;
    std::optional<int> info_;
};

// The object number N of "`key` N 0 R" in a dictionary's text; nothing when
// the key is missing or holds no reference.
std::optional<int> referenceOf(std::string_view dictionary, std::string_view key);

// The numbers N of every "N 0 R" in the array that follows `key`.
std::optional<std::vector<int>> referencesIn(std::string_view dictionary, std::string_view key);

// The text of the array that follows `key`, brackets included ("[0 0 10 10]").
std::optional<std::string_view> arrayOf(std::string_view dictionary, std::string_view key);

} // namespace kep
