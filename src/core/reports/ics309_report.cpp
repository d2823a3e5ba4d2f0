#include "reports/ics309_report.h"
