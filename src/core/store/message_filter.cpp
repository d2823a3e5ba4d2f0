#include "store/message_filter.h"
