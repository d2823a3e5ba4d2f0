#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace corvane::pdf {

// A PDF file's objects, written in order as they are made: the header,
// numbered objects (plain, compressed streams, or packed many to a
// compressed object stream), and at the end a cross-reference stream and the
// trailer. Object numbers are reserved first and written later, so that
// objects can name each other in any order.
//
// Compressing and writing happen on a thread of their own, in the order the
// objects were handed over, while the caller goes on drawing; at most a few
// pages wait between the two.
class PdfObjects {
  public:
    // sink takes the file's bytes in order (on the writing thread); when it
    // fails, nothing more is written and failed() holds.
    using Sink = std::function<bool(std::string_view)>;
    explicit PdfObjects(Sink sink);
    ~PdfObjects();
    PdfObjects(const PdfObjects&) = delete;
    PdfObjects& operator=(const PdfObjects&) = delete;

    uint32_t reserve();

    // "n 0 obj body endobj".
    void object(uint32_t number, std::string body);
    // A stream compressed with Flate; entries: more of its dictionary.
    void stream(uint32_t number, std::string entries, std::string data);
    // A dictionary or array kept in an object stream with others.
    void packed(uint32_t number, std::string_view body);

    // The object streams still open, the cross-reference stream, the
    // trailer naming root and info, and the end of the file.
    bool finish(uint32_t root, uint32_t info, std::string_view id);
    // Stops writing: what waits is dropped, and the sink is not called again.
    void stop();
    bool failed() const { return failed_.load(); }
    bool outOfMemory() const { return outOfMemory_.load(); }

  private:
    enum class Kind : uint8_t { Free, Plain, Packed };
    struct Entry {
        Kind kind = Kind::Free;
        uint32_t stream = 0; // Packed: its object stream
        uint32_t index = 0;  // Packed: its place in the stream
    };
    struct Job {
        uint32_t number = 0;
        bool compressed = false;
        std::string entries; // of a stream's dictionary
        std::string data;
    };
    void submit(Job job);
    void writePacked();
    // The writing side (the thread, or the caller once it has ended).
    void run();
    void writeJob(const Job& job);
    void write(std::string_view bytes);
    void flushOutput();

    Sink sink_;
    std::vector<Entry> entries_{Entry{}}; // object 0 is the free list's head
    std::string packedHead_, packedBodies_;
    std::vector<uint32_t> packedNumbers_;

    // Owned by the writing side.
    std::vector<uint64_t> offsets_; // of plain objects, by number
    std::string out_;
    uint64_t written_ = 0; // bytes handed to the sink
    std::string compressed_;

    std::atomic<bool> failed_{false};
    std::atomic<bool> outOfMemory_{false};
    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::deque<Job> jobs_;
    bool closing_ = false;
    std::thread writer_;
};

// The bytes a cross-reference field needs for values up to largest, and at
// least least.
int crossReferenceWidth(uint64_t largest, int least);

// zlib's Flate of data into out (replaced); false when zlib fails.
bool deflateInto(std::string_view data, int level, std::string& out);

} // namespace corvane::pdf
