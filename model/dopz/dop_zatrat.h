#pragma once
// One additional cost of a summary estimate or contract price (winter rise,
// temporary buildings, profit, VAT, a user's item ...): its code, chapter,
// switches, formula texts, amounts and owned parameter objects, with its
// tagged block form. The evaluation of the formulas and the derivation of
// formulas from amounts live with the calculation; the list form and the
// exchange form of the item are written elsewhere.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/stream/stream.h"
#include "core/util/service_slot.h"
#include "model/dopz/dop_columns.h"
#include "model/dopz/item_of_sostav_svod.h"
#include "model/dopz/itogo_user_input_pred.h"
#include "model/dopz/opaque_run.h"
#include "model/dopz/param_list.h"
#include "model/dopz/parametrs_dop_zt.h"
#include "model/dopz/sostav_svod_catalogs.h"

namespace pugi {
class xml_node;
}

namespace orven {

class TDopZatrat {
 public:
  static constexpr int kWorkKindCount = 5;

  // A blank item as Create leaves it (Reset gives the defaults of a blank
  // item of a list, which differ).
  TDopZatrat();

  std::int32_t CheckMode = 0;  // above 0: no formula syntax check
  bool Fusevedomost = false;
  bool MsProjectProperty = false;
  std::uint8_t Chapter = 0;
  std::uint8_t AuxByte = 0;
  // 0 own statements, 1 individual calculation of VV1/VV2, 2..6 statements
  // of a standard kind, 7 and above nothing unless the user's input is asked.
  std::uint8_t Std = 0;
  std::uint8_t TipVid = 0;
  bool Separate = false;
  bool Calculate = false;  // switched on
  bool Include = false;
  bool Align = false;
  bool PrintF = false;
  bool InObjSmt = false;   // free of VAT
  bool InSvodSmt = false;  // ecological item
  bool InLocSmet = false;
  bool InShapka = false;
  bool CommandUAUsred = false;
  std::int32_t AuxValue = 0;
  std::int32_t TipZt = 0;
  std::string Name;
  std::string NamePrimA;
  std::string NameRaschet;
  std::string NumRaschet;
  std::string Def;  // the item's code and variable name
  std::string Obosnov;
  std::string Expr;
  std::string ExprCalc;
  // The 26 summary columns and then the three further ones (the list form
  // names those "ItogoGz"), in column order.
  std::array<double, kDopColumnCount> Itogo{};
  std::string Resa;
  // The input and the result parameters of the item's individual calculation.
  TParamList VV1;
  TParamList VV2;
  TItemOfSostavSvod SostavSvod;  // chapter data
  TParametrsDopZt Params;        // norm parameters
  // Design-work parameters, in their stored form; only read ones exist.
  std::optional<TOpaqueRun> paramproj;
  bool OnePeriod = true;
  bool ustpredel = false;
  double AmountBeforeLimit = 0;
  double LimitBase = 0;
  TItogoUserInputPred IPRD;
  std::int32_t flagneed = 0;
  std::array<double, kWorkKindCount> WorkKindTotals{};

  // The defaults of a blank item of a list: chapter 8, TipVid 1, AuxByte 1,
  // switched on, included, ecological, one period; all else cleared.
  void Reset();
  // A copy through the stream form: amounts, Resa and the limit figures are
  // not carried.
  void Assign(const TDopZatrat& source);

  // Blocks 1 to 15 and 17 to 20, and the end mark.
  void SaveToStream(TStream& stream) const;
  // Resets, then reads blocks to the end mark and applies the reading rules
  // (chapter codes that are not one period, the reduced VAT rate, the
  // formula in use). Throws EReadError when a block, a nested run or the
  // run itself is cut short, and EInvalid for damaged chapter data; the
  // fields read before stay.
  void LoadFromStream(TStream& stream);

  // True when the code is one of the items of returnable amounts.
  bool IsReturnItem() const;

  // СР + МР + ОБ + ПР + ГОР + ПНР + ПИР: the item's total.
  double GetSumOfColumns() const;
  // The same without the equipment column ОБ.
  double GetSumWithoutTen() const;

  // The item's element of the list's XML form: texts, integers, the flags
  // that are set (as "1"), the amounts as "#"-terminated lists.
  void WriteListXml(pugi::xml_node& node) const;
  // Reads that element over the item's current values: missing texts and
  // integers read as empty and 0, a flag is set only by "1", missing or
  // unreadable amounts leave the amount as it was.
  void ReadListXml(const pugi::xml_node& node);

  // One work kind of the amounts in the attribute names of the cost
  // accumulator's XML form (0 construction, 1 installation, 2 other, 3
  // commissioning, 4 design, 6 mining, -2 equipment, -1 the whole item),
  // with "digits" decimals unless the rounding kind fixes them. Returns
  // whether the work kind's amount is not zero (always true for -1, false
  // for a kind it does not know, which writes nothing).
  bool WriteAmountsXml(pugi::xml_node& node, int workKind, bool withOverheads, int digits) const;

  // The parameter list of a blank item: empty.
  static TParamList EmptyParamList() { return TParamList{}; }
};

// Orders two items by a built-in catalog: VAT items last, the contract
// total before them, the others by the position of their variable name in
// the catalog (a user's item whose name the catalog lacks: the last entry
// of its chapter index). Returns -1, 0 or 1. Sorting by pricing method 1
// uses table G, by method 2 table H, the housing summary kind E, the
// mining-industry kind F, the others D.
int CompareItemsByCatalog(const TDopZatrat& a, const TDopZatrat& b, TSostavSvodTable catalog);
// The position of a code among the variable names of the mining-industry
// catalog, else of the housing one, else of table D; -1 when in none.
int FindCatalogIndexOfCode(std::string_view code);

// Builds the formula in use of an item from its norm parameters (for an
// item read without one). The calculation area installs it at start; the
// default builds an empty text.
using TDopExprCalcBuilder = std::function<std::string(const TDopZatrat&)>;

// What the additional-cost records are handed from the areas above.
struct TDopServices {
  TDopExprCalcBuilder ExprCalcBuilder;  // empty: an empty text
};
TServiceSlot<TDopServices>& DopServicesSlot();
using TDopServicesScope = TServiceScope<TDopServices, &DopServicesSlot>;

}  // namespace orven
