#pragma once
// Overhead and profit norm records that a cost accumulator keeps in lists,
// one pair of lists per work-kind block. No calculation fills them: they are
// read from stored accumulators and written back as they were read.

#include <array>
#include <string>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

// Overhead norms. Doubles are numbered 1..17 as stored (D[0] is the first);
// the fourth, sixteenth and seventeenth are never stored.
class TKvNaklad {
 public:
  std::array<double, 17> D{};
  std::array<std::string, 3> Texts;

  void Clear() { *this = TKvNaklad(); }
  // Appends blocks 1 to 5 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark, skipping unknown tags.
  // Throws EReadError when the run or a block is cut short.
  void LoadFromStream(TStream& stream);

  bool operator==(const TKvNaklad&) const = default;
};

// Profit norms. Doubles are numbered 1..9 as stored (D[0] is the first); the
// fourth and ninth are never stored.
class TKvPribul {
 public:
  std::array<double, 9> D{};
  std::array<std::string, 3> Texts;

  void Clear() { *this = TKvPribul(); }
  // Appends blocks 1 to 4 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark, skipping unknown tags.
  // Throws EReadError when the run or a block is cut short.
  void LoadFromStream(TStream& stream);

  bool operator==(const TKvPribul&) const = default;
};

// The norm lists own their records by value, so a copied work-item record
// never shares them with its source.
using TCollectionOfNakladn = std::vector<TKvNaklad>;
using TCollectionOfPribuln = std::vector<TKvPribul>;

}  // namespace orven
