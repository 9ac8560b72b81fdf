#pragma once

namespace platform {

// Hands the memory that large work freed (the rows of a copied tree, an index's sort) back to
// the system. The allocator keeps freed memory for the process otherwise, and the program
// would hold the peak of its largest operation for the rest of the run.
void GiveBackFreedMemory();

}  // namespace platform
