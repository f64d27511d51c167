// The search rows of rates.

#include "normbase/search/search_rows.h"

#include "core/clipboard/localized_xml_text.h"
#include "core/markup/json_text.h"
#include "core/text/text_util.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/rate/ib_rascenka.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"
#include "platform/text/utf8.h"

namespace orven {

namespace {

constexpr int kRu = 0;
constexpr int kUa = 1;

std::string Quoted(std::string_view key, std::string_view value) {
  return "\"" + std::string(key) + "\":\"" + EscapeJsonString(value) + "\"";
}

// The name form of a code and two names, the Russian one left out when it
// equals the Ukrainian one.
std::string NameObject(std::string_view code, std::string ru, const std::string& ua) {
  if (ru == ua) ru.clear();
  if (ru.empty()) return "{" + Quoted("CDE", code) + "," + Quoted("NUA", ua) + "}";
  return "{" + Quoted("CDE", code) + "," + Quoted("NRU", ru) + "," + Quoted("NUA", ua) + "}";
}

std::string UnitObject(TIBRascenka& rate) {
  std::string ru = rate.GetUnitText(kRu);
  const std::string ua = rate.GetUnitText(kUa);
  if (ru == ua) ru.clear();
  if (TrimText(ru).empty()) return "{" + Quoted("SUA", ua) + "}";
  return "{" + Quoted("SRU", ru) + "," + Quoted("SUA", ua) + "}";
}

std::string ResourcesObject(const TIBRascenka& rate) {
  std::string items;
  int count = 0;
  for (const TIBResurs& r : rate.Items()) {
    if (TrimText(r.code) == "3") continue;
    if (count > 0) items += ",";
    items += NameObject(r.code, AnsiUpperCase(r.GetNameText(kRu)), AnsiUpperCase(r.GetNameText(kUa)));
    ++count;
  }
  if (count == 0) return {};
  return "{\"CNT\":\"" + std::to_string(count) + "\", \"RES\":[" + items + "]}";
}

}  // namespace

std::string NormalizeNameForSearch(std::string_view text) {
  static const std::u32string kFrom = U"ґҐAayYoOpPiICcMmBkKeEHxXT";
  static const std::u32string kTo = U"гГАауУоОрРіІСсМмВкКеЕНхХТ";
  static const std::u32string kBlank = U"!?&*^%$#~/\\|;()[]{}<>@\"'`\u2019\u00A0";
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = DecodeUtf8Char(text, i);
    if (const std::size_t k = kFrom.find(c); k != std::u32string::npos) {
      c = kTo[k];
    } else if (kBlank.find(c) != std::u32string::npos) {
      c = U' ';
    }
    AppendUtf8Char(out, c);
  }
  out += ' ';
  return out;
}

std::string BuildSearchJson(TIBRascenka& rate, TSearchText part) {
  switch (part) {
    case TSearchText::kName:
      return NameObject(rate.GetDisplayCode(), rate.GetNameText(kRu), rate.GetNameText(kUa));
    case TSearchText::kWork: {
      std::string ru = rate.GetWorkText(kRu);
      const std::string ua = rate.GetWorkText(kUa);
      if (ru == ua) ru.clear();
      return "{" + Quoted("WRU", ru) + ", " + Quoted("WUA", ua) + "}";
    }
    case TSearchText::kUnit:
      return UnitObject(rate);
    case TSearchText::kResources:
      return ResourcesObject(rate);
  }
  return {};
}

std::string BuildSearchBaseJson(TIBRascenka& rate, TSearchText part) {
  if (part == TSearchText::kUnit) return UnitObject(rate);
  if (part == TSearchText::kResources) return ResourcesObject(rate);
  const std::string code = TrimText(rate.Code());
  std::string ru = rate.GetNameText(kRu);
  const std::string ua = rate.GetNameText(kUa);
  if (ru == ua) ru.clear();
  std::string wru = rate.GetCommentText(kRu);
  const std::string wua = rate.GetCommentText(kUa);
  if (wru == wua) wru.clear();
  if (ru.empty() && wru.empty()) {
    if (wua.empty()) return "{" + Quoted("CDE", code) + "," + Quoted("NUA", ua) + "}";
    return "{" + Quoted("CDE", code) + "," + Quoted("NUA", ua) + "," + Quoted("WUA", wua) + "}";
  }
  return "{" + Quoted("CDE", code) + "," + Quoted("NRU", ru) + "," + Quoted("NUA", ua) + "," +
         Quoted("WRU", wru) + "," + Quoted("WUA", wua) + "}";
}

std::string ResourceListText(const TIBRascenka& rate) {
  std::string out;
  for (const TIBResurs& r : rate.Items())
    out += r.code + " " + NormalizeNameForSearch(AllLocalizedXmlText(r.name)) + "| ";
  if (!out.empty()) out.pop_back();
  return out;
}

bool SaveRateSearchBaseRow(FbTransaction& tr, TIBRascenka& rate, std::int32_t book_id) {
  if (!IsUserCatalogId(rate.catalog_id)) return false;
  const std::int32_t catalog = CatalogIdOfRegion(rate.catalog_id);
  const std::string code = TrimText(rate.Code());
  const std::string rs = BuildSearchBaseJson(rate, TSearchText::kName);
  const std::string rsize = BuildSearchBaseJson(rate, TSearchText::kUnit);
  const std::string res = BuildSearchBaseJson(rate, TSearchText::kResources);
  const auto bind = [&](FbStatement& st) {
    st.Param("RS").SetString(rs);
    st.Param("RSIZE").SetString(rsize);
    st.Param("RES").SetString(res);
    st.Param("TPBASE").SetInt32(catalog);
    st.Param("TPBOOK").SetInt32(rate.book_type);
    st.Param("ID_BOOK").SetInt32(book_id);
    st.Param("OBOSNOV").SetString(code);
  };
  FbStatement update(
      tr,
      "UPDATE SEARCHBASE SET RS = :RS, RSIZE = :RSIZE, RES = :RES, RVAL = 1 WHERE TPBASE = :TPBASE "
      "AND TPBOOK = :TPBOOK AND ID_BOOK = :ID_BOOK AND OBOSNOV = :OBOSNOV");
  bind(update);
  update.Execute();
  if (update.RowsAffected() > 0) return true;
  FbStatement insert(tr,
                     "INSERT INTO SEARCHBASE (TPBASE, TPBOOK, ID_BOOK, OBOSNOV, RS, RSIZE, RES, RVAL) VALUES "
                     "(:TPBASE, :TPBOOK, :ID_BOOK, :OBOSNOV, :RS, :RSIZE, :RES, 1)");
  bind(insert);
  insert.Execute();
  return true;
}

}  // namespace orven
