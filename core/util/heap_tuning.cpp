#include "core/util/heap_tuning.h"

#include <malloc.h>

namespace orven {

void TuneHeapForProjectTrees() {
  // Freed memory stays with the process up to this much at the top of the
  // heap, and blocks below the mmap limit come from the heap, where they
  // can be reused.
  constexpr int kTrimThreshold = 256 << 20;
  constexpr int kMmapThreshold = 32 << 20;
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
}

}  // namespace orven
