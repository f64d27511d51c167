#pragma once
// The material price calculation of a resource: how the estimate price of a
// material or of equipment is built (release price as a number or a text,
// transport by formula, cargo tariff, vehicle model or norm, procurement and
// storage, explicit price, customer-supply split, VAT marks, price variants).
// This file holds the record, its stream form and its order; the arithmetic
// (Calculate) lives in prices/resources/material_calc.h.
//
// Stream form: a run of tagged blocks (core/stream/tagged.h) written in the
// order 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 17 and the end mark:
//   1  PriceStr, Calc1, Calc2 (string fields), int32 0
//   2  HasExplicitPrice (1 byte), ExplicitPrice (double)
//   3  ExplicitPriceText
//   4  int32 0 and four doubles 0 (not read back)
//   5  TransportNote, StorageNote
//   6  NormaTransOb, TransportPerTonne, NormaZagotOb
//   9  int32 1 and the vehicle model's own run, or int32 0; the double -10.0
//      (format marker; older streams have two more doubles after a first
//      value in its place); FZimaTip (int32); customer tprAll, tprOpt,
//      tprZag, tprTr; LocDist; chLoad, chTara, chCustZgh, chCustTr,
//      chCustOpt (int32 1 or 0)
//  10  Factor1, Factor2, PriceNote
//  11  RefPriceText, RefPriceText2, HasRefPrice (int32), RefPrice
//  12  VatFreeZag, VatFreeOpt, VatFreeTr, VatReduced, NonMounted (int32)
//  13  CarriedPair (two doubles)
//  14  the price variants' own form; empty when there are none
//  15  CarriedValue
//  17  Technological (int32)
//
// The vehicle transport model and the price variants have classes of their
// own elsewhere; until they are handed over this record keeps their stored
// forms as read and writes them back unchanged.

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/stream/stream.h"
#include "core/util/service_slot.h"

namespace orven {

class TKvResursFull;

// What the record asks of the price variants and the vehicle model,
// installed through TCalckMaterialServicesScope (the program's in
// app/services_setup.h). Every member may stay empty: variants then count as
// inactive (kept as stored), and two stored forms compare by their bytes.
struct TCalckMaterialServices {
  std::function<bool(std::string_view variantsStored)> HasActiveVariants;
  std::function<int(std::string_view a, std::string_view b)> CompareVariants;
  std::function<int(std::string_view a, std::string_view b)> CompareTransportModels;
  // The settled figures of a price-set entry's vehicle transport model
  // (kept by the set, model/records/price_nabor.h): started from the entry's
  // own model when `settled` is empty, else the merged resource's model
  // added, sums rounded to `digits`. Leaves `settled` empty when either
  // calculation holds no model.
  std::function<void(std::any& settled, const TKvResursFull& entry, const TKvResursFull& resource,
                     int digits)>
      SettleTransportModel;
};
TServiceSlot<TCalckMaterialServices>& CalckMaterialServicesSlot();
// The installed services, or the empty defaults. Never throws.
inline const TCalckMaterialServices& CalckMaterialServices() { return CalckMaterialServicesSlot().Get(); }
using TCalckMaterialServicesScope = TServiceScope<TCalckMaterialServices, &CalckMaterialServicesSlot>;

// Winter-loss groups chosen explicitly by the user are 21 to 24.
inline constexpr std::int32_t kExplicitWinterGroupBase = 21;

class TCalckMaterial {
 public:
  std::string PriceStr;
  std::string ExplicitPriceText;
  std::string Calc1;  // transport formula
  std::string Calc2;  // procurement-storage formula
  std::string TransportNote;
  std::string StorageNote;
  std::string PriceNote;
  std::string PriceNote2;  // not stored
  bool HasExplicitPrice = false;
  double ExplicitPrice = 0;
  double NormaTransOb = 0;       // percent of the release price
  double TransportPerTonne = 0;  // hryvnias per tonne
  double NormaZagotOb = 0;       // percent of release price plus transport
  double Factor1 = 1.0;
  double Factor2 = 1.0;
  double CarriedValue = 0;
  std::int32_t FZimaTip = 0;
  double LocDist = 0;  // own transport distance, km
  // The vehicle transport model's own run through its end mark; none when
  // there is no model.
  std::optional<std::string> TransportStored;
  std::array<double, 5> PriceCustomer{};
  bool chLoad = true;
  bool chTara = true;
  bool chCustZgh = false;
  bool chCustTr = false;
  bool chCustOpt = false;
  bool VatFreeZag = false;
  bool VatFreeOpt = false;
  bool VatFreeTr = false;
  bool VatReduced = false;  // equipment: medical equipment
  bool NonMounted = false;
  bool Technological = false;
  std::array<double, 2> CarriedPair{};
  std::string RefPriceText;
  std::string RefPriceText2;
  bool HasRefPrice = false;
  double RefPrice = 0;
  // The price variants' own form (block 14's payload); none when there are
  // none.
  std::optional<std::string> VariantsStored;

  // Every field to its cleared value; the variants lose their contents and
  // the vehicle model goes.
  void Clear();
  // Copies every field; the variants only when the source has active ones.
  void Assign(const TCalckMaterial& source);

  bool HasPriceVariants() const;
  // Clears PriceStr, ExplicitPriceText, HasExplicitPrice, RefPriceText and
  // HasRefPrice.
  void ClearExplicitPrice();

  void SaveToStream(TStream& stream) const;
  // Clears, then reads the run; returns true when block 11 was present.
  // Unknown blocks are skipped. Throws EReadError when a block or the run is
  // cut short, or a count inside runs past its block.
  bool LoadFromStream(TStream& stream);
  // The same read keeping only what the supply totals look at: the explicit
  // price, the customer prices and switches, the winter group, the distance,
  // the VAT and equipment switches, the carried values and the variants;
  // the texts and the vehicle model stay cleared.
  void LoadSupplyFields(TStream& stream);

  // What a comparison looks at beyond the price inputs.
  struct TCompareScope {
    bool isEquipment = false;       // the transport and storage norms too
    bool withWinterGroup = false;   // with the customer part: the winter-loss group
    bool withCustomerPart = false;  // the customer's prices and switches
  };
  // Three-way order used by the resource comparisons.
  int Compare(const TCalckMaterial& other, const TCompareScope& scope) const;

 private:
  bool ReadRun(TStream& stream, bool supplyOnly);
};

// The material calculation a resource carries in its stored form: a cleared
// one when it has none or an empty run. Throws EReadError when the stored
// run is damaged.
TCalckMaterial MaterialOf(const TKvResursFull& resource);
// Its supply fields alone (TCalckMaterial::LoadSupplyFields): never to be
// stored back.
TCalckMaterial SupplyFieldsOf(const TKvResursFull& resource);
// Stores the calculation into the resource (which then has one).
void StoreMaterial(TKvResursFull& resource, const TCalckMaterial& calc);
// Stores a calculation that differs from the resource's stored one only in
// its customer prices: the four prices are written over their place in the
// stored run (a cleared calculation's run when the resource has none), with
// the bytes StoreMaterial would give for a run in the current form. False,
// the resource untouched, for a run of an older form or a damaged one: the
// caller then stores the whole calculation.
bool StoreCustomerPrices(TKvResursFull& resource, const std::array<double, 5>& customer);

}  // namespace orven
