#include "prices/transport/carriage_tariff_source.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

using nlohmann::json;

TTransGrup GroupOf(const json& g) {
  TTransGrup x;
  x.Nomer = g.at("nomer").get<int>();
  x.NumGrp = g.value("code", std::string());
  x.Name = g.value("name", std::string());
  x.Tara = g.value("tara", 0.0);
  x.Pogr = g.value("pogr", 0.0);
  const json& v = g.at("v");
  if (!v.is_array() || v.size() != 7)
    throw EInvalid(T("В группе груза должно быть семь тарифов по расстоянию"));
  double* cols[] = {&x.V1, &x.V2, &x.V3, &x.V4, &x.V5, &x.V6, &x.V7};
  for (std::size_t i = 0; i < 7; ++i) *cols[i] = v[i].get<double>();
  const json a = g.value("adding", json::array({0, 0, 0}));
  if (!a.is_array() || a.size() != 3) throw EInvalid(T("В группе груза должно быть три надбавки"));
  x.Adding71 = a[0].get<double>();
  x.Adding101 = a[1].get<double>();
  x.Adding201 = a[2].get<double>();
  x.CopyBaseColumns();
  return x;
}

}  // namespace

std::vector<TCarriageTariffEdition> ReadCarriageTariffSource(std::string_view text) {
  std::vector<TCarriageTariffEdition> out;
  try {
    const json doc = json::parse(text);
    for (const json& e : doc.at("editions")) {
      TCarriageTariffEdition& ed = out.emplace_back();
      ed.Set.Edition = e.at("code").get<int>();
      ed.Comment = e.value("comment", std::string());
      ed.CommentUa = e.value("commentUa", std::string());
      ed.Set.Comment = ed.Comment;
      ed.Set.LevelZp = e.value("levelZp", 0.0);
      for (const json& g : e.at("groups")) ed.Set.Groups.push_back(GroupOf(g));
      ed.Set.IndexGroups();
    }
  } catch (const json::exception& e) {
    throw EInvalid(T("Файл тарифов на перевозку грузов повреждён") + ": " + e.what());
  }
  return out;
}

std::vector<TCarriageTariffEdition> ReadCarriageTariffSourceFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EInvalid(T("Не удалось открыть файл тарифов на перевозку грузов") + ": " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ReadCarriageTariffSource(text.str());
}

TCarriageTariffRow CarriageTariffRowOf(const TCarriageTariffEdition& edition, const TRandomWord& random) {
  TMemoryStream s;
  edition.Set.SaveToStream(s);
  TCarriageTariffRow row;
  row.Code = edition.Set.Edition;
  row.Param4 = ZlibCompressBest(s.View());
  MaskZlibHeader(row.Param4, random);
  row.Comment = edition.Comment;
  row.CommentUa = edition.CommentUa;
  return row;
}

int SeedCarriageTariffs(FbDatabase& db, const std::vector<TCarriageTariffEdition>& editions,
                        const TRandomWord& random) {
  FbTransaction tr(db);
  int added = 0;
  for (const TCarriageTariffEdition& e : editions) {
    FbStatement exists(tr, "SELECT COUNT(*) FROM TARIFTR WHERE FCODE = :CODE");
    exists.Param("CODE").SetInt32(e.Set.Edition);
    exists.Execute();
    const bool present = exists.Fetch() && exists.Column(0).AsInt32() > 0;
    exists.Close();
    if (present) continue;
    const TCarriageTariffRow row = CarriageTariffRowOf(e, random);
    FbStatement insert(tr,
                       "INSERT INTO TARIFTR (FCODE, LCODE, PARAM4, COMMENT, COMMENTUA) "
                       "VALUES (:CODE, 1, :PARAM4, :COMMENT, :COMMENTUA)");
    insert.Param("CODE").SetInt32(row.Code);
    insert.Param("PARAM4").SetBytes(row.Param4);
    insert.Param("COMMENT").SetString(row.Comment);
    insert.Param("COMMENTUA").SetString(row.CommentUa);
    insert.Execute();
    ++added;
  }
  tr.Commit();
  return added;
}

int SeedDemoCarriageTariffs(FbDatabase& db, const std::filesystem::path& dataDir) {
  const auto editions = ReadCarriageTariffSourceFile(dataDir / "demo" / "carriage_tariffs.json");
  std::random_device device;
  return SeedCarriageTariffs(db, editions, [&device] { return static_cast<std::uint16_t>(device()); });
}

}  // namespace orven
