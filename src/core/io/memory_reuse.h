#pragma once

namespace corvane {

// For a run that makes and drops much the same memory over and over (a PDF
// drawn page after page): memory it frees is kept in the process for the
// next use rather than handed back to the system and faulted in again. Large
// blocks then come from the same heap too. Peak memory stays the same; a
// long-lived program should not call it. Nothing changes where the C library
// offers no such control.
void keepFreedMemoryForReuse();

} // namespace corvane
