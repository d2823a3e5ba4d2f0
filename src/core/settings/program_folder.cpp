#include "settings/program_folder.h"
