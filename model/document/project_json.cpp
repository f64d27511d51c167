#include "model/document/project_json.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/ids/new_id.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/h_properties.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"

namespace orven {

namespace {

TPriceBlock PriceOf(const nlohmann::json& j) {
  TPriceBlock p{};
  for (std::size_t i = 0; i < p.size() && i < j.size(); ++i) p[i] = j[i].get<double>();
  return p;
}

}  // namespace

void SetAllCoefficients(THProperties& set, double value) {
  for (int n = 0; n < kKoeffCount; ++n) set.Item(n).Value = value;
}

std::unique_ptr<TKvRascenka> RateItemFromJson(const nlohmann::json& it) {
  auto item = std::make_unique<TKvRascenka>();
  SetAllCoefficients(item->Coefficients, 1.0);
  item->TipRasc = it.at("tipRasc").get<std::uint8_t>();
  item->VidZatrat = it.at("vidZatrat").get<std::uint8_t>();
  item->Obosnov = it.at("code").get<std::string>();
  item->Name = it.value("name", item->Obosnov);
  item->Size = it.value("unit", std::string());
  item->BookType = 1;  // a line without a norm source is not stored
  item->VolumeT = it.at("volume").get<std::string>();
  if (it.contains("price")) item->Price = PriceOf(it["price"]);
  if (it.value("crew", false)) item->SetContractorCrew(true);
  if (it.value("explicitPrice", false)) item->SetExplicitPrice(true);
  if (it.contains("varName")) item->VarName = it["varName"].get<std::string>();
  if (it.value("excluded", false)) item->SetIncluded(false);
  if (it.contains("resources"))
    for (const auto& r : it["resources"]) {
      auto res = std::make_unique<TKvResursFull>();
      res->SetCode(r.at("code").get<std::string>());
      if (r.contains("name")) res->Name = r["name"].get<std::string>();
      res->TipR = r.at("kind").get<std::uint8_t>();
      res->SourceKind = r.at("group").get<std::uint8_t>();
      res->Norma = r.at("quantity").get<double>();
      if (r.contains("price")) res->PriceR = PriceOf(r["price"]);
      if (r.value("crew", false)) res->SetContractorCrew(true);
      item->AddResource(std::move(res), false);
    }
  return item;
}

void FillSectionFromJson(TCollectionRasc& section, const nlohmann::json& j) {
  if (j.contains("items"))
    for (const auto& it : j["items"]) section.AddItem(RateItemFromJson(it));
  if (j.contains("sections"))
    for (const auto& sj : j["sections"]) {
      auto nested = std::make_unique<TCollectionRasc>();
      nested->mName = sj.at("name").get<std::string>();
      FillSectionFromJson(*nested, sj);
      section.AddItem(std::move(nested));
    }
}

TKvDocument* AddEstimateFromJson(TKvDocument& root, const nlohmann::json& e, bool asStored) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = kDocLocalEstimate;
  d->Id = e.contains("id") ? e["id"].get<std::string>() : GetNewId();
  d->Name = e.value("name", std::string());
  // One event, Added, once the estimate is complete.
  TDocumentChangeScope scope(root, TDocumentEventKind::Added);
  TOptions& options = d->OptionsIn(scope);
  options.Number = e.at("number").get<std::string>();
  options.GLAVA = e.at("chapter").get<std::int32_t>();
  if (e.value("globalVariables", false)) options.GlobalVariables.Present = true;
  TKvDocument* doc = root.AddChild(std::move(d));
  scope.Event().document = doc;
  SetAllCoefficients(doc->Coefficients, 1.0);
  TCollectionRasc collection;
  FillSectionFromJson(collection, e);
  DeflateCollection(collection, doc->RawList, false);
  if (asStored) doc->SetDirtyFlags(false, kAllDirtyFlags);
  return doc;
}

}  // namespace orven
