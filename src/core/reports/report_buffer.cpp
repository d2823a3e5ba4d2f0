#include "reports/report_buffer.h"
