#pragma once
// Heap settings of the program. A project tree is many nodes of tens of
// kilobytes that are freed and made again with every load; glibc would hand
// each freed stretch back to the kernel and fault it in again page by page,
// which costs more than reading the documents. The program keeps freed
// memory for reuse instead.

namespace orven {

// Called once at the start of the program (and of the benchmarks that stand
// for it), before the first project is read. Never throws.
void TuneHeapForProjectTrees();

}  // namespace orven
