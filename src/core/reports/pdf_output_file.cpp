#include "core/reports/pdf_output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/io/atomic_file.h"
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
    replaced_ = target_;
    // A link is followed: the report replaces the file it names and the link
    // stays valid.
    struct stat link {};
    if (::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* real = ::realpath(target_.c_str(), nullptr);
        if (real != nullptr) {
            replaced_ = real;
            std::free(real);
        }
    }
    struct stat info {};
    if (::stat(replaced_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error_ = "Cannot replace " + target_ +
                 (S_ISDIR(info.st_mode) ? ": it is a folder" : ": it is not a regular file");
        return false;
    }
    int fd = createOwnedTemporaryBeside(replaced_, tempPath_);
    if (fd < 0) {
        error_ = "Cannot write the PDF file " + target_ + ": " + std::strerror(errno);
        tempPath_.clear();
        return false;
    }
    lockFd_ = fd;
    return true;
}

bool PdfOutputFile::written() const {
    struct stat info {};
    return !tempPath_.empty() && ::stat(tempPath_.c_str(), &info) == 0 && info.st_size > 0;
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
    struct stat old {};
    mode_t mode = ::stat(replaced_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::chmod(tempPath_.c_str(), mode);
    if (::rename(tempPath_.c_str(), replaced_.c_str()) != 0) {
        error_ = "Cannot replace the PDF file " + target_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    tempPath_.clear();
    ::close(lockFd_);
    lockFd_ = -1;
    return true;
}

void PdfOutputFile::discard() {
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

} // namespace corvane
