/*
 * Copies what a report needs from the program settings into one Ics309Format; the widths are taken
 * over as they are, without a range check.
 */
#include "core/ics309/ics309_format.h"

#include "core/store/store_merge.h"

namespace corvane {

Ics309Format Ics309Format::fromSettings(const ProgramSettings& settings) {
    Ics309Format format;
    // A layout value other than Numbered becomes Classic, so the format holds one of these two.
    format.layout =
        settings.formLayout == FormLayout::Numbered ? FormLayout::Numbered : FormLayout::Classic;
    format.paper = settings.paperSize;
    format.pageWidth = settings.pageWidth;
    format.columnWidth = settings.columnWidth;
    // The station id is kept twice: as stationIdText makes it for the classic form, and as set,
    // because the numbered form's box 4 falls back to it when the call sign is empty.
    format.texts = {.taskNumber = settings.icsTaskNumber,
                    .operationalPeriod = settings.icsOperationalPeriod,
                    .taskName = settings.icsTaskName,
                    .operatorName = settings.icsOperatorName,
                    .stationId = stationIdText(settings.icsStationId, settings.callSign, {}),
                    .icsStationId = settings.icsStationId,
                    .callSign = settings.callSign,
                    .netName = settings.icsNetName,
                    .preparedBy = settings.icsPreparedBy};
    format.rowsPerPage = effectiveMessagesPerPage(settings);
    format.combineRecipients = settings.combineRecipients;
    format.timeMode = settings.timeMode;
    return format;
}

} // namespace corvane
