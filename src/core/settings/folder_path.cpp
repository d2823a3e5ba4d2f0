#include "settings/folder_path.h"
