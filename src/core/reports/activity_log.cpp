#include "reports/activity_log.h"
