// The document as the owner its sections see (TSectionOwner): what the
// section layer needs of a document without including its header.

#include "core/expr/parametr.h"
#include "model/document/collection_store.h"
#include "model/document/global_variables.h"
#include "model/document/kv_document.h"
#include "model/section/collection_rasc.h"

namespace orven {

std::string& TKvDocument::OwnerClassifierCodes(int which) {
  return which == 2 ? ClassifierCodes2 : ClassifierCodes;
}

void TKvDocument::LoadStoredVariables(Parametr& table) const {
  TGlobalVarCollect variables;
  LoadGlobalVariables(options_, variables);
  variables.EvaluateAll();
  table.Assign(variables.Table());
}

TCollectionRasc* TKvDocument::OwnerCollection() {
  if (!LoadCollection(*this, false) || Collection == nullptr) return nullptr;
  return Collection.get();
}

}  // namespace orven
