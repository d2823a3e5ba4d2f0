#include "core/pdf/pdf_objects.h"

#include <new>

#include <zlib.h>

#include "core/pdf/pdf_strings.h"

namespace corvane::pdf {

namespace {

constexpr std::size_t kOutputChunk = 256 * 1024;
constexpr std::size_t kPackedObjects = 200;      // objects in one object stream
constexpr std::size_t kPackedBytes = 256 * 1024; // or this many bytes of them
// Fast Flate: the page contents and structure repeat themselves so much that
// the best level saves a few percent for several times the time.
constexpr int kLevel = 1;

} // namespace

void deflateInto(std::string_view data, int level, std::string& out) {
    // One compressor for the whole run: setting one up takes a quarter of a
    // megabyte, which would be fresh memory for every stream of every page.
    struct Compressor {
        z_stream z{};
        int level = -1;
        bool ready = false;
        ~Compressor() {
            if (ready)
                deflateEnd(&z);
        }
    };
    static thread_local Compressor c;
    if (!c.ready || c.level != level) {
        if (c.ready)
            deflateEnd(&c.z);
        c.z = z_stream{};
        c.ready = deflateInit(&c.z, level) == Z_OK;
        if (!c.ready)
            throw std::bad_alloc();
        c.level = level;
    } else {
        deflateReset(&c.z);
    }
    out.resize(deflateBound(&c.z, static_cast<uLong>(data.size())));
    c.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    c.z.avail_in = static_cast<uInt>(data.size());
    c.z.next_out = reinterpret_cast<Bytef*>(out.data());
    c.z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&c.z, Z_FINISH);
    out.resize(status == Z_STREAM_END ? c.z.total_out : 0);
}

PdfObjects::PdfObjects(Sink sink) : sink_(std::move(sink)) {
    out_.reserve(kOutputChunk + 64 * 1024);
    // The binary comment tells transfer programs the file is not text.
    write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

uint32_t PdfObjects::reserve() {
    entries_.emplace_back();
    return static_cast<uint32_t>(entries_.size() - 1);
}

PdfObjects::Entry& PdfObjects::entry(uint32_t number) {
    return entries_[number];
}

void PdfObjects::write(std::string_view bytes) {
    out_.append(bytes);
    if (out_.size() >= kOutputChunk)
        flushOutput();
}

void PdfObjects::flushOutput() {
    if (!failed_ && !out_.empty() && !sink_(out_))
        failed_ = true;
    written_ += out_.size();
    out_.clear();
}

void PdfObjects::object(uint32_t number, std::string_view body) {
    Entry& e = entry(number);
    e.kind = Kind::Plain;
    e.offset = written_ + out_.size();
    write(std::to_string(number));
    write(" 0 obj\n");
    write(body);
    write("\nendobj\n");
}

void PdfObjects::stream(uint32_t number, std::string_view entries, std::string_view data) {
    deflateInto(data, kLevel, compressed_);
    const std::string& packed = compressed_;
    Entry& e = entry(number);
    e.kind = Kind::Plain;
    e.offset = written_ + out_.size();
    write(std::to_string(number));
    write(" 0 obj\n<< /Length ");
    write(std::to_string(packed.size()));
    write(" /Filter /FlateDecode");
    if (!entries.empty()) {
        write(" ");
        write(entries);
    }
    write(" >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

void PdfObjects::packed(uint32_t number, std::string_view body) {
    Entry& e = entry(number);
    e.kind = Kind::Packed;
    e.index = static_cast<uint32_t>(packedNumbers_.size());
    packedNumbers_.push_back(number);
    appendInt(packedHead_, number);
    packedHead_ += ' ';
    appendInt(packedHead_, packedBodies_.size());
    packedHead_ += ' ';
    packedBodies_.append(body);
    packedBodies_ += '\n';
    if (packedNumbers_.size() >= kPackedObjects || packedBodies_.size() >= kPackedBytes)
        writePacked();
}

void PdfObjects::writePacked() {
    if (packedNumbers_.empty())
        return;
    const uint32_t number = reserve();
    for (uint32_t packed : packedNumbers_)
        entry(packed).offset = number;
    packedHead_ += '\n';
    const std::string entries = "/Type /ObjStm /N " + std::to_string(packedNumbers_.size()) +
                                " /First " + std::to_string(packedHead_.size());
    packedHead_ += packedBodies_;
    stream(number, entries, packedHead_);
    packedHead_.clear();
    packedBodies_.clear();
    packedNumbers_.clear();
}

bool PdfObjects::finish(uint32_t root, uint32_t info, std::string_view id) {
    writePacked();
    // The cross-reference stream: a type byte, a four-byte field (offset or
    // object stream) and a two-byte one (index) per object.
    const uint32_t self = reserve();
    Entry& own = entry(self);
    own.kind = Kind::Plain;
    own.offset = written_ + out_.size();
    std::string table;
    table.reserve(entries_.size() * 7);
    auto put = [&table](uint64_t value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            table.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        const Entry& e = entries_[n];
        switch (e.kind) {
        case Kind::Free:
            put(0, 1);
            put(0, 4);
            put(n == 0 ? 0xFFFF : 0, 2);
            break;
        case Kind::Plain:
            put(1, 1);
            put(e.offset, 4);
            put(0, 2);
            break;
        case Kind::Packed:
            put(2, 1);
            put(e.offset, 4);
            put(e.index, 2);
            break;
        }
    }
    const uint64_t xref = own.offset;
    std::string entries = "/Type /XRef /Size " + std::to_string(entries_.size()) +
                          " /W [1 4 2] /Root " + std::to_string(root) + " 0 R /Info " +
                          std::to_string(info) + " 0 R /ID [<" + std::string(id) + "> <" +
                          std::string(id) + ">]";
    stream(self, entries, table);
    write("startxref\n");
    write(std::to_string(xref));
    write("\n%%EOF\n");
    flushOutput();
    return !failed_;
}

} // namespace corvane::pdf
