#include "datetime/date_format.h"
