#include "prices/params/price_parts.h"

#include "core/stream/tagged.h"
#include "model/records/calck_material.h"
#include "model/records/variant_of_resurses.h"
#include "prices/resources/price_set_vehicles.h"
#include "prices/transport/stoim_perevoz.h"
#include "prices/wages/wage_editions.h"

namespace orven {

TGradesPart::TGradesPart() { Grids.LoadStandardGrid(kLatestWageEdition, ""); }

std::unique_ptr<TCurParamPart> TGradesPart::Clone() const { return std::make_unique<TGradesPart>(*this); }

void TGradesPart::ReadXml(const pugi::xml_node& parent) { Grids.LoadFromXml(parent, false); }

void TGradesPart::WriteXml(pugi::xml_node parent) const { Grids.SaveToXml(parent); }

bool TGradesPart::Equals(const TCurParamPart& other) const {
  const auto* o = dynamic_cast<const TGradesPart*>(&other);
  return o != nullptr && Grids.Equals(o->Grids);
}

std::unique_ptr<TCurParamPart> TTariffsPart::Clone() const { return std::make_unique<TTariffsPart>(*this); }

void TTariffsPart::ReadXml(const pugi::xml_node& parent) { Tariffs.LoadFromXml(parent.child("GRUZ")); }

void TTariffsPart::WriteXml(pugi::xml_node parent) const { Tariffs.SaveToXml(parent.append_child("GRUZ")); }

bool TTariffsPart::Equals(const TCurParamPart& other) const {
  const auto* o = dynamic_cast<const TTariffsPart*>(&other);
  return o != nullptr && Tariffs.IsEqual(o->Tariffs);
}

namespace {

TStoimPerevoz FreightCostOf(std::string_view stored) {
  TStoimPerevoz cost;
  TMemoryView bytes(stored.data(), stored.size());
  cost.LoadFromStream(bytes);
  return cost;
}

}  // namespace

TCurParamPartFactory PricePartFactory() {
  TCurParamPartFactory parts;
  parts.Grades = [] { return std::make_unique<TGradesPart>(); };
  parts.Tariffs = [] { return std::make_unique<TTariffsPart>(); };
  return parts;
}

TCalckMaterialServices MaterialPriceServices() {
  TCalckMaterialServices services;
  AddPriceVariantServices(services);
  // Equal materials are told apart by what their transport costs compare
  // on, not by every byte their stored forms carry.
  services.CompareTransportModels = [](std::string_view a, std::string_view b) {
    return FreightCostOf(a).Compare(FreightCostOf(b));
  };
  services.SettleTransportModel = SettleTransportModel;
  return services;
}

const _uTCollectionRaz* GradesOf(const TCurParam& params) {
  const auto* part = dynamic_cast<const TGradesPart*>(params.GradesPart.get());
  return part ? &part->Grids : nullptr;
}

_uTCollectionRaz* GradesOf(TCurParam& params) {
  auto* part = dynamic_cast<TGradesPart*>(params.GradesPart.get());
  return part ? &part->Grids : nullptr;
}

const TTarifGruza* TariffsOf(const TCurParam& params) {
  const auto* part = dynamic_cast<const TTariffsPart*>(params.TariffsPart.get());
  return part ? &part->Tariffs : nullptr;
}

TTarifGruza* TariffsOf(TCurParam& params) {
  auto* part = dynamic_cast<TTariffsPart*>(params.TariffsPart.get());
  return part ? &part->Tariffs : nullptr;
}

const TPriceServices* PriceServicesOf(const TCurParam& params) {
  const auto* part = dynamic_cast<const TTariffsPart*>(params.TariffsPart.get());
  return part ? &part->Services : nullptr;
}

}  // namespace orven
