#pragma once

#include "core/store/message_filter.h"

class QDialog;

namespace corvane::gui {

// When the list is searched, puts a line at the top of a report dialog saying
// that only the rows found go into the report. Nothing when no search is on.
void addSearchNote(QDialog* dialog, const MessageFilter& filter, int messages);

} // namespace corvane::gui
