#include "settings/settings_fields.h"
