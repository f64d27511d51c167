#include "model/document/global_variables.h"

#include <algorithm>
#include <functional>

#include "core/errors.h"
#include "core/expr/evaluate_formula.h"
#include "core/number/number_format.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/document/options.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr int kKeyWidth = 5;
const char* const kValueMask = "#0.0########";

std::string ValueText(double value) { return FormatFloatPoint(kValueMask, value); }

void WriteBlock(TTaggedRunWriter& payload, TStream& dest, std::int16_t tag) {
  WriteTaggedBlock(payload, dest, tag);
}

}  // namespace

// ---- TGlobalVar -----------------------------------------------------------

void TGlobalVar::Clear() {
  Key.assign(kKeyWidth, '0');
  Name.clear();
  Value = 0;
  Reserved1.clear();
  Reserved2.clear();
  Formula.clear();
  Number.clear();
  Code.clear();
  ObjectName.clear();
  Unit.clear();
  SourceId.clear();
}

std::string TGlobalVar::KeyOf(std::string_view name) {
  std::string key = TrimText(Cp1251Upper(Utf8ToCp1251(name)));
  if (static_cast<int>(key.size()) < kKeyWidth)
    key.insert(0, static_cast<std::size_t>(kKeyWidth) - key.size(), '0');
  return key;
}

void TGlobalVar::SaveToStream(TStream& stream) const {
  TTaggedRunWriter b(stream);
  b.WriteValue<double>(Value);
  StrToStream(b, Name);
  StrToStream(b, Reserved1);
  StrToStream(b, Reserved2);
  StrToStream(b, Formula);
  WriteBlock(b, stream, 1);
  StrToStream(b, Number);
  StrToStream(b, Code);
  StrToStream(b, ObjectName);
  StrToStream(b, Unit);
  WriteBlock(b, stream, 2);
  StrToStream(b, SourceId);
  WriteBlock(b, stream, 3);
  WriteTaggedEndMark(stream);
}

void TGlobalVar::LoadFromStream(TStream& stream) {
  Clear();
  TMemoryStream b;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(stream, b);
    if (tag == kTaggedEndMark) break;
    switch (tag) {
      case 1:
        Value = b.ReadValue<double>();
        Name = StrFromStream(b);
        Reserved1 = StrFromStream(b);
        Reserved2 = StrFromStream(b);
        Formula = StrFromStream(b);
        break;
      case 2:
        Number = StrFromStream(b);
        Code = StrFromStream(b);
        ObjectName = StrFromStream(b);
        Unit = StrFromStream(b);
        break;
      case 3:
        SourceId = StrFromStream(b);
        break;
      default:
        break;
    }
  }
  Key = KeyOf(Name);
}

void TGlobalVar::WriteXml(pugi::xml_node item) const {
  item.append_attribute("VAR1").set_value(Value);
  item.append_attribute("VAR2").set_value(Name.c_str());
  item.append_attribute("VAR3").set_value(Reserved1.c_str());
  item.append_attribute("VAR4").set_value(Reserved2.c_str());
  item.append_attribute("VAR5").set_value(Formula.c_str());
  item.append_attribute("VAR6").set_value(Number.c_str());
  item.append_attribute("VAR7").set_value(Code.c_str());
  item.append_attribute("VAR8").set_value(ObjectName.c_str());
  item.append_attribute("VAR9").set_value(Unit.c_str());
  item.append_attribute("IDR").set_value(SourceId.c_str());
}

// ---- TGlobalVarCollect ----------------------------------------------------

void TGlobalVarCollect::Clear() {
  items_.clear();
  table_.Clear();
  errors_.clear();
}

std::int32_t TGlobalVarCollect::IndexOf(std::string_view name) const {
  const std::string key = TGlobalVar::KeyOf(name);
  std::int32_t lo = 0;
  std::int32_t hi = Count() - 1;
  while (lo <= hi) {
    const std::int32_t mid = (lo + hi) / 2;
    const int c = items_[static_cast<std::size_t>(mid)]->Key.compare(key);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      return mid;
    }
  }
  return -(lo + 1);
}

TGlobalVar& TGlobalVarCollect::SetVariable(std::string_view name, std::string_view number,
                                           std::string_view formula, double value, std::string_view sourceId,
                                           std::string_view unit, std::string_view objectName,
                                           std::string_view code) {
  std::int32_t index = IndexOf(name);
  if (index < 0) {
    auto v = std::make_unique<TGlobalVar>();
    v->Name = AnsiUpperCase(name);
    v->Key = TGlobalVar::KeyOf(name);
    index = -index - 1;
    items_.insert(items_.begin() + index, std::move(v));
  }
  TGlobalVar& v = *items_[static_cast<std::size_t>(index)];
  v.Number = std::string(number);
  v.Code = std::string(code);
  v.ObjectName = std::string(objectName);
  v.Unit = std::string(unit);
  v.SourceId = std::string(sourceId);
  v.Value = value;
  v.Formula = formula.empty() ? ValueText(value) : std::string(formula);
  table_.SetValue(v.Name, value);
  return v;
}

namespace {

void Gather(TGlobalVarCollect& target, const TCollectionRasc& section, int depth) {
  for (const TSectionEntry& entry : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&entry)) {
      const TKvRascenka& r = **item;
      if (r.VarName.empty()) continue;
      const std::string& code = r.DisplayCode.empty() ? r.Obosnov : r.DisplayCode;
      target.SetVariable(r.VarName, std::to_string(r.Num), r.VolumeT, r.VolumeUser, r.FGUIDRASC, r.Size,
                         r.Name, code);
    } else if (const auto* nested = std::get_if<std::unique_ptr<TCollectionRasc>>(&entry)) {
      const TCollectionRasc& s = **nested;
      const TSectionVariableName& hook = DocumentServices().SectionVariableName;
      const std::string name = hook ? hook(s) : std::string();
      if (!name.empty()) {
        target.SetVariable(name, s.PrintNum, {}, s.VolumeUser, s.FGUIDCOLLECT, s.mSize, s.mName, "$$$");
      }
      // The section readers cap nesting; the guard keeps a hand-built tree
      // from exhausting the stack.
      if (depth < kMaxSectionDepth * 4) Gather(target, s, depth + 1);
    }
  }
}

}  // namespace

bool TGlobalVarCollect::Collect(const TCollectionRasc& collection) {
  Clear();
  Gather(*this, collection, 0);
  return EvaluateAll();
}

bool TGlobalVarCollect::EvaluateAll(std::vector<std::string>& errors, Parametr& table) {
  errors.clear();
  table.Clear();
  bool ok = true;
  for (auto& p : items_) {
    TGlobalVar& v = *p;
    double result = v.Value;
    std::string error;
    bool plain = false;
    if (EvaluateFormula(v.Formula, table, result, error, plain)) {
      v.Value = result;
      table.SetValue(v.Name, result);
    } else {
      errors.push_back("[" + v.Name + "] " + error);
      table.SetValue(v.Name, 0.0);
      ok = false;
    }
  }
  return ok;
}

void TGlobalVarCollect::SaveToStream(TStream& stream) const {
  TTaggedRunWriter b(stream);
  b.WriteValue<std::int32_t>(Count());
  for (const auto& v : items_) v->SaveToStream(b);
  WriteTaggedBlock(b, stream, 1);
  WriteTaggedEndMark(stream);
}

void TGlobalVarCollect::LoadFromStream(TStream& stream) {
  Clear();
  TMemoryStream b;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(stream, b);
    if (tag == kTaggedEndMark) break;
    if (tag != 1) continue;
    const auto count = b.ReadValue<std::int32_t>();
    // Every variable takes at least its end mark (2 bytes).
    if (count < 0 || count > kMaxGlobalVariables || static_cast<std::int64_t>(count) * 2 > b.Remaining()) {
      throw EReadError();
    }
    items_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      auto v = std::make_unique<TGlobalVar>();
      v->LoadFromStream(b);
      items_.push_back(std::move(v));
    }
  }
  std::stable_sort(items_.begin(), items_.end(),
                   [](const std::unique_ptr<TGlobalVar>& a, const std::unique_ptr<TGlobalVar>& b) {
                     return a->Key < b->Key;
                   });
}

void TGlobalVarCollect::WriteXml(pugi::xml_node parent) const {
  for (const auto& v : items_) v->WriteXml(parent.append_child("ITEM"));
}

void LoadGlobalVariables(const TOptions& options, TGlobalVarCollect& variables) {
  if (!options.GlobalVariables.Present) {
    variables.Clear();
    return;
  }
  TMemoryStream s;
  const std::string& bytes = options.GlobalVariables.Payload;
  s.WriteBuffer(bytes.data(), bytes.size());
  s.SetPosition(0);
  variables.LoadFromStream(s);
}

void StoreGlobalVariables(TOptions& options, const TGlobalVarCollect& variables) {
  TMemoryStream s;
  variables.SaveToStream(s);
  options.GlobalVariables.Present = true;
  options.GlobalVariables.Payload.assign(reinterpret_cast<const char*>(s.Memory()),
                                         static_cast<std::size_t>(s.Size()));
}

}  // namespace orven
