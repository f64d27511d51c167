#include "model/document/contract_titles.h"

#include "core/text/text_util.h"
#include "model/document/project_options.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

std::string Date(TDateTime value) { return FormatDateTime("dd.mm.yyyy", value); }

}  // namespace

std::string GetContractTitle(const TKvDocument& doc, bool honourOpenDates) {
  const TProjectOptions* po = doc.ProjectOptions();
  if (po == nullptr) return {};
  const bool open = doc.Kind == kDocContractPrice ? po->IsOpenDate() : po->IsOpenActContractDate();
  if (honourOpenDates && open && (doc.Kind == kDocContractPrice || doc.Kind == kDocAct)) return {};
  const bool uk = po->FLanguage == 1;
  if (open) {
    return uk ? "Договір № __________ від ___________________________"
              : "Договор № _________ от ___________________________";
  }
  const std::string number = TrimOrDefault(po->Contract, "_______");
  const std::string on = uk ? " від " : " от ";
  if (!TrimText(po->MainContractNumber).empty()) {
    return std::string(uk ? "Дод. угода № " : "Доп. соглашение № ") + number + on + Date(po->ActDogovor_Ot) +
           (uk ? " до договору № " : " к договору № ") + po->MainContractNumber + on +
           Date(po->MainContractDate);
  }
  return std::string(uk ? "Договір № " : "Договор № ") + number + on + Date(po->ActDogovor_Ot);
}

}  // namespace orven
