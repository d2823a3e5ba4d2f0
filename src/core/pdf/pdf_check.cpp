#include "core/pdf/pdf_check.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/io/regular_file.h"

namespace corvane {

namespace {

// How far from the end "%%EOF" may stand, and how much of the end is searched
// for "startxref" and the trailer dictionary before it.
constexpr std::uint64_t kEofWindow = 1024;
constexpr std::uint64_t kTrailerWindow = 8192;
constexpr std::size_t kXrefProbe = 512;

bool isPdfSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

std::string_view skipSpace(std::string_view text) {
    while (!text.empty() && isPdfSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// Takes a run of digits off the front of text; false when there is none.
bool takeNumber(std::string_view& text, unsigned long long& value) {
    std::size_t digits = 0;
    value = 0;
    while (digits < text.size() && digits < 19 &&
           std::isdigit(static_cast<unsigned char>(text[digits]))) {
        value = value * 10 + static_cast<unsigned>(text[digits] - '0');
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

// "N G obj" with a dictionary of /Type /XRef: a cross-reference stream.
bool isXrefStream(std::string_view text) {
    unsigned long long number = 0;
    if (!takeNumber(text, number))
        return false;
    text = skipSpace(text);
    if (!takeNumber(text, number))
        return false;
    text = skipSpace(text);
    if (!text.starts_with("obj"))
        return false;
    std::size_t type = text.find("/Type");
    return type != std::string_view::npos && skipSpace(text.substr(type + 5)).starts_with("/XRef");
}

PdfFileCheck incomplete(std::string problem) {
    return {false, std::move(problem)};
}

} // namespace

PdfFileCheck checkPdfFile(const std::string& path) {
    // Non-blocking: a FIFO put where the PDF belongs must not hang us.
    RegularFileReader file;
    if (!file.open(path)) {
        if (file.error() == FileReadError::NotRegular)
            return incomplete("it is not a regular file");
        return incomplete("it cannot be read (" + file.reason() + ")");
    }
    if (file.size() == 0)
        return incomplete("it is empty");
    const std::uint64_t size = file.size();

    std::string head;
    if (!file.readAt(0, 5, head))
        return incomplete("it cannot be read (" + file.reason() + ")");
    if (head != "%PDF-")
        return incomplete("it does not start with %PDF-");

    const std::uint64_t tailStart = size > kTrailerWindow ? size - kTrailerWindow : 0;
    std::string tailBytes;
    if (!file.readAt(tailStart, static_cast<std::size_t>(size - tailStart), tailBytes))
        return incomplete("it cannot be read (" + file.reason() + ")");
    const std::string_view tail = tailBytes;
    const std::size_t eofFrom =
        tail.size() > static_cast<std::size_t>(kEofWindow) ? tail.size() - kEofWindow : 0;
    if (tail.find("%%EOF", eofFrom) == std::string_view::npos)
        return incomplete("it does not end with %%EOF (it was cut short)");

    const std::size_t startxref = tail.rfind("startxref");
    if (startxref == std::string_view::npos)
        return incomplete("its trailer cannot be found (no startxref)");
    std::string_view pointer = skipSpace(tail.substr(startxref + 9));
    unsigned long long offset = 0;
    if (!takeNumber(pointer, offset) || offset >= static_cast<unsigned long long>(size))
        return incomplete("its trailer cannot be found (startxref points nowhere)");

    std::string probeBytes;
    if (!file.readAt(offset, kXrefProbe, probeBytes))
        return incomplete("it cannot be read (" + file.reason() + ")");
    const std::string_view probe = skipSpace(probeBytes);
    if (probe.starts_with("xref")) {
        // A cross-reference table: its trailer dictionary stands between the
        // table and "startxref".
        const std::size_t trailer = tail.rfind("trailer", startxref);
        if (trailer == std::string_view::npos ||
            !skipSpace(tail.substr(trailer + 7)).starts_with("<<"))
            return incomplete("its trailer dictionary cannot be found");
        return {true, {}};
    }
    if (isXrefStream(probe))
        return {true, {}};
    return incomplete("its trailer cannot be found (startxref points at no cross-reference)");
}

} // namespace corvane
