#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Where a PDF's bytes go as the writer makes them: a file on its way to its
// place, whose owner puts it there or throws it away.
class PdfSink {
  public:
    virtual ~PdfSink() = default;
    virtual bool write(std::string_view bytes) = 0;
    // Every byte written and durable; false when not.
    virtual bool finish() = 0;
    // Why write or finish failed ("path: reason"); empty while nothing has.
    virtual const std::string& errorString() const = 0;
};

} // namespace corvane
