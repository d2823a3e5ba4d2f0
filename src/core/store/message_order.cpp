#include "store/message_order.h"
