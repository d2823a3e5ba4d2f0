#include "store/store_reader.h"
