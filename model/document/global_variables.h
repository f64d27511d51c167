#pragma once
// The global formula variables of one document: sections and rate items of
// a local estimate that carry a variable name publish their volume under
// that name, and the volume formulas of other rate items use it. The
// collection keeps them sorted by a key (the upper-cased name padded with
// "0" on the left to five characters, compared as windows-1251 bytes), so
// names that are numbers sort numerically, and evaluates them in that
// order: a formula sees only the variables whose key sorts before its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/parametr.h"
#include "core/stream/stream.h"
#include "model/document/document_services.h"

namespace orven {

class TCollectionRasc;
class TOptions;

// The variable name a section carries (TDocumentServices, document_services.h).

// Most variables a stored collection may hold; a larger count is damage.
inline constexpr std::int32_t kMaxGlobalVariables = 1000000;

class TGlobalVar {
 public:
  TGlobalVar() { Clear(); }
  void Clear();

  // The sort key of a name: upper-cased, trimmed, windows-1251 bytes padded
  // on the left with '0' to five characters.
  static std::string KeyOf(std::string_view name);

  // Block 1 value, name, reserved 1, reserved 2, formula; block 2 number,
  // code, object name, unit; block 3 source id; end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, reads, rebuilds the key from the stored name. Throws EReadError
  // when the run or a block ends early.
  void LoadFromStream(TStream& stream);
  // Attributes VAR1 to VAR9 and IDR of the element.
  void WriteXml(pugi::xml_node item) const;

  bool operator==(const TGlobalVar&) const = default;

  std::string Key;  // windows-1251 bytes
  std::string Name;
  double Value = 0;
  std::string Reserved1;
  std::string Reserved2;
  std::string Formula;
  std::string Number;
  std::string Code;
  std::string ObjectName;
  std::string Unit;
  std::string SourceId;
};

class TGlobalVarCollect {
 public:
  TGlobalVarCollect() = default;
  TGlobalVarCollect(const TGlobalVarCollect&) = delete;
  TGlobalVarCollect& operator=(const TGlobalVarCollect&) = delete;

  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  const TGlobalVar& Item(int index) const { return *items_[static_cast<std::size_t>(index)]; }
  // Binary search by the key of the name: the index, or -(insertion + 1).
  std::int32_t IndexOf(std::string_view name) const;

  // Finds or creates the variable (name upper-cased) and sets its data; an
  // empty formula becomes the value written "#0.0########". The value goes
  // to the variable table too. Returns the variable.
  TGlobalVar& SetVariable(std::string_view name, std::string_view number, std::string_view formula,
                          double value, std::string_view sourceId, std::string_view unit,
                          std::string_view objectName, std::string_view code);

  // Clears, gathers the variables of a local estimate's collection (sections
  // and rate items in element order, nested sections depth first; a later
  // variable of a name overwrites the earlier), evaluates them. True when
  // every formula evaluated.
  bool Collect(const TCollectionRasc& collection);

  // Clears the error lines and the table, then evaluates every formula in
  // key order over the table; a failure adds "[NAME] message", counts the
  // name as 0 and keeps the variable's value. True when none failed.
  bool EvaluateAll(std::vector<std::string>& errors, Parametr& table);
  bool EvaluateAll() { return EvaluateAll(errors_, table_); }

  // Block 1 = count, then every variable's run; end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, reads, sorts by key. Throws EReadError on a damaged run or a
  // count beyond kMaxGlobalVariables or the bytes of the block.
  void LoadFromStream(TStream& stream);
  // A child ITEM of `parent` for every variable in list order.
  void WriteXml(pugi::xml_node parent) const;

  const Parametr& Table() const { return table_; }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::vector<std::unique_ptr<TGlobalVar>> items_;
  Parametr table_;
  std::vector<std::string> errors_;
};

// The document options keep the collection's run as block 7. Reading an
// options object without that block clears the collection. Throws as
// TGlobalVarCollect::LoadFromStream.
void LoadGlobalVariables(const TOptions& options, TGlobalVarCollect& variables);
// Stores the collection's run as block 7 of the options (always present
// afterwards); the caller marks the options changed.
void StoreGlobalVariables(TOptions& options, const TGlobalVarCollect& variables);

}  // namespace orven
