#pragma once

#include <string>

#include "core/store/store_load.h"

namespace corvane {

// The Pat store stage of loadStore: finds the mailbox of the call sign
// (installFolder/CALL, then installFolder) and reads it into load. False,
// with only pathsTried extended, when neither folder is a Pat mailbox.
bool loadPatStage(const std::string& installFolder, const std::string& callSign, StoreLoad& load);

} // namespace corvane
