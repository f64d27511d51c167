// The demo bases of a new installation.

#include "normbase/demo/demo_bases.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "core/clipboard/localized_xml_text.h"
#include "core/crypto/builtin_keys.h"
#include "core/crypto/cipher_stream.h"
#include "core/crypto/cipher_text.h"
#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/markup/html_text.h"
#include "core/stream/stream.h"
#include "db/creation_lock.h"
#include "model/records/region_type.h"
#include "model/services/shell_services.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/prices/price_breakdown.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/schema/norm_base_schema.h"
#include "normbase/search/norm_search_table.h"
#include "normbase/upgrade/valid_norms.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/file/atomic_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::string_view kLockName = ".demo-bases.lock";
// How long a start waits for another one that is making the bases: a
// normative base of a few hundred rates takes seconds.
constexpr auto kLockWait = std::chrono::minutes(2);

[[noreturn]] void Damaged(const std::string& what) {
  throw EInvalid(T("Источник демонстрационных баз повреждён") + ": " + what);
}

const json& Field(const json& object, const char* name) {
  if (!object.is_object() || !object.contains(name)) Damaged(std::string("нет поля ") + name);
  return object.at(name);
}

std::string Text(const json& object, const char* name) {
  const json& v = Field(object, name);
  if (!v.is_string()) Damaged(std::string("поле ") + name + " не текст");
  return v.get<std::string>();
}

std::string OptionalText(const json& object, const char* name) {
  return object.contains(name) ? Text(object, name) : std::string();
}

double Number(const json& object, const char* name) {
  const json& v = Field(object, name);
  if (!v.is_number()) Damaged(std::string("поле ") + name + " не число");
  return v.get<double>();
}

std::int32_t Integer(const json& object, const char* name) {
  const json& v = Field(object, name);
  if (!v.is_number_integer()) Damaged(std::string("поле ") + name + " не целое число");
  const auto n = v.get<std::int64_t>();
  if (n < INT32_MIN || n > INT32_MAX) Damaged(std::string("поле ") + name + " вне диапазона");
  return static_cast<std::int32_t>(n);
}

const json& List(const json& object, const char* name) {
  static const json kEmpty = json::array();
  if (!object.contains(name)) return kEmpty;
  const json& v = object.at(name);
  if (!v.is_array()) Damaged(std::string("поле ") + name + " не список");
  return v;
}

json Parse(std::string_view text) {
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    Damaged(e.what());
  }
}

TDemoBaseSource ReadBase(const json& b) {
  TDemoBaseSource s;
  s.base.code = Text(b, "code");
  s.base.name = Text(b, "name");
  s.base.name_ua = Text(b, "name_ua");
  s.base.alias = s.base.name;
  s.base.alias_ua = s.base.name_ua;
  s.base.kind = Integer(b, "kind");
  s.base.dmn_type = Integer(b, "dmn_type");
  s.base.file_name = Text(b, "file");
  if (s.base.kind != kKindNormBase && s.base.kind != kKindRegion && s.base.kind != kKindUserCatalog)
    Damaged(s.base.code + ": вид базы " + std::to_string(s.base.kind));
  // The name goes under the installation's folder: nothing may climb out.
  const fs::path file(s.base.file_name);
  if (s.base.file_name.empty() || file.has_parent_path() || file.filename() != file ||
      s.base.file_name == "." || s.base.file_name == "..")
    Damaged(s.base.code + ": имя файла " + s.base.file_name);
  if (s.base.kind != kKindUserCatalog) {
    s.catalog = Integer(b, "catalog");
    if (s.catalog < 1 || s.catalog > 999) Damaged(s.base.code + ": каталог " + std::to_string(s.catalog));
  }
  s.rate_count = List(b, "rates").size();
  s.price_count = List(b, "prices").size();
  return s;
}

std::string Bilingual(const std::string& ru, const std::string& ua) {
  return SetLocalizedXmlText(SetLocalizedXmlText("", ru, 0), ua, 1);
}

// BOOK.CHAPTER: one element per language with a SOSTAV per chapter, whose
// OB is the code where the chapter begins.
std::string ChaptersText(const json& book) {
  std::string ru = "<ru>";
  std::string ua = "<ua>";
  for (const json& c : List(book, "chapters")) {
    const std::string ob = HtmlEscapeText(Text(c, "code"));
    ru += "<SOSTAV NR=\"" + HtmlEscapeText(Text(c, "name")) + "\" OB=\"" + ob + "\"/>";
    ua += "<SOSTAV NR=\"" + HtmlEscapeText(Text(c, "name_ua")) + "\" OB=\"" + ob + "\"/>";
  }
  return Utf8ToCp1251(ru + "</ru>" + ua + "</ua>");
}

void FillBooks(FbTransaction& tr, const json& b, std::int32_t catalog) {
  FbStatement list(tr, "INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (:COD, :NAME, 1, 1)");
  list.Param("COD").SetInt32(catalog);
  list.Param("NAME").SetString(Text(b, "name"));
  list.Execute();
  FbStatement book(tr,
                   "INSERT INTO BOOK (TPBASE, TPBOOK, OBOSNOV, NAME, DEFINITION, CHAPTER) "
                   "VALUES (:BASE, :TYPE, :CODE, :NAME, 0, :CHAPTER)");
  for (const json& k : List(b, "books")) {
    book.Param("BASE").SetInt32(catalog);
    book.Param("TYPE").SetInt32(Integer(k, "type"));
    book.Param("CODE").SetString(NormalizeBookCode(Text(k, "code")));
    book.Param("NAME").SetString(Bilingual(Text(k, "name"), Text(k, "name_ua")));
    book.Param("CHAPTER").SetBytes(ChaptersText(k));
    book.Execute();
  }
}

// The book type of a rate: that of the book its code begins with.
std::int32_t BookTypeOf(const json& b, const std::string& code) {
  const std::string book_code = code.substr(0, code.find('-'));
  for (const json& k : List(b, "books"))
    if (Text(k, "code") == book_code) return Integer(k, "type");
  return 0;
}

void FillRates(FbTransaction& tr, const json& b, std::int32_t catalog) {
  FbStatement put(tr, "INSERT INTO " + CatalogTableName('S', catalog) +
                          " (OBOSNOV, TPBOOK, RS) VALUES (:CODE, :TYPE, :RS)");
  std::set<std::string> codes;
  for (const json& r : List(b, "rates")) {
    const std::string code = Text(r, "code");
    TIBRascenka rate;
    rate.SetCode(code);
    if (!codes.insert(rate.Code()).second) Damaged(code + ": код повторяется");
    rate.SetNameText(0, Text(r, "name"));
    rate.SetNameText(1, Text(r, "name_ua"));
    rate.SetUnitText(0, Text(r, "unit"));
    rate.SetUnitText(1, Text(r, "unit_ua"));
    if (const std::string work = OptionalText(r, "work"); !work.empty()) {
      rate.SetWorkText(0, work);
      rate.SetWorkText(1, Text(r, "work_ua"));
    }
    rate.definition = Integer(r, "definition");
    rate.mass = r.contains("mass") ? Number(r, "mass") : 0;
    rate.book_type = BookTypeOf(b, code);
    for (const json& i : List(r, "items")) {
      TIBResurs item;
      item.code = Text(i, "code");
      const std::int32_t type = Integer(i, "type");
      if (type != kResBuiltin && type != kResFromBase)
        Damaged(code + ": вид ресурса " + std::to_string(type));
      item.type = static_cast<std::uint8_t>(type);
      item.quantity = Number(i, "quantity");
      rate.Items().push_back(std::move(item));
    }
    TMemoryStream body;
    rate.SaveToStream(body, true);
    put.Param("CODE").SetString(rate.Code());
    put.Param("TYPE").SetInt32(rate.book_type);
    put.Param("RS").SetBytes(body.View());
    put.Execute();
  }
  if (!List(b, "registered_books").empty()) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<REGBOOKS>";
    for (const json& r : List(b, "registered_books")) {
      if (!r.is_array() || r.size() != 2 || !r[0].is_string() || !r[1].is_string())
        Damaged("registered_books: ожидается пара кодов");
      xml += "<ITMS BAA=\"" + HtmlEscapeText(r[0].get<std::string>()) + "\" BBB=\"" +
             HtmlEscapeText(r[1].get<std::string>()) + "\"/>";
    }
    FbStatement options(tr, "INSERT INTO OPTIONS (CODE, PARAM) VALUES (2056, :XML)");
    options.Param("XML").SetBytes(Utf8ToCp1251(xml + "</REGBOOKS>\n"));
    options.Execute();
  }
  FbStatement cnv(tr, "INSERT INTO CODECNV (CODE84, CODE20) VALUES (:OLD, :NEW)");
  for (const json& c : List(b, "code_conversions")) {
    if (!c.is_array() || c.size() != 2 || !c[0].is_string() || !c[1].is_string())
      Damaged("code_conversions: ожидается пара кодов");
    cnv.Param("OLD").SetString(c[0].get<std::string>());
    cnv.Param("NEW").SetString(c[1].get<std::string>());
    cnv.Execute();
  }
}

void FillRegions(FbTransaction& tr, const json& b, std::int32_t catalog) {
  FbStatement list(tr, "INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (:COD, :NAME, 1, 1)");
  list.Param("COD").SetInt32(catalog);
  list.Param("NAME").SetString(Text(b, "name"));
  list.Execute();
  FbStatement region(tr,
                     "INSERT INTO REGION (RCODE, TIPREGION, NAME, NAMEUA, DELETED) VALUES (:CODE, 11, :NAME, "
                     ":NAMEUA, 0)");
  std::set<std::int32_t> regions;
  for (const json& r : List(b, "regions")) {
    const std::int32_t code = Integer(r, "code");
    if (CatalogOfRegionCode(code) != catalog) Damaged("регион " + std::to_string(code) + " не из каталога");
    regions.insert(code);
    region.Param("CODE").SetInt32(code);
    region.Param("NAME").SetString(Text(r, "name"));
    region.Param("NAMEUA").SetString(Text(r, "name_ua"));
    region.Execute();
  }
  // The newer averaged-indicators regions keep their texts under the rate
  // key, the others under the price key (as the price look-ups read them).
  TStreamBF price_cipher;
  price_cipher.Init(kNormBasePriceKey);
  TStreamBF rate_cipher;
  rate_cipher.Init(kNormBaseRateKey);
  FbStatement price(tr, "INSERT INTO " + CatalogTableName('P', catalog) +
                            " (OBOSNOV, REGION, RPRICE) VALUES (:CODE, :REGION, :PRICE)");
  for (const json& p : List(b, "prices")) {
    const std::int32_t code = Integer(p, "region");
    if (!regions.count(code)) Damaged("цена региона " + std::to_string(code) + ", которого нет");
    TPriceBreakdown breakdown;
    breakdown.estimate = Number(p, "estimate");
    breakdown.release = Number(p, "release");
    breakdown.transport = Number(p, "transport");
    const TStreamBF& cipher = IsNewAveragedIndicatorsCode(code) ? rate_cipher : price_cipher;
    price.Param("CODE").SetString(Text(p, "code"));
    price.Param("REGION").SetInt32(code);
    price.Param("PRICE").SetString(EncodeCipherText(FormatPriceBreakdown(breakdown, 2), cipher));
    price.Execute();
  }
}

void FillCatalogs(FbTransaction& tr, const json& b) {
  FbStatement put(tr,
                  "INSERT INTO PRICECATALOG (ID, NAME, NAMEUA, TPBOOK, DELETED_ON, IDUID) "
                  "VALUES (:ID, :NAME, :NAMEUA, :TYPE, 0, :UID)");
  for (const json& c : List(b, "catalogs")) {
    put.Param("ID").SetInt32(Integer(c, "id"));
    put.Param("NAME").SetString(Text(c, "name"));
    put.Param("NAMEUA").SetString(Text(c, "name_ua"));
    put.Param("TYPE").SetInt32(Integer(c, "book_type"));
    put.Param("UID").SetString(GetNewId());
    put.Execute();
  }
}

std::vector<std::int32_t> CatalogIds(const json& b) {
  std::vector<std::int32_t> ids;
  for (const json& c : List(b, "catalogs")) {
    // A catalog's id is its number times 100000; its tables take the number.
    const std::int32_t id = Integer(c, "id");
    if (!IsUserCatalogCode(id) || id % 100000 != 0) Damaged("каталог " + std::to_string(id));
    ids.push_back(id / 100000);
  }
  return ids;
}

void Fill(FbDatabase& db, const json& b, const TDemoBaseSource& s) {
  FbTransaction tr(db);
  if (s.base.kind == kKindRegion) {
    FillRegions(tr, b, s.catalog);
  } else if (s.base.kind == kKindUserCatalog) {
    FillCatalogs(tr, b);
  } else {
    FillBooks(tr, b, s.catalog);
    FillRates(tr, b, s.catalog);
  }
  tr.Commit();
  if (s.base.kind == kKindRegion) {
    std::vector<TValidNormRow> rows;
    for (const json& v : List(b, "valid_norms"))
      rows.push_back({Text(v, "code"), Text(v, "note"), Text(v, "note_ua"), OptionalText(v, "base")});
    if (!rows.empty()) StoreValidNorms(db, rows, true);
  }
  if (s.base.kind == kKindNormBase) {
    // The base's search rows; its resources are named by the resources
    // base once both are registered (the normative-base window rebuilds
    // them then).
    TSearchTableSource search;
    search.catalog = s.catalog;
    for (const json& k : List(b, "books"))
      search.books.push_back({NormalizeBookCode(Text(k, "code")), Integer(k, "type")});
    const TSearchTableReport report = BuildSearchTable(db, search);
    if (!report.unreadable.empty()) Damaged("норма не читается: " + report.unreadable.front());
  }
}

void Make(const TDemoBasesParams& params, const json& b, const TDemoBaseSource& s, const fs::path& file) {
  const fs::path temp(file.string() + ".new");
  std::error_code ec;
  fs::remove(temp, ec);
  if (ec) throw EInvalid(T("Не удалось удалить") + " " + temp.string() + ": " + ec.message());
  std::vector<std::int32_t> catalogs;
  if (s.base.kind == kKindUserCatalog)
    catalogs = CatalogIds(b);
  else if (s.base.kind == kKindNormBase)
    catalogs.push_back(s.catalog);
  FbDatabase db = CreateNormBaseDatabase(params.connect(temp), s.base.kind, catalogs);
  FillOrDrop(db, [&](FbDatabase&) {
    Fill(db, b, s);
    if (s.base.kind == kKindRegion && params.seed_region_base) params.seed_region_base(db);
    db.Detach();
  });
  RenameIntoPlace(temp, file);
}

}  // namespace

std::vector<TDemoBaseSource> ReadDemoBasesSource(std::string_view text) {
  const json source = Parse(text);
  std::vector<TDemoBaseSource> out;
  std::set<std::string> codes;
  for (const json& b : List(source, "bases")) {
    out.push_back(ReadBase(b));
    if (!codes.insert(out.back().base.code).second) Damaged(out.back().base.code + ": код повторяется");
  }
  if (out.empty()) Damaged("нет баз");
  return out;
}

TDemoBasesResult EnsureDemoBases(const TDemoBasesParams& params) {
  std::ifstream in(params.source, std::ios::binary);
  if (!in) throw EInvalid(T("Не найден источник демонстрационных баз") + ": " + params.source.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<TDemoBaseSource> bases = ReadDemoBasesSource(text);
  const json source = Parse(text);
  const json& rows = List(source, "bases");

  TDemoBasesResult result;
  const TCreationLock lock(
      params.norm_folder / kLockName, kLockWait,
      {.cannotOpen = "Не удалось открыть файл блокировки",
       .cannotLock = "Демонстрационные базы создаются другим запуском программы. Файл блокировки:",
       .busy = "Демонстрационные базы создаются другим запуском программы. Файл блокировки:"});
  for (std::size_t i = 0; i < bases.size(); ++i) {
    const TDemoBaseSource& s = bases[i];
    const fs::path folder = s.base.kind == kKindUserCatalog ? params.user_folder : params.norm_folder;
    const fs::path file = folder / s.base.file_name;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      Make(params, rows[i], s, file);
      result.created.push_back(s.base.code);
    }
    TRegisteredBase registered = s.base;
    registered.file_name = file.string();
    result.bases.push_back(std::move(registered));
  }
  return result;
}

std::vector<TRegisteredBase> TMemoryBaseRegistry::ListBases(std::initializer_list<int> dmn_types) {
  std::vector<TRegisteredBase> out;
  for (const auto& b : bases_)
    for (int t : dmn_types)
      if (b.dmn_type == t) {
        out.push_back(b);
        break;
      }
  return out;
}

}  // namespace orven
