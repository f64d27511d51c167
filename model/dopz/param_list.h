#pragma once
// The named parameters of an additional-cost item's individual calculation:
// the input parameters ("ПР1", "ПР2", ...) and the result parameters (the
// item code followed by ".ПР"), each a formula published under its variable
// name. Their stream form sits inside the item's block 1, their XML form
// inside the item's exchange element ("VV1", "VV2"). The evaluation of a
// parameter lives with the calculation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/leksema.h"
#include "core/stream/stream.h"
#include "model/dopz/kept_form.h"

namespace pugi {
class xml_node;
}

namespace orven {

class TItemParam {
 public:
  // TipPrn bit: the parameter does not apply (its condition is not zero).
  static constexpr std::uint8_t kNotApplied = 8;

  std::uint8_t Npop = 0;     // kind number set by the template
  std::uint8_t Nt = 0;       // second kind number, read by the item dialog
  std::uint8_t Version = 2;  // kept in the XML form only
  std::uint8_t TipPrn = 0;   // flag set; other bits than kNotApplied kept as read
  std::string Name;          // caption in the language the template used
  std::string Formula;
  std::string Variable;
  std::string FormulaStr;  // the last evaluated formula as text
  double Value = 0;        // the last evaluated value
  Leksema LEK;             // stored token list, XML form only
  std::string ParentFormula;
  std::string CalckFormula;  // condition variable: not zero, the parameter does not apply

  // Every field to its default; Version keeps its value.
  void Clear();

  // Blocks 1 (kinds, value, four texts, TipPrn), 2 (ParentFormula), 3
  // (CalckFormula) and the end mark; Version and LEK are not stored.
  void SaveToStream(TStream& stream) const;
  // Reads blocks to the end mark: fields of a missing block keep their
  // values. Throws EReadError when a block or the run is cut short.
  void LoadFromStream(TStream& stream);

  bool operator==(const TItemParam& o) const;
};

class TParamList {
 public:
  // The stream form counts parameters in 16 bits.
  static constexpr int kMaxStoredItems = 32767;

  TParamList() = default;
  TParamList(const TParamList& other);
  TParamList& operator=(const TParamList& other);
  TParamList(TParamList&&) noexcept = default;
  TParamList& operator=(TParamList&&) noexcept = default;

  int Count() const { return static_cast<int>(items_.size()); }
  // nullptr outside 0 .. Count() - 1.
  TItemParam* GetItem(int index) const;
  // The first parameter whose Variable equals the name exactly; nullptr when none.
  TItemParam* FindByVariable(std::string_view name) const;
  TItemParam& Add();
  void Clear();

  // Block 1 with a 16-bit count and the parameters, then the end mark. A
  // list that did not change since it was read writes the bytes it was read
  // from. Throws EInvalid when the list has more parameters than the form
  // can count.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark; every block 1 appends its
  // parameters, other blocks are skipped. Throws EReadError when the run is
  // cut short or announces more parameters than its bytes can hold; the
  // list is then empty.
  void LoadFromStream(TStream& stream);

  // One child "Item" of the parent per parameter, every attribute written,
  // and its token list as "LEK".
  void SaveToXml(pugi::xml_node& parent) const;
  // Clears, then reads one parameter from every child element whatever its
  // name; missing attributes read as 0 or empty (Version too).
  void LoadFromXml(const pugi::xml_node& list);

  // The same parameters in the same order (the bytes read are not compared).
  bool operator==(const TParamList& o) const;

 private:
  void WriteForm(TStream& stream) const;

  std::vector<std::unique_ptr<TItemParam>> items_;
  TKeptForm kept_;
};

}  // namespace orven
