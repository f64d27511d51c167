#include "app/services_setup.h"

#include "app/machine_records.h"
#include "app/project_commands.h"
#include "calc/document/document_calc.h"
#include "calc/engine/rate_item_xml.h"
#include "db/dm_prg.h"
#include "model/params/cur_param.h"
#include "normbase/codes/norm_code_forms.h"
#include "prices/machines/machine_pricing.h"
#include "prices/params/price_parts.h"
#include "prices/resources/reprice_materials.h"
#include "prices/resources/resource_services.h"

namespace orven {

TProgramServices::TProgramServices(TCliShell& shell)
    : shell_(shell),
      uiLanguage_(shell.InterfaceLanguage()),
      netTexts_{shell.InterfaceLanguage() == 0 ? 0 : 1},
      paramParts_(PricePartFactory()),
      material_(MaterialPriceServices()),
      machineHours_(MachineHourCostsFromRecords()),
      resurs_(ResourceRecordServices()),
      rateCodes_{.NormalizeCode = [](std::string_view code) { return NormalizeCode(code); },
                 .FormatRateCode = [](std::string_view code) { return FormatRateCode(code); }},
      engine_([](const TCurParam& source, TCalcParams& target) { FillFromProjectParts(target, source); }) {
  section_.RascenkaXmlReader = LoadRateItemXml;
  section_.RascenkaXmlWriter = SaveRateItemXml;
  reprice_.Reprice = [](TKvDocument& doc, const TCurParam& params, const TRepriceMaterials& how) {
    TCalcParams engine;
    FillFromProjectParts(engine, params);
    TRepriceMaterialsRun run;
    run.engine = &engine;
    run.how = how;
    run.language = params.DocumentLanguage;
    return RepriceMaterials(doc, run);
  };
}

void TProgramServices::InstallProjectServices(TdmPrg& prg) {
  listSourceScope_.reset();
  listSource_ = std::make_unique<TPrgDocumentListSource>(prg);
  listSourceScope_.emplace(*listSource_);
  engineScope_.emplace(engine_);
  driverScope_.emplace(DocumentCalculation());
}

void TProgramServices::RemoveProjectServices() {
  driverScope_.reset();
  engineScope_.reset();
  listSourceScope_.reset();
  listSource_.reset();
}

void TProgramServices::UseNormBases(TDBcontroller* bases) {
  rateItemRefresh_ =
      bases != nullptr ? RateItemRefreshServicesWithBases(*bases) : RateItemRefreshServicesOfPrices();
}

}  // namespace orven
