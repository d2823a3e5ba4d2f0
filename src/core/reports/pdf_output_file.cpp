#include "core/reports/pdf_output_file.h"

#include "core/io/atomic_file.h"
#include "core/io/file_system.h"
#include "core/pdf/pdf_check.h"

namespace corvane {

PdfOutputFile::PdfOutputFile(std::string target) : target_(std::move(target)) {}

PdfOutputFile::~PdfOutputFile() {
    discard();
}

bool PdfOutputFile::create() {
    discard();
    error_.clear();
    incomplete_ = false;
    // A link is followed: the report replaces the file it names and the link
    // stays valid.
    replaced_ = followLinksOf(target_);
    const FileKind kind = fileKind(replaced_);
    if (kind != FileKind::Missing && kind != FileKind::Regular && kind != FileKind::Unknown) {
        error_ = "Cannot replace " + target_ +
                 (kind == FileKind::Folder ? ": it is a folder" : ": it is not a regular file");
        return false;
    }
    std::string reason;
    if (!createEmptyTemporaryBeside(replaced_, tempPath_, hold_, reason)) {
        error_ = "Cannot write the PDF file " + target_ + ": " + reason;
        tempPath_.clear();
        return false;
    }
    return true;
}

bool PdfOutputFile::written() const {
    return !tempPath_.empty() && regularFileSize(tempPath_) > 0;
}

bool PdfOutputFile::accept() {
    if (tempPath_.empty()) {
        error_ = "Cannot write the PDF file " + target_;
        return false;
    }
    sink_.close(); // a maker that wrote through it has finished
    PdfFileCheck check = checkPdfFile(tempPath_);
    if (!check.complete) {
        incomplete_ = true;
        error_ = check.problem;
        discard();
        return false;
    }
    // A new report is readable by others as any document; a replaced one
    // keeps the mode its owner gave it.
    if (std::string reason; !replaceWithTemporary(tempPath_, replaced_, hold_, reason)) {
        error_ = "Cannot replace the PDF file " + target_ + ": " + reason;
        discard();
        return false;
    }
    tempPath_.clear();
    return true;
}

void PdfOutputFile::discard() {
    sink_.close();
    // Removed while still held, then released.
    if (!tempPath_.empty()) {
        removeFile(tempPath_);
        tempPath_.clear();
    }
    hold_.release();
}

TemporaryWriter& PdfOutputFile::TemporarySink::writer() {
    if (!writer_)
        writer_.emplace(file_.hold_, file_.tempPath_, file_.target_);
    return *writer_;
}

bool PdfOutputFile::TemporarySink::write(std::string_view bytes) {
    return writer().write(bytes);
}

bool PdfOutputFile::TemporarySink::finish() {
    return writer().finish();
}

const std::string& PdfOutputFile::TemporarySink::errorString() const {
    static const std::string none;
    return writer_ ? writer_->errorString() : none;
}

} // namespace corvane
