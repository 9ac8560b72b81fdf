#pragma once

namespace platform {

// Hands the memory that the process freed back to the system. A command that held a large
// tree of rows (a copy or delete of 100,000 items) frees it beneath the pages the engine's
// cache took meanwhile, and the allocator would otherwise keep that command's peak for the
// rest of the run.
void GiveBackFreedMemory();

}  // namespace platform
