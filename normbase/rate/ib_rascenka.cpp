// The rate record: reset, copy, code forms, bilingual texts and the status
// table of user norms.

#include "normbase/rate/ib_rascenka.h"

#include "core/clipboard/localized_xml_text.h"
#include "core/text/text_util.h"
#include "normbase/codes/norm_code_forms.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

bool IsOnlyBlanks(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

}  // namespace

std::string TIBResurs::GetNameText(int language) const {
  std::string t = LocalizedXmlText(name, language);
  return IsEmptyOrSpaces(t) ? LocalizedXmlText(name, 1 - language) : t;
}

std::string TIBResurs::GetUnitText(int language) const {
  std::string t = LocalizedXmlText(unit, language);
  return IsEmptyOrSpaces(t) ? LocalizedXmlText(unit, 1 - language) : t;
}

const TStatusItem& GetStatusItem(std::int32_t id) {
  static const TStatusItem kStatuses[] = {
      {0, "Не установлен", ""},
      {101, "В разработке", "255,255,153"},
      {102, "На согласовании", "255,204,153"},
      {105, "Утверждено", "83,255,83"},
  };
  for (const auto& s : kStatuses)
    if (s.id == id) return s;
  return kStatuses[0];
}

TIBRascenka::TIBRascenka() { Reset(); }

void TIBRascenka::Reset() {
  const std::int32_t version = version_;
  code_.clear();
  name.clear();
  unit.clear();
  extra_text.clear();
  work_text.clear();
  edit_time = Now();
  editor.clear();
  view_value = 0;
  mass = 0;
  definition = 0;
  book_type = 0;
  catalog_id = 0;
  loaded = 0;
  marks = {};
  fragment.reset();
  components = {};
  fifth_price_value = 4.0;
  comment.Clear();
  working_texts = {};
  cargo_class = 0;
  transport_group = 0;
  status = 0;
  old_texts = {};
  old_byte = 0;
  old_number = 0;
  fallback_ = {};
  active = true;
  items_.clear();
  version_ = version;
}

void TIBRascenka::Assign(const TIBRascenka& s) {
  Reset();
  code_ = s.code_;
  name = s.name;
  unit = s.unit;
  extra_text = s.extra_text;
  work_text = s.work_text;
  mass = s.mass;
  definition = s.definition;
  book_type = s.book_type;
  catalog_id = s.catalog_id;
  loaded = s.loaded;
  marks = s.marks;
  fifth_price_value = s.fifth_price_value;
  components = s.components;
  old_texts = s.old_texts;
  old_byte = s.old_byte;
  old_number = s.old_number;
  items_ = s.items_;
}

bool TIBRascenka::IsUserCatalogRate() const { return IsUserBookType(catalog_id); }

void TIBRascenka::SetCode(std::string_view code) { code_ = NormalizeCode(code, false, IsUserCatalogRate()); }

std::string TIBRascenka::GetDisplayCode() const { return FormatRateCode(code_, IsUserCatalogRate()); }

std::string TIBRascenka::GetBookCode() const { return ExtractBookCode(code_); }

std::int32_t TIBRascenka::GetCodeKind() const { return NormalizeDefinition(definition); }

bool TIBRascenka::IsInstallationRate() const { return IsInstallationDefinition(definition); }

int TIBRascenka::GetResourceClass() const { return ResourceKindOfBook(book_type, definition); }

std::string TIBRascenka::TextOf(const std::string& field, int language, TextField flag, bool trim_blank) {
  fallback_[flag] = false;
  std::string t = LocalizedXmlText(field, language);
  const bool blank = trim_blank ? IsEmptyOrSpaces(t) : IsOnlyBlanks(t);
  if (!blank) return t;
  std::string other = LocalizedXmlText(field, 1 - language);
  fallback_[flag] = !other.empty();
  return other;
}

std::string TIBRascenka::GetNameText(int language) { return TextOf(name, language, tfName, true); }
std::string TIBRascenka::GetUnitText(int language) { return TextOf(unit, language, tfUnit, true); }
std::string TIBRascenka::GetExtraText(int language) { return TextOf(extra_text, language, tfExtra, true); }

std::string TIBRascenka::GetCommentText(int language) {
  std::string t = TextOf(comment.text, language, tfComment, true);
  return ReplaceAll(ReplaceAll(std::move(t), "#10", "\n"), "#13", "\r");
}

std::string TIBRascenka::GetWorkTextNoFallback(int language, bool no_fallback) {
  if (no_fallback) {
    fallback_[tfWork] = false;
    return LocalizedXmlText(work_text, language);
  }
  return TextOf(work_text, language, tfWork, false);
}

void TIBRascenka::SetNameText(int language, std::string_view text) {
  name = SetLocalizedXmlText(name, text, language);
}
void TIBRascenka::SetUnitText(int language, std::string_view text) {
  unit = SetLocalizedXmlText(unit, text, language);
}
void TIBRascenka::SetExtraText(int language, std::string_view text) {
  extra_text = SetLocalizedXmlText(extra_text, text, language);
}
void TIBRascenka::SetWorkText(int language, std::string_view text) {
  work_text = SetLocalizedXmlText(work_text, text, language);
}
void TIBRascenka::SetCommentText(int language, std::string_view text) {
  const std::string stored = ReplaceAll(ReplaceAll(std::string(text), "\n", "#10"), "\r", "#13");
  comment.text = SetLocalizedXmlText(comment.text, stored, language);
}

int TIBRascenka::IndexOfResource(std::string_view code) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].code == code) return static_cast<int>(i);
  return -1;
}

TIBResurs* TIBRascenka::FindResource(std::string_view code) {
  return SafeListItem(items_, IndexOfResource(code));
}

}  // namespace orven
