#include "settings/program_settings.h"
