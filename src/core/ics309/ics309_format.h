#pragma once

#include <cstdint>
#include <string>

#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane {

// The texts of the form's header boxes as the settings hold them (the store's
// bytes); the page model decodes them as the window shows them.
struct Ics309HeaderTexts {
    std::string taskNumber;
    std::string operationalPeriod;
    std::string taskName;
    std::string operatorName;
    std::string stationId;    // the classic form's station id (stationIdText)
    std::string icsStationId; // as set: the numbered form's box 4 without a call sign
    std::string callSign;
    std::string netName;    // box 3 of the numbered form
    std::string preparedBy; // box 6 of the numbered form; empty: operator and call sign
};

// How one ICS-309 report looks, decided once from the settings and the run's
// choices: everything below the report run (the pages, the HTML, the PDF
// painter and the makers) reads this and never the settings.
struct Ics309Format {
    FormLayout layout = FormLayout::Classic;
    PaperSize paper = PaperSize::A4;
    int32_t pageWidth = 0;   // W of the form's widths, in pixels
    int32_t columnWidth = 0; // C
    Ics309HeaderTexts texts;
    int32_t rowsPerPage = 1; // row units of a page (effectiveMessagesPerPage)
    bool combineRecipients = true;
    int32_t timeMode = 2; // a TimeMode number

    static Ics309Format fromSettings(const ProgramSettings& settings);
};

// The entries one report holds: those of list that pass filter. The list must
// outlive whatever is given the selection.
struct Ics309Selection {
    const MessageList& list;
    MessageFilter filter;
};

} // namespace corvane
