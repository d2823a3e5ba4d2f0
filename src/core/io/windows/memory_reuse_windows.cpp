#include "core/io/memory_reuse.h"

namespace corvane {

// The Windows heap keeps freed blocks for reuse by itself.
void keepFreedMemoryForReuse() {}

} // namespace corvane
