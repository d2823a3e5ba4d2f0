#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/ics309/ics309_document.h"
#include "core/ics309/ics309_report.h"
#include "core/run/report_targets.h"
#include "core/settings/program_settings.h"
#include "core/store/message_filter.h"

namespace corvane {

// What one ICS-309 run may choose instead of the settings.
struct Ics309Options {
    std::string htmlPath; // default: programFolder + "Data/MessageLog.html"
    std::string pdfPath;  // default: icsPdfPath, else programFolder + "Data/ICS309.pdf"
    bool makePdf = true;
    std::optional<MessageFilter> filter;  // default: MessageFilter::fromSettings
    std::optional<PdfEngine> engine;      // default: settings.pdfEngine
    std::optional<PaperSize> paperSize;   // default: settings.paperSize
    std::optional<FormLayout> formLayout; // default: settings.formLayout
    std::string converter; // default: findConverter(programFolder); set means the converter
    std::chrono::milliseconds timeout = kConverterTimeout;
    const std::atomic<bool>* cancel = nullptr; // set from another thread to stop
};

// The run the settings and options make: the format, the absolute paths, the
// maker (Auto is the built-in writer; a converter named in options means the
// converter) with the converter found, and the timeout.
Ics309Plan planIcs309(const ProgramSettings& settings, const Ics309Options& options);

// The files the run writes, as named, for the report guard: the HTML file,
// and the PDF file when one is made.
std::vector<ReportTarget> ics309Targets(const Ics309Plan& plan);

// The page count and the document in the settings' format, with their
// filter unless one is given.
int32_t countIcs309Pages(const MessageList& list, const ProgramSettings& settings);
std::string buildIcs309Document(const MessageList& list, const ProgramSettings& settings);
std::string buildIcs309Document(const MessageList& list, const ProgramSettings& settings,
                                const MessageFilter& filter);

// The plan's run with the options' cancel flag.
Ics309Result generateIcs309Report(const MessageList& list, const ProgramSettings& settings,
                                  const Ics309Options& options);

} // namespace corvane
