#include "reports/csv_log.h"
