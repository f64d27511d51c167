#pragma once
// The real parts of the calculation parameters: the set of tariff grids
// ("TARIFS") and the freight tariffs ("GRUZ"), made by the factory
// PricePartFactory gives, which the program installs at start-up
// (app/services_setup.h). The calculation engine reads them through
// GradesOf and PriceServicesOf.

#include <memory>

#include "model/params/cur_param.h"
#include "model/records/calck_material.h"
#include "prices/price_services.h"
#include "prices/transport/tarif_gruza.h"
#include "prices/wages/tariff_grids.h"

namespace orven {

// New grids start from the newest wage edition; stored grids are laid over.
class TGradesPart final : public TCurParamPart {
 public:
  TGradesPart();
  std::unique_ptr<TCurParamPart> Clone() const override;
  // The "TARIFS" child of `parent`.
  void ReadXml(const pugi::xml_node& parent) override;
  void WriteXml(pugi::xml_node parent) const override;
  bool Equals(const TCurParamPart& other) const override;

  _uTCollectionRaz Grids;
};

// The freight tariffs and the price services over them.
class TTariffsPart final : public TCurParamPart {
 public:
  TTariffsPart() = default;
  TTariffsPart(const TTariffsPart& other) : Tariffs(other.Tariffs) {}
  TTariffsPart& operator=(const TTariffsPart&) = delete;
  std::unique_ptr<TCurParamPart> Clone() const override;
  // The "GRUZ" child of `parent`; without it the tariffs are cleared.
  void ReadXml(const pugi::xml_node& parent) override;
  // A "GRUZ" child with the tariffs.
  void WriteXml(pugi::xml_node parent) const override;
  bool Equals(const TCurParamPart& other) const override;

  TTarifGruza Tariffs;
  const TProjectPriceServices Services{&Tariffs};
};

// The factory of the grades and tariffs parts, to install with
// TCurParamPartsScope.
TCurParamPartFactory PricePartFactory();
// What the material calculations ask of pricing, to install with
// TCalckMaterialServicesScope: their price variants
// (AddPriceVariantServices) and the comparison of their transport costs.
TCalckMaterialServices MaterialPriceServices();

// The parts of the parameters; nullptr when they are kept as XML.
const _uTCollectionRaz* GradesOf(const TCurParam& params);
_uTCollectionRaz* GradesOf(TCurParam& params);
const TTarifGruza* TariffsOf(const TCurParam& params);
TTarifGruza* TariffsOf(TCurParam& params);
// The price services over the parameters' tariffs; nullptr without them.
const TPriceServices* PriceServicesOf(const TCurParam& params);

}  // namespace orven
