#include "app/services_setup.h"

#include "app/project_commands.h"
#include "calc/document/document_calc.h"
#include "db/dm_prg.h"

namespace orven {

TProgramServices::TProgramServices(TCliShell& shell) : shell_(shell), engine_(&ProgramWageGrades()) {}

void TProgramServices::InstallProjectServices(TdmPrg& prg) {
  listSourceScope_.reset();
  listSource_ = std::make_unique<TPrgDocumentListSource>(prg);
  listSourceScope_.emplace(*listSource_);
  engineScope_.emplace(engine_);
  driverScope_.emplace(DocumentCalculation());
}

}  // namespace orven
