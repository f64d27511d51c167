#pragma once
// The carriage-fee tariff editions of the region base (table TARIFTR): a
// tariff set is kept in PARAM4 as the zlib stream of its tagged form with the
// first two bytes masked by random ones. The table itself belongs to the
// normative bases; this area reads and writes it through the narrow store
// below (TFbCarriageTariffStore over a Firebird database, or a stand-in).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

class FbDatabase;
class TTarifGruza;

struct TCarriageTariffRow {
  int Code = 0;
  std::string Param4;  // as stored: zlib with a masked header
  std::string Comment;
  std::string CommentUa;
};

class TCarriageTariffStore {
 public:
  virtual ~TCarriageTariffStore() = default;
  // The row of the edition; for a code of 0 or below the current row
  // (LCODE = 1) with the highest code. Empty when there is none.
  virtual std::optional<TCarriageTariffRow> ReadTariff(int code) = 0;
  // Replaces PARAM4 of the edition's row in one committed transaction;
  // false when the row is missing (no row is created).
  virtual bool WriteParam4(int code, std::string_view blob) = 0;
};

// TARIFTR of a Firebird database (the region base).
class TFbCarriageTariffStore final : public TCarriageTariffStore {
 public:
  explicit TFbCarriageTariffStore(FbDatabase& db) : db_(db) {}
  std::optional<TCarriageTariffRow> ReadTariff(int code) override;
  bool WriteParam4(int code, std::string_view blob) override;

 private:
  FbDatabase& db_;
};

// The largest tariff set a PARAM4 blob may inflate to; a larger one is
// taken for damage.
inline constexpr std::size_t kMaxTariffSetBytes = 32u << 20;

using TRandomWord = std::function<std::uint16_t()>;

// The first two bytes of a zlib stream replaced by a random word (the form
// the region base keeps), and put back as 0x78 0xDA before inflating.
void MaskZlibHeader(std::string& blob, const TRandomWord& random);
void RestoreZlibHeader(std::string& blob);
// zlib at the best level. Inflate throws EInvalid for a damaged stream or
// one that inflates past `cap` bytes.
std::string ZlibCompressBest(std::string_view bytes);
std::string ZlibInflate(std::string_view blob, std::size_t cap);

// Loads the edition (0 or below: the current one with the highest code):
// false when there is no row or its PARAM4 holds 20 bytes or less, leaving
// the set as it was. Throws EInvalid naming the edition when PARAM4 is
// damaged; the set is then left as it was. Edition 19 gets its "П39"
// correction. `language` picks the comment (0 Russian).
bool LoadCarriageTariffs(TTarifGruza& set, TCarriageTariffStore& store, int code, int language);
// Stores the set under its edition code. Throws EInvalid when the edition
// has no row.
void SaveCarriageTariffs(const TTarifGruza& set, TCarriageTariffStore& store, const TRandomWord& random);

}  // namespace orven
