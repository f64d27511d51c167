#pragma once
// A project's default prices: per resource code the price build-up the user
// set as the code's price "по умолчанию", which other lines of the code are
// compared with. The cache is stored zlib-compressed as the single block
// (0xAABB5506, version 1) of the container in OPTIONS1 of the project's
// OPTPRGF row; saving merges it with what other users stored meanwhile.
//
// Stream form of an entry, tagged blocks:
//   1  key (string field), the five prices (doubles), region code (int32),
//      mass (double), storage basis (1 byte)
//   2  int32 1 and the machine parameters' stored run, or int32 0
//   3  int32 1 and the material calculation's stored run, or int32 0
//   4  the region record's run
// and the end mark; the state is not stored. The cache: block 1 holding an
// int32 count and that many entries, then the end mark.
//
// Readers read into fresh objects and replace the old ones only when the
// whole form was read; a count beyond the bytes left is damage.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/stream/stream.h"
#include "model/params/kv_collection.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

// State bits of an entry.
namespace defprice {
inline constexpr std::int32_t SetSinceLoad = 1;
inline constexpr std::int32_t Withdrawn = 2;
inline constexpr std::int32_t Suspended = 4;
}  // namespace defprice

// An inflated cache larger than this is taken as damaged.
inline constexpr std::int64_t kMaxDefaultPricesBytes = std::int64_t{64} << 20;

class TKvDefaultPrice : public TKvCollectionItem {
 public:
  TPriceBlock Prices{};
  _TRegionType Region;
  double Massa = 0;
  std::optional<std::string> ParamMash;  // the machine parameters' stored run
  std::optional<std::string> Material;   // the material calculation's stored run
  bool StorageBasis = false;
  std::int32_t State = 0;

  void Clear();
  void AssignFromResource(const TKvResursFull& r);
  // Everything but the state.
  void Assign(const TKvDefaultPrice& other);
  bool IsWithdrawn() const { return (State & (defprice::Withdrawn | defprice::Suspended)) != 0; }
  bool Matches(const TKvResursFull& r) const;

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run is damaged; the entry is then unchanged.
  void LoadFromStream(TStream& stream);
};

class TCashePrices {
 public:
  TCashePrices() : items_(true) {}
  TCashePrices(const TCashePrices&) = delete;
  TCashePrices& operator=(const TCashePrices&) = delete;

  int Count() const { return items_.Count(); }
  TKvDefaultPrice& Item(int i) const { return static_cast<TKvDefaultPrice&>(*items_.Item(i)); }
  TKvDefaultPrice* Find(std::string_view code) const;
  void Clear() { items_.ClearItems(); }

  bool MatchesResource(const TKvResursFull& r) const;
  // The code's entry (inserted when missing) takes the resource; state 1.
  void SetFromResource(const TKvResursFull& r);
  void RemoveWithdrawn();
  void ClearSuspendMarks();
  void SetAllStates(std::int32_t state);
  void CopyFrom(const TCashePrices& other);

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the form is damaged; the cache is then unchanged.
  // A code stored twice keeps its first entry.
  void LoadFromStream(TStream& stream);
  // Takes a stored cache in: an entry set since loading (state not 0) stays,
  // one not changed takes the stored values, a stored code the cache lacks
  // is added. Throws EReadError, the cache unchanged, on a damaged form.
  void MergeStored(TStream& stream);

  // The cache as the payload of its container block (zlib, best
  // compression), and back (EReadError, the cache unchanged, when the blob
  // is damaged or inflates beyond the cap).
  std::string Compressed() const;
  void LoadCompressed(std::string_view blob, std::int64_t maxBytes = kMaxDefaultPricesBytes);
  void MergeCompressed(std::string_view blob, std::int64_t maxBytes = kMaxDefaultPricesBytes);

  // The container of OPTIONS1 with the cache's block replaced or appended,
  // every other block kept byte for byte. Throws EInvalid when the stored
  // container is damaged.
  std::string StoreInContainer(const std::string& container) const;
  // The cache's block of a stored container; none without one.
  static std::optional<std::string> BlockOf(const std::string& container);

 private:
  TKvCollection items_;
};

}  // namespace orven
