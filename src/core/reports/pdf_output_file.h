#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/io/atomic_file.h"
#include "core/pdf/pdf_sink.h"

namespace corvane {

// The PDF of one run on its way to its place: a PDF maker writes the
// temporary file beside the target (made by createOwnedTemporary, so that
// the leftover of a killed run is recognised and removed by the next one),
// by its name or through sink(), and only a complete PDF replaces the target. Until then the
// previous PDF stays as it was; a temporary file that is not accepted is removed.
class PdfOutputFile {
  public:
    explicit PdfOutputFile(std::string target);
    ~PdfOutputFile(); // removes the temporary file unless accepted
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

    // Creates the empty temporary file; false with error() when the target
    // cannot be replaced (a folder, not writable, …).
    bool create();
    const std::string& tempPath() const { return tempPath_; }
    // The temporary file for a maker that gives the bytes itself: written
    // from its start, finished (durable and closed) before accept().
    PdfSink& sink() { return sink_; }
    // Whether the maker put anything into the temporary file.
    bool written() const;

    // Checks the temporary file and renames it over the target, keeping the
    // mode of the file it replaces. false with error() when the file is not a
    // complete PDF (incomplete() then holds the check's finding) or cannot be
    // moved.
    bool accept();

    void discard();
    bool incomplete() const { return incomplete_; }
    const std::string& error() const { return error_; }

  private:
    class TemporarySink : public PdfSink {
      public:
        explicit TemporarySink(PdfOutputFile& file) : file_(file) {}
        bool write(std::string_view bytes) override;
        bool finish() override;
        const std::string& errorString() const override;
        void close() { writer_.reset(); }

      private:
        TemporaryWriter& writer();
        PdfOutputFile& file_;
        std::optional<TemporaryWriter> writer_; // its messages name the report asked for
    };

    std::string target_;   // as given
    std::string replaced_; // the file to replace: the target, or what its link names
    std::string tempPath_;
    TemporaryHold hold_; // keeps the temporary ours until it is renamed or removed
    TemporarySink sink_{*this};
    bool incomplete_ = false;
    std::string error_;
};

} // namespace corvane
