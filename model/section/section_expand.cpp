#include "model/section/section_expand.h"

#include <cmath>

namespace orven {

namespace {

bool SetLevel(TCollectionRasc& section, std::int32_t level, int depth) {
  // A reader never makes sections deeper than this; a tree built deeper in
  // memory is left alone below it rather than overrun the stack.
  if (depth > kMaxSectionDepth) return false;
  bool any = false;
  for (const TSectionEntry& entry : section.Entries()) {
    if (const auto* nested = std::get_if<std::unique_ptr<TCollectionRasc>>(&entry)) {
      any = SetLevel(**nested, level, depth + 1) || any;
    } else {
      TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(entry);
      const bool worked = level <= 0 || (item.IsActive() && std::fabs(item.VolumePerformed) > 1e-6);
      item.ShowAttrib.AuxValue3 = worked ? level : 0;
      any = any || worked;
    }
  }
  if (level <= 0) {
    section.ShowAttrib.AuxValue3 = level;
    return false;
  }
  section.ShowAttrib.AuxValue3 = any ? level : 0;
  return any;
}

}  // namespace

bool SetExpandLevel(TCollectionRasc& section, std::int32_t level) { return SetLevel(section, level, 0); }

}  // namespace orven
