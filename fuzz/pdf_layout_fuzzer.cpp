// Any message store and page layout drawn as a PDF: the writer must finish,
// draw every recipient of the report once, keep every text inside its cell
// and every sheet's content above its bottom margin.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/ics309/ics309_pages.h"
#include "core/ics309/ics309_pdf.h"
#include "core/store/store_reader.h"

namespace {

int32_t takeInt(std::string_view& bytes, int32_t low, int32_t high) {
    uint32_t value = 0;
    for (int i = 0; i < 2 && !bytes.empty(); ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(1);
    }
    return low + static_cast<int32_t>(value % static_cast<uint32_t>(high - low + 1));
}

} // namespace

// fontconfig keeps process-wide caches (the font list) for the life of the
// program, and HarfBuzz its shapers' data; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libharfbuzz\nleak:libfreetype\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    corvane::ProgramSettings settings;
    settings.pageWidth = takeInt(bytes, -200, 4000);
    settings.columnWidth = takeInt(bytes, -100, 2000);
    settings.messagesPerPage = takeInt(bytes, 1, 200);
    settings.combineRecipients = takeInt(bytes, 0, 1) == 1;
    const auto paper =
        takeInt(bytes, 0, 1) == 1 ? corvane::PaperSize::Letter : corvane::PaperSize::A4;
    settings.folderMask = 255;
    settings.noStartLimit = true;
    settings.noEndLimit = true;
    const std::size_t split = bytes.find('\0');
    std::string_view index = bytes.substr(0, split);
    std::string_view recipients =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    settings.icsTaskName = std::string(index.substr(0, 99));
    corvane::MessageList list = corvane::parseMessageStore(index, recipients);

    const corvane::MessageFilter filter = corvane::MessageFilter::fromSettings(settings);
    corvane::Ics309Format format = corvane::Ics309Format::fromSettings(settings);
    format.paper = paper;
    int32_t expectedRecipients = 0;
    {
        corvane::Ics309Pages pages(list, format, filter);
        corvane::Ics309Page page;
        while (pages.next(page))
            for (const corvane::Ics309Row& row : page.rows)
                expectedRecipients += static_cast<int32_t>(row.recipientCount);
    }

    static const std::string path = "/tmp/pdf_layout_fuzzer-" + std::to_string(::getpid()) + ".pdf";
    const corvane::PdfWriteResult result = corvane::writeIcs309Pdf({list, filter}, format, path);
    if (!result.ok || result.overflowingTexts != 0 ||
        result.recipientsDrawn != expectedRecipients || result.sheets < result.reportPages)
        std::abort();
    return 0;
}
