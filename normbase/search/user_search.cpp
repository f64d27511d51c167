// Search of rates in the user catalogs.

#include "normbase/search/user_search.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/errors.h"
#include "core/markup/json_text.h"
#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/prices/price_breakdown.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/search/search_rows.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr int kRowsPerCommit = 100;
// The found rates of a catalog priced at most.
constexpr std::size_t kMaxPricedItems = 5000;
// Firebird takes at most 1500 values in one IN list.
constexpr std::size_t kMaxListValues = 1000;

// The LIKE pattern of a word: "\" escapes "%", "_" and itself.
std::string ContainsPattern(std::string_view word) {
  std::string out = "%";
  for (char c : word) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

std::string Placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ", ?";
  return out;
}

std::string KindCondition(int kind) {
  switch (kind) {
    case 1:
      return "TPBOOK < 11";
    case 2:
      return "TPBOOK > 10 AND TPBOOK < 21 AND TPBOOK <> 14";
    case 3:
      return "TPBOOK BETWEEN 21 AND 23";
    case 4:
      return "TPBOOK = 30";
    case 5:
      return "TPBOOK = 14";
    default:
      return "1 = 1";
  }
}

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || c == 0xA5 || c == 0xA8 ||
         c == 0xAA || c == 0xAF || c == 0xB2 || (c >= 0xC0 && c <= 0xDF);
}

// The catalog numbers of the kind that the user may read.
std::vector<std::int32_t> ReadableCatalogs(TdmNDI& base, int kind, const TRightsUser& user) {
  std::vector<std::int32_t> ids;
  {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr, "SELECT ID FROM PRICECATALOG WHERE " + KindCondition(kind) +
                           " AND (DELETED_ON = 0 OR DELETED_ON IS NULL) ORDER BY ID");
    st.Execute();
    while (st.Fetch()) ids.push_back(st.Column(0).AsInt32());
  }
  std::vector<std::int32_t> numbers;
  for (std::int32_t id : ids) {
    std::string rights;
    if (CheckCatalogRights(base, id, user, rights) == TCatalogAccess::kGranted)
      numbers.push_back(id / 100000);
  }
  return numbers;
}

}  // namespace

void FillCatalogSearchRows(FbDatabase& db, std::int32_t catalog_id, std::vector<std::string>& unreadable) {
  const std::int32_t number = CatalogIdOfRegion(catalog_id);
  const std::string table = RateTableName(number);
  FbTransaction write(db);
  std::int32_t book_type = 0;
  std::int32_t rval = 1;
  {
    FbStatement del(write, "DELETE FROM SEARCHBASE WHERE TPBASE = :TPBASE");
    del.Param("TPBASE").SetInt32(number);
    del.Execute();
    FbStatement cat(write, "SELECT TPBOOK, DELETED_ON FROM PRICECATALOG WHERE ID = :ID");
    cat.Param("ID").SetInt32(catalog_id);
    cat.Execute();
    if (cat.Fetch()) {
      book_type = cat.Column(0).AsInt32();
      if (cat.Column(1).AsInt32() > 0) rval = -1;
    }
  }
  FbStatement insert(write,
                     "INSERT INTO SEARCHBASE (TPBASE, TPBOOK, ID_BOOK, OBOSNOV, RS, RES, RSIZE, RVAL) VALUES "
                     "(:TPBASE, :TPBOOK, :ID_BOOK, :OBOSNOV, :RS, :RES, :RSIZE, :RVAL)");
  FbTransaction read(db, FbTxParams::FromNames({"concurrency", "nowait", "read"}));
  FbStatement rows(read, "SELECT ID_BOOK, OBOSNOV, RS FROM " + table);
  rows.Execute();
  int n = 0;
  while (rows.Fetch()) {
    TIBRascenka rate;
    rate.catalog_id = number;
    rate.book_type = book_type;
    rate.SetCode(TrimText(AnsiUpperCase(rows.Column(1).AsString())));
    try {
      TMemoryStream s{rows.Column(2).AsBytes()};
      rate.LoadFromStream(s, {.names_only = false, .decipher = true});
    } catch (const EInvalid&) {
      // Reported to the caller, who names the rates that were left out.
      unreadable.push_back(rate.GetDisplayCode());
      continue;
    }
    insert.Param("TPBASE").SetInt32(number);
    insert.Param("TPBOOK").SetInt32(book_type);
    insert.Param("ID_BOOK").SetInt32(rows.Column(0).AsInt32());
    insert.Param("OBOSNOV").SetString(TrimText(rows.Column(1).AsString()));
    insert.Param("RS").SetString(BuildSearchBaseJson(rate, TSearchText::kName));
    insert.Param("RES").SetString(BuildSearchBaseJson(rate, TSearchText::kResources));
    insert.Param("RSIZE").SetString(BuildSearchBaseJson(rate, TSearchText::kUnit));
    insert.Param("RVAL").SetInt32(rval);
    insert.Execute();
    if (++n % kRowsPerCommit == 0) write.CommitRetaining();
  }
  write.Commit();
}

std::vector<std::string> SplitSearchWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : AnsiUpperCase(text) + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (words.size() <= 1) return words;
  std::vector<std::string> kept;
  for (const std::string& w : words) {
    const bool one_letter = Cp1251Length(w) == 1 && !(w[0] >= '0' && w[0] <= '9');
    if (one_letter || std::find(kept.begin(), kept.end(), w) != kept.end()) continue;
    kept.push_back(w);
  }
  return kept;
}

bool MatchesWholeWords(const std::string& text, const std::vector<std::string>& words, bool any_word) {
  const std::string t = Cp1251Upper(Utf8ToCp1251(text));
  bool answer = false;
  for (const std::string& word : words) {
    const std::string w = Cp1251Upper(Utf8ToCp1251(word));
    bool found = false;
    for (std::size_t at = t.find(w); !w.empty() && at != std::string::npos; at = t.find(w, at + 1)) {
      const bool left = at == 0 || !IsWordByte(static_cast<unsigned char>(t[at - 1]));
      const std::size_t end = at + w.size();
      const bool right = end >= t.size() || !IsWordByte(static_cast<unsigned char>(t[end]));
      if (left && right) {
        found = true;
        break;
      }
    }
    if (any_word && found) return true;
    if (!any_word && !found) return false;
    answer = found;
  }
  return answer;
}

void PriceFoundRates(TdmNDI& base, TSearchResult& group, const std::atomic<bool>* cancel) {
  std::int32_t catalog = 0;
  const std::string& text = group.catalog_code;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), catalog);
  if (error != std::errc() || end != text.data() + text.size() || catalog <= 0 || catalog > 99999999) return;
  const std::size_t count = std::min(group.items.size(), kMaxPricedItems);
  for (std::size_t i = 0; i < count; ++i) {
    if (cancel != nullptr && cancel->load()) return;
    TSearchItem& item = group.items[i];
    TPriceItem row;
    row.code = item.code;
    row.catalog = catalog;
    if (!row.LoadLatest(base)) continue;
    TPriceBreakdown price;
    ParsePriceBreakdown(price, row.breakdown);
    item.price = std::abs(price.estimate) < 0.001 ? price.release : price.estimate;
    item.price_date = row.date;
  }
}

std::vector<TSearchResult> SearchRatesInBooks(TdmNDI& base, const TSearchParam& params,
                                              const TRightsUser& user, int language,
                                              std::vector<std::string>& words) {
  words.clear();
  std::vector<TSearchResult> results;
  std::vector<std::int32_t> catalogs;
  if (params.catalog == -1) {
    catalogs = ReadableCatalogs(base, params.catalog_kind, user);
  } else {
    std::string rights;
    if (CheckCatalogRights(base, params.catalog, user, rights) == TCatalogAccess::kGranted)
      catalogs.push_back(CatalogIdOfRegion(params.catalog));
  }
  if (catalogs.empty()) return results;
  if (catalogs.size() > kMaxListValues || params.book_ids.size() > kMaxListValues)
    throw EInvalid(T("Слишком много каталогов или сборников для поиска"));
  const std::vector<std::string> search_words = SplitSearchWords(params.text);
  if (search_words.empty()) return results;

  const bool any = params.word_mode == TSearchParam::WordMode::kAnyWord;
  std::string sql = "SELECT TPBASE, TPBOOK, ID_BOOK, OBOSNOV, RS, RES, RSIZE FROM SEARCHBASE WHERE (";
  for (std::size_t i = 0; i < search_words.size(); ++i) {
    if (i > 0) sql += any ? " OR " : " AND ";
    sql += params.resources ? "(RES LIKE ? ESCAPE '\\')" : "(UPPER(RS) LIKE ? ESCAPE '\\')";
  }
  sql += ") AND TPBASE IN (" + Placeholders(catalogs.size()) + ")";
  const bool by_books = params.catalog != -1 && !params.book_ids.empty();
  if (by_books) sql += " AND ID_BOOK IN (" + Placeholders(params.book_ids.size()) + ")";
  sql += " AND RVAL = ? ORDER BY TPBASE";

  FbTransaction tr(base.Database(), TdmNDI::ReadTxParams());
  FbStatement st(tr, sql);
  std::size_t p = 0;
  for (const std::string& w : search_words) st.Param(p++).SetString(ContainsPattern(w));
  for (std::int32_t c : catalogs) st.Param(p++).SetInt32(c);
  if (by_books)
    for (std::int32_t b : params.book_ids) st.Param(p++).SetInt32(b);
  st.Param(p).SetInt32(params.cancelled_norms ? 0 : 1);
  for (const std::string& w : search_words) words.push_back(UnescapeJsonString(w));

  FbStatement name_of(tr, "SELECT NAME FROM PRICECATALOG WHERE ID = :ID");
  std::optional<TSearchResult> group;
  const auto close_group = [&] {
    if (group && !group->items.empty()) results.push_back(std::move(*group));
    group.reset();
  };
  st.Execute();
  while (st.Fetch()) {
    if (params.cancel && params.cancel->load()) break;
    const std::string rs = st.Column(4).AsString();
    const std::string ru_name = GetJsonField(rs, "NRU");
    const std::string ua_name = GetJsonField(rs, "NUA");
    std::string name = language == 1 ? ua_name : (ru_name.empty() ? ua_name : ru_name);
    if (params.work_content) {
      const std::string wru = GetJsonField(rs, "WRU");
      const std::string wua = GetJsonField(rs, "WUA");
      const std::string work = language == 1 ? wua : (wru.empty() ? wua : wru);
      if (!work.empty()) name += (language == 1 ? "   Склад робіт: " : "   Состав работ: ") + work;
    }
    const std::string rsize = st.Column(6).AsString();
    const std::string sru = GetJsonField(rsize, "SRU");
    const std::string sua = GetJsonField(rsize, "SUA");
    const std::string unit = language == 1 ? sua : (sru.empty() ? sua : sru);
    std::string match;
    if (params.resources) {
      const std::string res = st.Column(5).AsString();
      match = " ";
      const int count = res.empty() ? 0 : GetJsonCount(res);
      for (int i = 0; i < count; ++i) {
        match += " " + GetJsonArrayField(res, i, "CDE") + " " + GetJsonArrayField(res, i, "NUA") + " " +
                 GetJsonArrayField(res, i, "NRU") + " ";
      }
    } else {
      match = " " + name + " " + GetJsonField(rs, "CDE");
    }
    bool hit = false;
    if (params.whole_words) {
      hit = MatchesWholeWords(match, words, any);
    } else if (any) {
      hit = true;
    } else {
      const std::string upper = AnsiUpperCase(match);
      hit = std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return upper.find(w) != std::string::npos; });
    }
    if (!hit) continue;
    const std::int32_t tpbase = st.Column(0).AsInt32();
    const std::string code = std::to_string(static_cast<std::int64_t>(tpbase) * 100000);
    if (!group || group->catalog_code != code) {
      close_group();
      group.emplace();
      group->catalog_code = code;
      group->user_catalog = true;
      name_of.Param("ID").SetInt32(tpbase * 100000);
      name_of.Execute();
      if (name_of.Fetch()) group->catalog_name = TrimText(name_of.Column(0).AsString());
      name_of.Close();
    }
    TSearchItem item;
    item.book_type = st.Column(1).AsInt32();
    item.book_id = st.Column(2).AsInt32();
    item.code = TrimText(st.Column(3).AsString());
    item.unit = unit;
    item.name = name;
    group->items.push_back(std::move(item));
  }
  close_group();
  // Every catalog's rates are priced, not only those of the last one.
  for (TSearchResult& g : results) PriceFoundRates(base, g, params.cancel.get());
  return results;
}

}  // namespace orven
