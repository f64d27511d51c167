#pragma once
// How deep the project window opens a section in its tree: the display
// level of a section or rate item, kept in its display attributes as the
// auxiliary value the stream does not store (AuxValue3), as the documents
// keep theirs in their options without storing it.

#include <cstdint>

#include "model/section/collection_rasc.h"

namespace orven {

inline std::int32_t DisplayLevel(const _TclShowAttrib& attributes) { return attributes.AuxValue3; }

// Level 0 or below: the section and everything in it take the level; false.
// Above 0: the level goes only where work was done: an active item whose
// performed volume is not 0 (beyond 1e-6) takes it, any other item 0; a
// section takes it when a nested section or item took it, else 0. True
// when the section took it.
bool SetExpandLevel(TCollectionRasc& section, std::int32_t level);

}  // namespace orven
