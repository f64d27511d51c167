#pragma once
// Price variants of a material or of equipment: the sources a resource is
// bought from (`TItemTMC`), each with a volume, a factor to the resource's
// unit and a price split into the customer's and the contractor's parts
// (`TLocalPrice`), and the averaged price they give (`TVariantOfResurses`).
// A variant may book a line of a customer's warehouse (`TStockData`).
//
// The variants live in block 14 of the material calculation
// (calck_material.h); VariantsOf and StoreVariants convert that block, and
// AddPriceVariantServices lets the calculation see them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/price_protocol.h"
#include "model/records/region_type.h"

namespace orven {

class TCalckMaterial;
struct TCalckMaterialServices;

// Twelve price values: the whole price, the customer's part and the
// contractor's part, each as release, transport, procurement-storage and
// total.
class TLocalPrice {
 public:
  double Opt = 0, Trans = 0, Zagot = 0, All = 0;
  double OptC = 0, TransC = 0, ZagotC = 0, AllC = 0;
  double OptP = 0, TransP = 0, ZagotP = 0, AllP = 0;

  void Clear() { *this = TLocalPrice(); }
  // Totals to two decimals; the contractor's part is the whole minus the
  // customer's, its rounding remainder on the release price.
  void Recalc();
  // Adds factor times each of the other's values (weighted) or the plain
  // values.
  void AddFrom(const TLocalPrice& other, bool weighted, double factor);
  // Each value divided by the divisor and rounded to `digits` decimals.
  void DivideBy(int digits, double divisor);

  // The values in their stored order: All, Opt, Trans, Zagot, then the
  // customer's and the contractor's parts in the same order.
  std::array<double, 12> Values() const;
  void SetValues(const std::array<double, 12>& v);

  void SaveToStream(TStream& stream) const;
  // Clears, then reads the run; other tags are skipped. Throws EReadError
  // when the run or a block is cut short.
  void LoadFromStream(TStream& stream);
  // The twelve values from the attributes of `element` (absent ones 0).
  void LoadFromXml(const pugi::xml_node& element);
};

// One line of a customer's warehouse that a variant books.
class TStockData {
 public:
  std::string BalansUnit, Zavod, Stock, CodeRes, MatName, Measure, Rest, PriceText, KoefText, VolumeText,
      Party, UnitName, ZavodName, StockName, Booked, ConfirmBooked;

  void Clear() { *this = TStockData(); }
  void Assign(const TStockData& other) { *this = other; }
  // Balance unit, plant, warehouse, material code and batch, each trimmed,
  // joined, upper-cased, without blanks; empty when no stock line is held.
  std::string GetKey() const;

  void SaveToStream(TStream& stream) const;
  // Clears, then reads the run (block 3, Booked, is accepted too). Throws
  // EReadError when the run or a block is cut short.
  void LoadFromStream(TStream& stream);

  // -1 when either key is empty or the keys differ while a detail text
  // differs; with equal keys 1 when every detail text is equal after
  // trimming (the same line, unchanged), else 0. Different keys with equal
  // details give 1.
  static int CompareStockData(const TStockData& a, const TStockData& b);
  // VolumeText := the sum of both texts (unreadable ones count 0).
  static void AddVolumeText(TStockData& target, std::string_view amount);
  // 0 when either is unreadable, 1 when VolumeText is greater, else -1.
  static int CompareVolumeText(const TStockData& record, std::string_view amount);
  // Booked := Booked minus the amount when both are readable.
  static void SubtractBookedText(TStockData& record, std::string_view amount);
};

// The answer of the stock-booking service.
struct TBookingAnswer {
  bool Failed = false;
  bool Status = false;
  std::string Message;
  std::vector<TStockData> Records;
};
// Reads "STATUS", "MSG" and, with a true status, the booked lines of
// "MATERIALS". A damaged answer is marked failed and keeps what was read.
// Never throws except std::bad_alloc.
TBookingAnswer ParseBookingAnswer(std::string_view json);

// One price variant.
class TItemTMC {
 public:
  std::string sTMC;
  std::string ObosnovPrice;
  std::string Name;
  std::string Size;
  std::string KVolUser = "1.0";
  double KVol = 1.0;
  double Volume = 0;
  double VolumeRest = 0;  // not stored
  std::string VolumeStr;
  TLocalPrice Price;
  std::int32_t FTip = 0;  // above 0: the remainder row
  // The inventory item (stock position and waybill) this variant came
  // from; none when it has none.
  std::optional<TTMCItem> ImportItem;
  TStockData StockData;

  void Clear() { *this = TItemTMC(); }
  // Transport from the resource's cost per unit, then the procurement rate.
  void SetTransportPrice(double transportPerUnit, double procurementRate);
  // Procurement and total from the rate (a fraction); customer values
  // limited by the whole.
  void RecalcWithProcurementRate(double procurementRate);

  void SaveToStream(TStream& stream) const;
  // Clears, then reads the run. Throws EReadError when it is damaged.
  void LoadFromStream(TStream& stream);
  void LoadFromXml(const pugi::xml_node& element);
};

// The resource's own price build-up, kept while an averaged price is in
// force and written back when averaging is switched off.
struct TVariantSnapshot {
  double ReleasePrice = 0;
  std::string Note2;
  std::optional<_TRegionType> Region;
  std::string PriceStr, ExplicitPriceText, Calc1, Calc2;
  bool HasExplicitPrice = false;
  double ExplicitPrice = 0;
  std::int32_t FZimaTip = 0;
  double LocDist = 0;
  std::optional<std::string> Transport;  // the vehicle model's stored run
  TPriceBlock PriceCustomer{};
  bool chLoad = false, chTara = false, chCustZgh = false, chCustTr = false, chCustOpt = false;
  bool VatFreeZag = false, VatFreeOpt = false, VatFreeTr = false, VatReduced = false, NonMounted = false;
  bool Technological = false;
  std::array<double, 2> CarriedPair{};
  std::string RefPriceText;
  bool HasRefPrice = false;
  double RefPrice = 0;
};

class TVariantOfResurses {
 public:
  TVariantOfResurses();
  TVariantOfResurses(const TVariantOfResurses& other);
  TVariantOfResurses& operator=(const TVariantOfResurses& other);
  TVariantOfResurses(TVariantOfResurses&&) noexcept = default;
  TVariantOfResurses& operator=(TVariantOfResurses&&) noexcept = default;
  ~TVariantOfResurses();

  std::vector<std::unique_ptr<TItemTMC>> Items;
  std::int32_t FActive = 0;
  double Volume = 0;
  double VolumeR = 0;
  TLocalPrice Price;
  TItemTMC Ostatok;
  std::string ExcangeGUID;
  std::int32_t VolumeMode = 0;  // 0 not chosen, 1 Norma, 2 VariantVolume
  TVariantSnapshot Snapshot;

  void Clear();
  void ResetTotals();
  // Through the stream form, as the stored copy would be.
  void Assign(const TVariantOfResurses& other);

  int Count() const { return static_cast<int>(Items.size()); }
  // None outside 0..Count()-1.
  TItemTMC* GetItem(int index) const;
  bool IsActive() const { return (FActive & 1) != 0; }
  void SetActive(bool on) { FActive = on ? (FActive | 1) : (FActive & ~1); }
  TItemTMC* FirstActiveVariant() const;
  // Appends a copy with Volume 0; with `split` inserts a copy holding
  // `amount` before `item` and takes the amount from it (none when `item`
  // is not in the list).
  TItemTMC* AddVariant(const TItemTMC& item, bool split, double amount);
  void DeleteVariant(const TItemTMC* item, int digits, double baseVolume);
  void EnsureResourceVariant(const TKvResursFull& resource);
  void SetRequiredVolume(double required, double baseVolume);
  // The averaged price over the ordinary variants, each value rounded to
  // `digits`; the remainder row gets what the variants leave of the base.
  void Average(int digits, double baseVolume);
  double VolumeShare(double baseVolume) const;
  // The customer's part of the cost into tprAll, tprOpt, tprTr and tprZag of
  // `out`; returns the volume it covers.
  double CustomerPartCost(int sumDigits, int releaseDigits, double required, double baseVolume, double price,
                          double quantity, TPriceBlock& out);
  double ContractorPartCost(int releaseDigits, double required, double baseVolume, TPriceBlock& out);
  bool DiffersFromQuantity(double quantity) const;
  void TakeFromResource(const TKvResursFull& resource);
  void ApplyToResource(TKvResursFull& resource) const;
  bool IsSameStock(const TVariantOfResurses* other) const;
  static int Compare(const TVariantOfResurses& a, const TVariantOfResurses& b);

  void SaveToStream(TStream& stream) const;
  // Clears, then reads the run; fewer than 2 bytes leave it cleared. Older
  // blocks 5, 7 and 8 are accepted. Throws EReadError when it is damaged,
  // leaving this object as it was.
  void LoadFromStream(TStream& stream);
  // Appends what the child "ListOfPr" of `node` holds; nothing without it.
  void LoadFromXml(const pugi::xml_node& node);

 private:
  void ReadFrom(TStream& stream);
  void WriteShortForm(TStream& stream) const;
};

// The quantity the variants of a resource are measured against.
double ResourceVolumeForVariants(bool actsSwitch, const TKvResursFull* resource);
double ChooseVolumeForVariants(bool actsSwitch, const TVariantOfResurses* variants, double first,
                               double second);

// The variants of a material calculation (empty without any). Throws
// EReadError when its stored form is damaged.
TVariantOfResurses VariantsOf(const TCalckMaterial& calc);
// Stores the variants into the calculation; none when there are no
// variants and no averaged price.
void StoreVariants(TCalckMaterial& calc, const TVariantOfResurses& variants);

// Fills the members of `services` through which the material calculation
// reads its variants (whether one is active, how two compare) with this
// class; the others are left as they are. Install the result with
// TCalckMaterialServicesScope.
void AddPriceVariantServices(TCalckMaterialServices& services);

}  // namespace orven
