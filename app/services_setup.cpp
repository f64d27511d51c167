#include "app/services_setup.h"

#include "app/project_commands.h"
#include "calc/document/document_calc.h"
#include "db/dm_prg.h"
#include "model/params/cur_param.h"
#include "model/records/variant_of_resurses.h"
#include "prices/params/price_parts.h"

namespace orven {

TProgramServices::TProgramServices(TCliShell& shell)
    : shell_(shell),
      engine_([](const TCurParam& source, TCalcParams& target) { FillFromProjectParts(target, source); }) {
  // Calculation parameters made from now on carry real grids and tariffs.
  InstallPriceParts();
  // Material calculations see their price variants.
  InstallPriceVariantServices();
}

void TProgramServices::InstallProjectServices(TdmPrg& prg) {
  listSourceScope_.reset();
  listSource_ = std::make_unique<TPrgDocumentListSource>(prg);
  listSourceScope_.emplace(*listSource_);
  engineScope_.emplace(engine_);
  driverScope_.emplace(DocumentCalculation());
}

}  // namespace orven
