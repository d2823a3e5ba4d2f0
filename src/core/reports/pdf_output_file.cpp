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
    // Removed while still held, then released.
    if (!tempPath_.empty()) {
        removeFile(tempPath_);
        tempPath_.clear();
    }
    hold_.release();
}

} // namespace corvane
