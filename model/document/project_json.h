#pragma once
// A project's local estimates written as JSON: the form of the demo project
// and of the calculation cases the tests keep as data. An estimate has a
// number, a chapter, rate items and nested sections; a rate item its
// position kind, kind of works, code, unit, volume text, carried prices and
// resources. Every coefficient of the estimates and items is 1.
//
//   {"number": "02-01", "chapter": 2, "name": "...",
//    "items": [{"tipRasc": 0, "vidZatrat": 0, "code": "Е1-1-1", "unit": "100 м3", "volume": "10",
//               "price": [..5 amounts..], "crew": true, "explicitPrice": true,
//               "varName": "A", "excluded": false,
//               "resources": [{"code": "...", "kind": 12, "group": 1,
//                              "quantity": 2, "price": [...], "crew": true}]}],
//    "sections": [{"name": "...", "items": [...], "sections": [...]}]}

#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace orven {

class TCollectionRasc;
class THProperties;
class TKvDocument;
class TKvRascenka;

// Every coefficient of the set takes the value.
void SetAllCoefficients(THProperties& set, double value);

// Throws nlohmann::json::exception when a field has the wrong type or a
// required one (tipRasc, vidZatrat, code, volume; a resource's code, kind,
// group and quantity) is missing.
std::unique_ptr<TKvRascenka> RateItemFromJson(const nlohmann::json& item);
// Items first, then nested sections.
void FillSectionFromJson(TCollectionRasc& section, const nlohmann::json& json);
// A local estimate (kind 10) under the root, its rate items kept only in
// the compressed blob and nothing waiting to be written but the new row
// (as a project read from the database holds it, when `asStored`), or
// marked new in every respect. The id is the estimate's "id", or a new one.
TKvDocument* AddEstimateFromJson(TKvDocument& root, const nlohmann::json& estimate, bool asStored);

}  // namespace orven
