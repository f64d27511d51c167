#pragma once
// Every service the program hands down to the areas below it, installed in
// this one place for the life of main() and given back when it ends. Each
// area declares its services with harmless defaults and a scope that
// installs them (core/util/service_slot.h); what one job reports (progress,
// cancel, messages) travels in that job's TJobContext instead.

#include <memory>
#include <optional>

#include "app/cli_texts.h"
#include "calc/dopz/list_utilities.h"
#include "calc/engine/machine_hour_costs.h"
#include "calc/engine/rascenka_calc.h"
#include "core/expr/formula_settings.h"
#include "core/net/net_texts.h"
#include "db/prg_document_tree.h"
#include "model/document/bulk_changes.h"
#include "model/document/document_calc_hook.h"
#include "model/document/document_services.h"
#include "model/dopz/dop_zatrat.h"
#include "model/params/cur_param_parts.h"
#include "model/rascenka/correction_rascenka_services.h"
#include "model/rascenka/rate_code_services.h"
#include "model/records/calck_material.h"
#include "model/records/h_properties.h"
#include "model/records/koeff_hooks.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/resource_orders.h"
#include "model/section/section_services.h"
#include "model/services/document_list_source.h"
#include "model/services/shell_services.h"
#include "prices/transport/rate_item_transport.h"

namespace orven {

class TDBcontroller;
class TdmPrg;

class TProgramServices {
 public:
  // The shell (the command line's, or a test's), the pricing area's
  // parameter parts and material services, and the defaults the program
  // has today for every other area: the shell's interface language for
  // core's and the network texts, the built-in coefficient
  // percents, the resource record's answers from its material calculation
  // and machine record; no old coefficient numbers or resource order
  // services, additional-cost formula builder,
  // section, document or formula-text services of the areas not built yet;
  // no tree-read hooks. A new implementation is installed here, beside its
  // area's default.
  explicit TProgramServices(TCliShell& shell);
  ~TProgramServices() = default;
  TProgramServices(const TProgramServices&) = delete;
  TProgramServices& operator=(const TProgramServices&) = delete;

  // Once the projects database is connected: collections are fetched from
  // its LIST blobs, and the calculation engine (the latest built-in wage
  // edition) and the document calculation driver are installed. Again
  // after RemoveProjectServices, for the next session's database.
  void InstallProjectServices(TdmPrg& prg);
  // Before the session's projects database goes (its close, the next
  // login): nothing keeps reading through the module.
  void RemoveProjectServices();
  // While the program's normative bases are open: a rate item's transport
  // refresh reloads the carried vehicle's calculation and the carried
  // machine's record from them (RateItemRefreshServicesWithBases, in a
  // pricing run). Null: no bases again, before they close.
  void UseNormBases(TDBcontroller* bases);

 private:
  TShellServicesScope shell_;
  // Core's own messages and the network texts follow the shell's interface
  // language.
  TUiLanguageScope uiLanguage_;
  TNetTextSettings netTexts_;
  TNetTextSettingsScope netTextsScope_{netTexts_};
  // Calculation parameters made from now on carry real grids and tariffs;
  // material calculations see their price variants and freight costs.
  TCurParamPartFactory paramParts_;
  TCurParamPartsScope paramPartsScope_{paramParts_};
  TCalckMaterialServices material_;
  TCalckMaterialServicesScope materialScope_{material_};
  // Machines with a stored record price their energy and extra hour by it.
  TMachineHourCosts machineHours_;
  TMachineHourCostsScope machineHoursScope_{machineHours_};
  TKoeffPercents percents_{};
  TKoeffPercentsScope percentsScope_{percents_};
  // Resource records answer from the material calculations and machine
  // records they carry (price variants, explicit price, VAT, rent mode).
  TKvResursServices resurs_;
  TKvResursServicesScope resursScope_{resurs_};
  TResourceOrderServices resourceOrders_{};
  TResourceOrderServicesScope resourceOrdersScope_{resourceOrders_};
  TKoeffHooks koeffHooks_{};
  TKoeffHooksScope koeffHooksScope_{koeffHooks_};
  // An item read without its formula in use gets it from its parameters.
  TDopServices dop_{DopCalcServices()};
  TDopServicesScope dopScope_{dop_};
  // Rate items take the normative base's code forms, and their corrections
  // rebuild their resources; the base's own look-ups (standard resources,
  // resources of "802000") wait for the base controller of the program.
  TRateCodeServices rateCodes_;
  TRateCodeServicesScope rateCodesScope_{rateCodes_};
  TCorrectionRascenkaServices rascenka_{};
  TRascenkaServicesScope rascenkaScope_{rascenka_};
  // A rate item refreshed from another calculates its transport model and
  // takes a machine out of rent mode through the price area.
  TRateItemRefreshServices rateItemRefresh_{RateItemRefreshServicesOfPrices()};
  TRateItemRefreshServicesScope rateItemRefreshScope_{rateItemRefresh_};
  // Repricing the materials of a subtree goes through the price area's
  // price set, poured with the project's calculation parameters.
  TRepriceMaterialsServices reprice_;
  TRepriceMaterialsServicesScope repriceScope_{reprice_};
  TSectionServices section_{};
  TSectionServicesScope sectionScope_{section_};
  TDocumentServices document_{};
  TDocumentServicesScope documentScope_{document_};
  TFormulaSettings formulas_{};
  TFormulaSettingsScope formulasScope_{formulas_};
  TDocumentTreeHooks treeHooks_{};
  TDocumentTreeHooksScope treeHooksScope_{treeHooks_};
  std::unique_ptr<TPrgDocumentListSource> listSource_;
  std::optional<TDocumentListSourceScope> listSourceScope_;
  TRascenkaCalcEngine engine_;
  std::optional<TRascenkaCalcHookScope> engineScope_;
  std::optional<TDocumentCalcHookScope> driverScope_;
};

}  // namespace orven
