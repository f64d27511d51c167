#pragma once
// A road vehicle whose hourly operating cost the system computes from its
// own parameters (TParamMashPerev) instead of a catalog price. A price set
// keeps the vehicles its transport calculations use beside its entries
// (TPriceSetVehicles), each with the figures of all the transport work it
// does for the set.
//
// Stream form: a run of tagged blocks, then the end mark:
//   1  code, name, unit (strings); region code (int32)
//   2  the vehicle parameters' own run with its end mark
//   3  note (string); FPrintPrimechan, FGColor, BGColor (int32)
//   4  Paramt (int32); older writers leave it out (read as 0)
// The cost lines, the operating hours and the accumulated figures are
// results and are stored by neither form.
//
// XML form: an element "PricesAuto" with the attributes "Obosnov" (the
// alternative code when set, with "#" and the variant number when that is
// not 0), "Name", "Size", "FPrimechan" (only when not blank; control
// characters as blanks), "CodeSale" (always: SaleCodeOfRegion), and
// "FPrintPrimechan", "Paramt" (when not 0), "FGColor", "BGColor" (when
// not kNoColor), with the parameters' "PRMAuto" inside it.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "core/stream/stream.h"
#include "model/records/kv_resurs_full.h"
#include "prices/transport/param_mash_perev.h"

namespace orven {

class TStoimPerevoz;

// The figures of the transport work a vehicle does for a price set, added
// up over every transport calculation that uses it.
struct TTransportAccumulation {
  double WorkTime = 0;
  double Cost = 0;    // each addition rounded to kopecks
  double Labour = 0;  // likewise
  double Wages = 0;   // likewise
  double Factor = 1.0;
  double Energy = 0;
  double Lubricants = 0;
  double Tyres = 0;
  double Depreciation = 0;
  double Repairs = 0;
  double Taxes = 0;
  double Other = 0;
  double EnergyOfTransportWork = 0;
  double LubricantsOfTransportWork = 0;
  // Quantity and amount per fuel slot (8) and energy-carrier slot (24).
  std::array<std::array<double, 2>, 8> Fuel{};
  std::array<std::array<double, 2>, 24> Carriers{};

  // Adds what one calculation of a transport model gives (the factor is
  // taken, not added).
  void Add(const TStoimPerevoz& model);
};

class TKvResursFullAuto {
 public:
  // A cleared record.
  TKvResursFullAuto() = default;

  std::int32_t Paramt = 0;  // bit 0: marked
  std::string Obosnov;
  std::string Name;
  std::string Size;
  std::int32_t RegionCode = 0;
  double WorkHours = 0;
  double TotalCost = 0;  // line 74
  double Line11 = 0, Line7 = 0;
  double Factor = 1.0;
  double Line22 = 0, Line37 = 0, Line43 = 0, Line3 = 0, Line48 = 0, Line54 = 0, Line59 = 0;
  double Value1001 = 0, Value1000 = 0;
  TParamMashPerev Params;
  std::string FPrimechan;
  std::int32_t FPrintPrimechan = 0;
  std::int32_t FGColor = kNoColor;
  std::int32_t BGColor = kNoColor;
  std::string DisplayText;      // not stored
  std::int32_t StateFlags = 0;  // not stored
  std::string AltCode;          // written to XML instead of the code
  std::int32_t VariantNumber = 0;
  // Given by the price set that keeps the vehicle (its transport lines name
  // it); not stored.
  std::string Id;
  // Not stored; a set's accumulation of the vehicle's transport work.
  TTransportAccumulation Accumulated;

  void Clear();
  // The description and parameters; neither the cost lines nor the
  // accumulation.
  void Assign(const TKvResursFullAuto& source);
  // -1, 0, 1 by code, name, unit, note (ordinal), Paramt, FPrintPrimechan,
  // FGColor, BGColor, then the parameters; cost lines take no part.
  static int Compare(const TKvResursFullAuto& a, const TKvResursFullAuto& b);

  bool IsMarked() const { return (Paramt & 1) != 0; }
  // The name, with the note in brackets on a second line when bits 0 and 1
  // of FPrintPrimechan are both set and the note is not empty.
  std::string GetDisplayName() const;
  // A cost line (3, 7, 11, 22, 37, 43, 48, 54, 59, 74, 1000, 1001) as
  // "#,##0.00##" (a zero as one blank); empty for other numbers.
  std::string GetLineText(int line) const;
  // Adds the vehicle's lines into the twelve totals of the transport-cost
  // statement (totals 6 and 8 untouched).
  void AddToTotals(std::array<double, 12>& totals) const;

  void SaveToStream(TStream& stream) const;
  // Clears, then reads the run; unknown blocks are skipped. Throws
  // EReadError when the run or a block is cut short, the record then as it
  // was.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node parent) const;
  // Nothing for a null node; a number attribute that holds no number reads
  // 0. Throws EReadError for a sale code out of range (the record then as
  // it was) and what the parameters' reader throws.
  void LoadFromXml(const pugi::xml_node& element);
};

}  // namespace orven
