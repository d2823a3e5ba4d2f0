#include "reports/ics309_document.h"
