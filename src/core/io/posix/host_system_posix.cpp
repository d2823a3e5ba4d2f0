/*
 * Always answers no, without testing anything about the running system.
 */
#include "core/io/host_system.h"

namespace corvane {

bool runningUnderWine() {
    return false;
}

} // namespace corvane
