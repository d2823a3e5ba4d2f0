#include "datetime/date_serial.h"
