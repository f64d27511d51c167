#pragma once
// Corrections (поправки) of a rate item: coded rules of the normative base
// that multiply some of the item's coefficients, name themselves in the
// item's texts and may concern only certain resources. A rate item owns at
// most one list; the list keeps the corrections in the order added and the
// factors per coefficient number that follow from them.

#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "core/text/text_util.h"

namespace orven {

// Coefficient numbers a correction may touch: 0 .. kPoprMaxKoeff.
inline constexpr int kPoprMaxKoeff = 155;

// The numbers that follow coefficient 2 and coefficient 8 in a formula.
const std::vector<int>& PoprNumbersAfter2();
const std::vector<int>& PoprNumbersAfter8();

// One correction. Texts marked Ua are the Ukrainian variants of the Russian
// ones beside them.
class _TPoprItem {
 public:
  std::string PoprRes;   // "/"-separated: operation sign + resource code; empty = every resource
  std::string PoprK;     // "number=value" entries separated by ";"
  std::string PoprName;  // name added to the item's correction names
  std::string PopOb;     // justification
  std::string Obosnov;   // code of the correction, in display form
  std::string Comment;   // conditions of application
  std::string PopObUa;
  std::string PoprNameUa;
  std::string CommentUa;
  std::string SpareText;  // ninth text of the normative record, carried along
  double ParamA = 0;
  double ParamB = 0;
  std::int32_t ParamKind = 0;  // 0 none; 1 "A|B"; 2 "A~B"; above 0 ParamOb is the justification
  std::string ParamOb;

  void Clear() { *this = _TPoprItem(); }
  void Assign(const _TPoprItem& other) { *this = other; }

  const std::string& Name(bool ukrainian) const { return ukrainian ? PoprNameUa : PoprName; }
  // ParamOb when ParamKind is above 0, else PopOb of the language.
  const std::string& Justification(bool ukrainian) const;
  const std::string& CommentText(bool ukrainian) const { return ukrainian ? CommentUa : Comment; }

  // Blocks 1 to 4 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Empties the fields of blocks 1, 2 and 4 (block 3 texts keep their values
  // when the block is missing), reads the blocks present and turns every "_"
  // of both justifications into a blank. Throws EReadError when the run or a
  // block is cut short.
  void LoadFromStream(TStream& stream);

  // The normative record: nine string fields (justification, name and
  // conditions in Russian and Ukrainian, resources, formula, spare text).
  void SaveNormRecord(TStream& stream) const;
  // Reads the record, tidies both condition texts and fills an empty
  // language variant from its partner. Throws EReadError when it is cut short.
  void LoadNormRecord(TStream& stream);

  // Whether the correction concerns one of the resource codes (display
  // form). True for an empty PoprRes, false for an empty list otherwise.
  bool AppliesToResources(const TStringList& codes) const;

  bool operator==(const _TPoprItem&) const = default;
};

// The factor of one coefficient number.
struct _TItemKoeffC {
  std::int32_t Number = 0;
  double Value = 1.0;      // product of the factors
  std::string Text;        // the factors, each "#0.00####", joined by "*"
  std::int32_t Count = 0;  // factors multiplied in

  bool operator==(const _TItemKoeffC&) const = default;
};

// Translates a text between languages ("ru", "uk", "kk", "en"); false when
// the translation failed.
using TTranslateTextFn = std::function<bool(const std::string& text, std::string_view from,
                                            std::string_view to, std::string& out)>;

// The record of a correction code (brought to the current series) read
// from the open normative base (TCorrectionBaseServices) into `item`, which
// takes the display code. False without a base or a record; the item is
// then as it was. Throws what the query throws, EReadError or EInvalid for a
// damaged record (the item as it was).
bool LoadCorrectionFromNormBase(_TPoprItem& item, std::string_view code);

class _TPoprCollect {
 public:
  _TPoprCollect() = default;
  _TPoprCollect(const _TPoprCollect& other) { Assign(other); }
  _TPoprCollect& operator=(const _TPoprCollect& other);

  std::string ResName;  // names of the corrections, each after a blank
  std::string ResOb;    // justifications, separated by "#"

  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count()-1.
  _TPoprItem* Item(int index) const;
  // Appends and returns the item (owned by the list).
  _TPoprItem* Add(std::unique_ptr<_TPoprItem> item);
  _TPoprItem* Add(const _TPoprItem& item) { return Add(std::make_unique<_TPoprItem>(item)); }
  const std::vector<_TItemKoeffC>& Factors() const { return factors_; }

  // Removes the items, empties both texts and drops the factors.
  void Clear();
  // Through the stored form, as the stream reader has it.
  void Assign(const _TPoprCollect& other);

  // Block 1 (texts, short factors, items), block 2 (full factors), end mark.
  void SaveToStream(TStream& stream) const;
  // Clears and reads; every "_" of ResOb becomes a blank, and a stream
  // without block 2 gets its factors from Recalc(false).
  // Throws EReadError when the run or a block is cut short or a count
  // exceeds the bytes of its block, EObjectBudgetExceeded when the read's
  // memory budget runs out (model/rascenka/object_budget.h), EInvalid when
  // Recalc meets a value that is no number.
  void LoadFromStream(TStream& stream);

  // Appends "PoprCollect" to `parent`: ResName and ResOb, "ResKoeff" with
  // one "item" (NUM, DUM) per factor, "Items" with one "item" per
  // correction (PoprRes, PoprK, Obosnov and the Russian PoprName, PopOb,
  // Comment, which the reader takes for both languages).
  void SaveToXml(pugi::xml_node parent) const;
  // Reads the first "PoprCollect" found below the node (nothing changes
  // without one). Throws EInvalid when a factor value is no number.
  void LoadFromXml(const pugi::xml_node& node);

  // Appends the corrections whose codes a "#"-separated text names, read
  // from the open normative base. Nothing without a base; any failure ends
  // the loop quietly, keeping the corrections read before it.
  void LoadFromNormBase(std::string_view codes);

  // Rebuilds ResName, ResOb and the factors from the items. Throws EInvalid
  // when a formula value is no number.
  void Recalc(bool ukrainian);
  // The step of Recalc for one correction. Throws EInvalid as Recalc.
  void ApplyFormula(std::string_view name, std::string_view justification, std::string_view formula);

  // The count of factors of the number with its value and text; for the
  // numbers that follow coefficients 2 and 8 the factor of 2 or 8 stands in.
  // 0 with the outputs untouched when there is none.
  std::int32_t GetCoefficient(int number, double& value, std::string& text) const;

  // The codes of all corrections, each followed by "#" (with "(A|B)" or
  // "(A~B)" after codes with parameters).
  std::string GetText() const;

  bool Contains(std::string_view code) const { return Find(code) != nullptr; }
  _TPoprItem* Find(std::string_view code) const;
  bool DeleteFirst(std::string_view code);
  bool DeleteAll(std::string_view code);
  // Some item names the resources it concerns.
  bool HasResourceLists() const;
  // Asked before a correction is added by the correction dialog.
  bool CanAddCorrection() const { return true; }
  // A correction is named exactly "Демонтаж" (Russian name).
  bool HasNamed(std::string_view name) const;

  // Translates both condition texts of every item, stored only when both
  // succeed (the first failure ends the walk), then ResName. Languages by
  // index: 0 "ru", 1 "uk", 2 "kk", 3 "en"; other indexes do nothing.
  void TranslateComments(int sourceLanguage, int targetLanguage, const TTranslateTextFn& translate);

  struct THtmlForm {
    bool oldForm = false;       // the older column set
    bool noCheckMarks = false;  // no check mark for items without a resource list
    bool ukrainian = false;     // Ukrainian headers and texts
    double scale = 1.0;         // the screen scale that widens the columns
  };
  // The HTML table of the project window.
  std::string BuildHtml(const THtmlForm& form) const;

 private:
  std::vector<std::unique_ptr<_TPoprItem>> items_;
  std::vector<_TItemKoeffC> factors_;
};

}  // namespace orven
