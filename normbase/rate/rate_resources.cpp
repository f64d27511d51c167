// Resource items of a rate from the base, labour names and the listing
// order.

#include "normbase/rate/rate_resources.h"

#include <algorithm>

#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_statement.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr std::string_view kLabourPrefix = "ТСО-";

int ClassRank(int cls) {
  static constexpr int kRanks[15] = {5, 40, 10, 30, 50, 20, 60, 80, 85, 90, 99, 100, 0, 101, 5};
  // A class outside 0..14 comes only from a damaged body: it goes last.
  return cls >= 0 && cls < 15 ? kRanks[cls] : 1000;
}

std::string DottedKey(const std::string& code) {
  const std::size_t dot = code.find('.');
  if (dot == std::string::npos) return PadLeftZeros(code, 5) + "00000";
  return PadLeftZeros(code.substr(0, dot), 5) + PadLeftZeros(code.substr(dot + 1), 5);
}

std::string XmlAttr(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '"') {
      out += "&quot;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::int32_t GetBookType(TdmNDI& base, std::int32_t base_id, std::string_view book_code) {
  if (base.IsUserCatalogBase()) return base.catalog_book_type ? base.catalog_book_type(base_id) : 11;
  for (const auto& b : base.BookList())
    if (b.base_id == base_id && b.basis_code == book_code) return b.book_type;
  return 1;
}

void SetLabourItemName(TIBResurs& item, bool installation) {
  if (!item.code.starts_with(kLabourPrefix)) return;
  std::string grade = Cp1251ToUtf8(Utf8ToCp1251(item.code.substr(kLabourPrefix.size())).substr(0, 36));
  std::replace(grade.begin(), grade.end(), '-', '.');
  const std::string ru = std::string(installation ? "Затраты труда рабочих-монтажников разряда "
                                                  : "Затраты труда рабочих-строителей разряда ") +
                         grade;
  const std::string ua = std::string(installation ? "Витрати труда робiтникiв-монтажників розряду "
                                                  : "Витрати труда робiтникiв-будiвельникiв розряду ") +
                         grade;
  item.name = "<ru value=\"" + XmlAttr(ru) + "\"/> <ua value=\"" + XmlAttr(ua) + "\"/>";
}

bool LoadRateOfCode(TdmNDI& base, std::int32_t catalog_id, std::string_view code, TIBRascenka& rate) {
  const bool user = IsUserBookType(catalog_id);
  std::int32_t catalog = catalog_id;
  if (!user) {
    if (base.ListBase().empty()) return false;
    catalog = CatalogIdOfRegion(base.ListBase().front().code);
  }
  const std::string table = RateTableName(catalog);
  const std::string code38 = NormalizeCode(code, false, user);
  std::string body;
  {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr, "SELECT RS FROM " + table + " WHERE OBOSNOV = :CODE");
    st.Param("CODE").SetString(code38);
    st.Execute();
    if (!st.Fetch()) return false;
    body = st.Column(0).AsBytes();
  }
  rate.Reset();
  rate.catalog_id = catalog;
  rate.SetCode(FormatRateCode(code38, user));
  TMemoryStream s{body};
  rate.LoadFromStream(s, {.names_only = false, .decipher = true});
  rate.book_type = GetBookType(base, catalog, ExtractBookCode(code38));
  return true;
}

bool LoadResourceItemFromBase(TIBResurs& item, std::int32_t catalog_id, TdmNDI& base,
                              const std::vector<TIBResurs>& standard, bool installation) {
  for (const auto& s : standard) {
    if (s.code != item.code) continue;
    item.name = s.name;
    item.unit = s.unit;
    if (item.type != kResOwnText) item.type = kResBuiltin;
    item.resource_class = 0;
    return true;
  }
  try {
    TIBRascenka rate;
    if (!LoadRateOfCode(base, catalog_id, item.code, rate)) return false;
    if (item.type == kResBuiltin) item.type = kResFromBase;
    item.code = FormatRateCode(NormalizeCode(item.code, false, IsUserBookType(catalog_id)),
                               IsUserBookType(catalog_id));
    item.name = rate.name;
    item.unit = rate.unit;
    item.mass = rate.mass;
    item.special = rate.IsSpecialKind();
    item.transport_group = rate.transport_group;
    item.cargo_class = rate.cargo_class;
    item.resource_class = static_cast<std::uint8_t>(ResourceKindOfBook(rate.book_type, rate.definition));
    SetLabourItemName(item, installation);
    return true;
  } catch (const std::exception&) {
    // An item whose rate cannot be read keeps what it carries; the rate is
    // still shown and priced with it.
    return false;
  }
}

void ReloadResources(TIBRascenka& rate, TdmNDI& base, const std::vector<TIBResurs>& standard) {
  for (auto& item : rate.Items())
    LoadResourceItemFromBase(item, rate.catalog_id, base, standard, rate.IsInstallationRate());
}

int CompareResourceItems(const TIBResurs& a, const TIBResurs& b) {
  const int ta = a.code == "3" ? 1 : a.type;
  const int tb = b.code == "3" ? 1 : b.type;
  if (ta != tb) return ta < tb ? -1 : 1;
  const int ra = ClassRank(a.code == "3" ? 2 : a.resource_class);
  const int rb = ClassRank(b.code == "3" ? 2 : b.resource_class);
  if (ra != rb) return ra < rb ? -1 : 1;
  const bool plain = a.type != 0;
  const std::string ka = Utf8ToCp1251(plain ? NormalizeCode(a.code) : DottedKey(a.code));
  const std::string kb = Utf8ToCp1251(plain ? NormalizeCode(b.code) : DottedKey(b.code));
  return ka.compare(kb) < 0 ? -1 : (ka == kb ? 0 : 1);
}

void SortResourceItems(TIBRascenka& rate) {
  std::stable_sort(rate.Items().begin(), rate.Items().end(),
                   [](const TIBResurs& a, const TIBResurs& b) { return CompareResourceItems(a, b) < 0; });
}

double GetResourceUnitFactor(TdmNDI* base, std::string_view code) {
  constexpr std::int32_t kResourcesBaseId = 802;
  if (base == nullptr) return 1.0;
  const std::string code38 = NormalizeCode(code, false, false);
  const TListBook* book = base->FindBook(ExtractBookCode(code38), kResourcesBaseId);
  if (book == nullptr) return 1.0;
  std::string body;
  {
    FbTransaction tr(base->Database(), base->TxParams());
    FbStatement st(tr, "SELECT RS FROM " + RawRateTableName(book->base_id) + " WHERE OBOSNOV = :CODE");
    st.Param("CODE").SetString(code38);
    st.Execute();
    if (!st.Fetch()) return 1.0;
    body = st.Column(0).AsBytes();
  }
  TIBRascenka rate;
  rate.catalog_id = book->base_id;
  rate.book_type = book->book_type;
  rate.SetCode(FormatRateCode(code38, false));
  TMemoryStream s{body};
  rate.LoadFromStream(s, {.names_only = false, .decipher = true});
  double factor = 0;
  for (const char c : rate.unit) {
    if (c < '0' || c > '9') break;
    factor = factor * 10 + (c - '0');
  }
  return factor;
}

}  // namespace orven
