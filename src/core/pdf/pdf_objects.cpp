#include "core/pdf/pdf_objects.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <system_error>
#include <utility>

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

bool deflateInto(std::string_view data, int level, std::string& out) {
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
    return status == Z_STREAM_END;
}

PdfObjects::PdfObjects(Sink sink) : sink_(std::move(sink)) {
    out_.reserve(kOutputChunk + 64 * 1024);
    // The binary comment tells transfer programs the file is not text.
    write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    try {
        writer_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: everything is written as it comes.
    }
}

PdfObjects::~PdfObjects() {
    stop();
}

void PdfObjects::stop() {
    {
        std::lock_guard lock(mutex_);
        jobs_.clear();
        closing_ = true;
    }
    work_.notify_all();
    room_.notify_all();
    if (writer_.joinable())
        writer_.join();
    failed_ = true;
}

uint32_t PdfObjects::reserve() {
    entries_.emplace_back();
    return static_cast<uint32_t>(entries_.size() - 1);
}

void PdfObjects::submit(Job job) {
    if (!writer_.joinable()) {
        if (!closing_)
            writeJob(job);
        return;
    }
    std::unique_lock lock(mutex_);
    constexpr std::size_t kWaiting = 16; // objects handed over, not yet written
    room_.wait(lock, [this] { return jobs_.size() < kWaiting || closing_; });
    if (closing_)
        return;
    jobs_.push_back(std::move(job));
    lock.unlock();
    work_.notify_one();
}

void PdfObjects::run() {
    for (;;) {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [this] { return !jobs_.empty() || closing_; });
        if (jobs_.empty())
            return; // closing, and everything handed over is written
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        room_.notify_one();
        if (failed_)
            continue;
        try {
            writeJob(job);
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
            failed_ = true;
        }
    }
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

void PdfObjects::writeJob(const Job& job) {
    // A stream zlib cannot compress fails the file: it is never written in part.
    if (job.compressed && !deflateInto(job.data, kLevel, compressed_)) {
        failed_ = true;
        return;
    }
    if (offsets_.size() <= job.number)
        offsets_.resize(job.number + 1024, 0);
    offsets_[job.number] = written_ + out_.size();
    char number[16];
    const auto end = std::to_chars(number, number + sizeof number, job.number).ptr;
    write(std::string_view(number, static_cast<std::size_t>(end - number)));
    if (!job.compressed) {
        write(" 0 obj\n");
        write(job.data);
        write("\nendobj\n");
        return;
    }
    write(" 0 obj\n<< /Length ");
    write(std::to_string(compressed_.size()));
    write(" /Filter /FlateDecode");
    if (!job.entries.empty()) {
        write(" ");
        write(job.entries);
    }
    write(" >>\nstream\n");
    write(compressed_);
    write("\nendstream\nendobj\n");
}

void PdfObjects::object(uint32_t number, std::string body) {
    entries_[number].kind = Kind::Plain;
    submit({number, false, {}, std::move(body)});
}

void PdfObjects::stream(uint32_t number, std::string entries, std::string data) {
    entries_[number].kind = Kind::Plain;
    submit({number, true, std::move(entries), std::move(data)});
}

void PdfObjects::packed(uint32_t number, std::string_view body) {
    Entry& e = entries_[number];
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
        entries_[packed].stream = number;
    packedHead_ += '\n';
    std::string entries = "/Type /ObjStm /N " + std::to_string(packedNumbers_.size()) + " /First " +
                          std::to_string(packedHead_.size());
    packedHead_ += packedBodies_;
    std::string data;
    data.swap(packedHead_);
    stream(number, std::move(entries), std::move(data));
    packedBodies_.clear();
    packedNumbers_.clear();
}

bool PdfObjects::finish(uint32_t root, uint32_t info, std::string_view id) {
    writePacked();
    // Everything handed over is written before the table that says where.
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    work_.notify_all();
    if (writer_.joinable())
        writer_.join();
    if (failed_)
        return false;
    // The cross-reference stream: a type byte, an offset or object-stream
    // field and an index field per object. The fields are four and two bytes
    // wide, as readers expect, and wider only when a value needs it (a file
    // past 4 GiB): a value cut to fit would point into the wrong place.
    const uint32_t self = reserve();
    entries_[self].kind = Kind::Plain;
    offsets_.resize(std::max<std::size_t>(offsets_.size(), entries_.size()), 0);
    offsets_[self] = written_ + out_.size();
    uint64_t largestPlace = 0;
    uint64_t largestIndex = 0xFFFF; // the free list's head
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        const Entry& e = entries_[n];
        if (e.kind == Kind::Plain)
            largestPlace = std::max<uint64_t>(largestPlace, offsets_[n]);
        else if (e.kind == Kind::Packed) {
            largestPlace = std::max<uint64_t>(largestPlace, e.stream);
            largestIndex = std::max<uint64_t>(largestIndex, e.index);
        }
    }
    const int placeBytes = crossReferenceWidth(largestPlace, 4);
    const int indexBytes = crossReferenceWidth(largestIndex, 2);
    std::string table;
    table.reserve(entries_.size() * static_cast<std::size_t>(1 + placeBytes + indexBytes));
    auto put = [&table](uint64_t value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            table.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        const Entry& e = entries_[n];
        switch (e.kind) {
        case Kind::Free:
            put(0, 1);
            put(0, placeBytes);
            put(n == 0 ? 0xFFFF : 0, indexBytes);
            break;
        case Kind::Plain:
            put(1, 1);
            put(offsets_[n], placeBytes);
            put(0, indexBytes);
            break;
        case Kind::Packed:
            put(2, 1);
            put(e.stream, placeBytes);
            put(e.index, indexBytes);
            break;
        }
    }
    const uint64_t xref = offsets_[self];
    std::string entries = "/Type /XRef /Size " + std::to_string(entries_.size()) + " /W [1 " +
                          std::to_string(placeBytes) + " " + std::to_string(indexBytes) +
                          "] /Root " + reference(root) + " /Info " + reference(info) + " /ID [<" +
                          std::string(id) + "> <" + std::string(id) + ">]";
    writeJob({self, true, std::move(entries), std::move(table)});
    write("startxref\n");
    write(std::to_string(xref));
    write("\n%%EOF\n");
    flushOutput();
    return !failed_;
}

int crossReferenceWidth(uint64_t largest, int least) {
    int bytes = 1;
    while (bytes < 8 && (largest >> (8 * bytes)) != 0)
        ++bytes;
    return std::max(bytes, least);
}

} // namespace corvane::pdf
