#include "normbase/codes/rate_item_codes.h"

#include <cstddef>

#include "model/rascenka/kv_rascenka.h"
#include "normbase/codes/norm_code_forms.h"

namespace orven {

namespace {

constexpr std::uint8_t kBookWithoutNorm = 31;
constexpr std::int32_t kRegionKeepsCodes = 999998;

std::string RegionForm(const TKvRascenka& item, std::string_view code) {
  return FormatResourceCodeForRegion(code, item.Region.FRegion, item.Region.IsUserCatalog());
}

}  // namespace

std::string GetRascenkaBaseCode(const TKvRascenka& item) {
  if (item.TipRasc == kRascSpecial || item.BookType == kBookWithoutNorm) return item.Obosnov;
  const std::string_view code = item.Obosnov;
  return RegionForm(item, code.substr(0, code.find('#')));
}

std::string GetRascenkaDisplayCode(const TKvRascenka& item) {
  if (item.TipRasc == kRascSpecial || item.BookType == kBookWithoutNorm ||
      item.Region.FRegion == kRegionKeepsCodes)
    return item.Obosnov;
  return RegionForm(item, item.Obosnov);
}

bool IsComplexCode(std::string_view code) {
  if (code.find("ВД") != std::string_view::npos) return false;
  const std::size_t p = code.find("П");
  if (p != std::string_view::npos && p != 0) return false;
  std::size_t parts = 1;
  for (char c : code)
    if (c == '-') ++parts;
  if (parts == 2) return true;
  return parts >= 3 && code.find("-ДР") != std::string_view::npos;
}

std::string GetRascenkaNormBaseCode(const TKvRascenka& item, bool machineForm) {
  std::string code = item.Obosnov;
  if (machineForm && (item.TipRasc == kRascMachine || item.TipRasc == kRascMachine2) && IsComplexCode(code) &&
      code.starts_with("СН"))
    code.replace(0, std::string_view("СН").size(), "КБМ");
  return code;
}

bool HasResourceCodeContaining(const TKvRascenka& item, std::string_view text) {
  for (const auto& r : item.Resources())
    if (r->Obosnov.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace orven
