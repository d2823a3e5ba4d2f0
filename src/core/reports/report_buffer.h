#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// The growable text buffer of the ICS-309 document. It grows geometrically so
// that a large report is copied a logarithmic number of times.
class ReportBuffer {
  public:
    explicit ReportBuffer(std::size_t initialCapacity = 500);

    void append(std::string_view bytes);
    // printf-style; the template is cut to its first 790 characters.
    [[gnu::format(printf, 2, 3)]] void appendFormatted(const char* format, ...);
    // Appends text with & < > written as &amp; &lt; &gt;.
    void appendEscaped(std::string_view text);

    std::string takeText() const { return text_; }
    // Hands the text over without a copy; the buffer is empty afterwards.
    std::string release() { return std::move(text_); }
    void reserve(std::size_t bytes) { text_.reserve(bytes); }
    const std::string& text() const { return text_; }
    std::size_t length() const { return text_.size(); }

  private:
    std::string text_;
};

} // namespace corvane
