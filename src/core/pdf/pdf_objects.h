#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::pdf {

// A PDF file's objects, written in order as they are made: the header,
// numbered objects (plain, compressed streams, or packed many to a
// compressed object stream), and at the end a cross-reference stream and the
// trailer. Object numbers are reserved first and written later, so that
// objects can name each other in any order.
class PdfObjects {
  public:
    // sink takes the file's bytes in order; when it fails, nothing more is
    // written and failed() holds.
    using Sink = std::function<bool(std::string_view)>;
    explicit PdfObjects(Sink sink);

    uint32_t reserve();

    // "n 0 obj body endobj".
    void object(uint32_t number, std::string_view body);
    // A stream compressed with Flate; entries: more of its dictionary.
    void stream(uint32_t number, std::string_view entries, std::string_view data);
    // A dictionary or array kept in an object stream with others.
    void packed(uint32_t number, std::string_view body);

    // The object streams still open, the cross-reference stream, the
    // trailer naming root and info, and the end of the file.
    bool finish(uint32_t root, uint32_t info, std::string_view id);
    bool failed() const { return failed_; }

  private:
    enum class Kind : uint8_t { Free, Plain, Packed };
    struct Entry {
        Kind kind = Kind::Free;
        uint64_t offset = 0; // Plain: in the file; Packed: its object stream's number
        uint32_t index = 0;  // Packed: its place in the stream
    };
    void write(std::string_view bytes);
    void flushOutput();
    void writePacked();
    Entry& entry(uint32_t number);

    Sink sink_;
    std::string out_;
    uint64_t written_ = 0; // bytes handed to the sink
    bool failed_ = false;
    std::vector<Entry> entries_{Entry{}}; // object 0 is the free list's head
    std::string packedHead_, packedBodies_;
    std::vector<uint32_t> packedNumbers_;
    std::string compressed_; // kept between streams: no fresh pages for each
};

// zlib's Flate of data into out (replaced).
void deflateInto(std::string_view data, int level, std::string& out);

} // namespace corvane::pdf
