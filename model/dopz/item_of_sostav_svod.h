#pragma once
// The chapter data of an additional-cost item: how its amount is obtained,
// which cost columns it fills, its exchange code and variable name, its
// justification and names in both languages and the taxation systems under
// which it applies. Stored in the item's stream as a short name-value text.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace pugi {
class xml_node;
}

namespace orven {

class TParametrsDopZt;

// One entry of the catalogs of summary items.
struct TInfoOfSostavSvod {
  static constexpr int kTaxSystemCount = 11;

  // 0 individual table, 1 profit or administrative table, 2 design or
  // expertise calculation, 3 numbered template (CodRaschet), 4 percentage,
  // 5 money amount, 6 money per hour.
  std::uint8_t tSelect = 5;
  std::uint8_t CodSelect = 0;
  std::uint8_t CodRaschet = 0;
  std::uint8_t chaper = 1;  // chapter index 0..9
  std::string IBD;
  std::string VARNAME;
  std::string OBOSNOV;
  std::string NAME;
  std::string OBOSNOVUA;
  std::string NAMEUA;
  // The cost columns ГОР, СР, МР, ОБ, ПР, ПНР, ПИР the amount falls into.
  bool GOR = false;
  bool STR = false;
  bool MNT = false;
  bool OB = false;
  bool PR = false;
  bool PNR = false;
  bool PIR = false;
  std::bitset<kTaxSystemCount> sysNalog{(1u << kTaxSystemCount) - 1};
  double Val = 0;
  bool DEF = false;

  bool operator==(const TInfoOfSostavSvod&) const = default;
};

class TItemOfSostavSvod : public TInfoOfSostavSvod {
 public:
  bool USR = true;   // made by the user (false once copied from a catalog entry)
  std::string Expr;  // the formula as the user entered it

  // The defaults above.
  void Clear() { *this = TItemOfSostavSvod{}; }
  // Every field of the entry; then USR false and Expr empty.
  void AssignInfo(const TInfoOfSostavSvod& entry);
  void Assign(const TItemOfSostavSvod& other) { *this = other; }

  // The comma text of name@value pairs: Ts, Cs, Cr, Ch, Ob, Obu, Nmu, Ib,
  // Nm, Vr, GOR, STR, MNT, OBR, PR, PNR, PIR, Nal, Val (locale separator),
  // DEF, Expr, USR.
  std::string ToShortText() const;
  // Clears, then reads the pairs by name: integers only when valid, flags
  // true exactly at "1", missing texts empty. Throws EInvalid when "Val" is
  // no number (it is read last, so every other field is in place).
  void FromShortText(std::string_view text);

  // Block 1 with the short text, and the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark. Throws EReadError when the
  // run is cut short and EInvalid as FromShortText.
  void LoadFromStream(TStream& stream);

  // Reads the element "Item" of the child "InfoOfSostavSvod" of the node
  // (nothing changes when either is missing) over the current values:
  // texts, the calculation numbers (defaults 5, 0, 0 and chapter index 2),
  // six column flags, USR from "flUser" and a set of taxation systems in
  // the exchange bit layout (0 keeps the set). VARNAME, PIR, Val, DEF and
  // Expr are not read.
  void LoadFromXml(const pugi::xml_node& node);

  bool operator==(const TItemOfSostavSvod&) const = default;
};

// The taxation systems in the exchange bit layout (member 0 is bit 16, 7
// and 8 change places, 10 is 2048) and back; bit 1024 names no member.
std::uint32_t TaxSystemsToExchangeBits(const std::bitset<TInfoOfSostavSvod::kTaxSystemCount>& systems);
std::bitset<TInfoOfSostavSvod::kTaxSystemCount> TaxSystemsFromExchangeBits(std::uint32_t bits);

// Adds the exchange element "Item" of chapter data under the node: the
// calculation numbers, texts, column flags (PIR is not written) and taxation
// systems, and with the item's parameters the norm figures its code shows
// in the exchange form (language 1: the Ukrainian description). A
// temporary-buildings item with a linear scale gets the parameters'
// HozSposob set to 1, as the exchange form has always done.
void WriteSostavSvodExchangeItem(const TItemOfSostavSvod& item, pugi::xml_node& parent,
                                 TParametrsDopZt* params, int language);

// Chapter data keyed by variable name (exact comparison, first match).
class TCollectionOfSostavSvod {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // nullptr outside 0 .. Count() - 1.
  TItemOfSostavSvod* GetItem(int index) const;
  // The item that bears the entry's variable name, unchanged; else a new
  // item copied from the entry and appended.
  TItemOfSostavSvod& AddInfo(const TInfoOfSostavSvod& entry);
  int IndexOfVarName(std::string_view name) const;
  TItemOfSostavSvod* FindByVarName(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TItemOfSostavSvod>> items_;
};

}  // namespace orven
