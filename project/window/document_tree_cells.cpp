#include "project/window/document_tree_cells.h"

#include "model/document/document_info.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/records/zatrat_nakop.h"
#include "model/services/shell_services.h"
#include "platform/text/format_float.h"

namespace orven {

std::string DocumentTreeColumnCaption(int column) {
  switch (column) {
    case kPrgColSeason:
      return T("Сезонные удорожания");
    case kPrgColNumber:
      return T("Номер");
    case kPrgColArchiveNumber:
      return T("Архивный номер");
    case kPrgColName:
      return T("Наименование");
    case kPrgColComplex:
      return T("№ ПК (пускового комплекса)");
    case kPrgColAll:
    case kPrgColTotal:
      return T("Всего");
    case kPrgColConstruction:
      return T("Строительные");
    case kPrgColInstallation:
      return T("Монтажные");
    case kPrgColEquipment:
    case kPrgColEquipmentOnly:
      return T("Оборудование");
    case kPrgColCommissioning:
      return T("ПНР");
    case kPrgColOther:
      return T("Прочие");
    case kPrgColMining:
      return T("Горные");
    case kPrgColDesign:
      return T("ПИР");
    case kPrgColTemporary:
      return T("Временные");
    case kPrgColSeasonal:
      return T("Сезонные");
    case kPrgColWithoutEquipment:
      return T("Без оборудования");
    default:
      return {};
  }
}

bool DocumentTreeColumnShown(int column) {
  switch (column) {
    case kPrgColNumber:
    case kPrgColName:
    case kPrgColAll:
    case kPrgColConstruction:
    case kPrgColInstallation:
    case kPrgColEquipment:
    case kPrgColCommissioning:
    case kPrgColOther:
      return true;
    default:
      return false;
  }
}

namespace {

double AmountOf(const TKvDocument& doc, int column) {
  const TDocumentInfo info = MakeDocumentInfo(doc, {.withEquipment = true});
  const TZatratNakop& totals = doc.Totals();
  switch (column) {
    case kPrgColAll:
    case kPrgColTotal:
      return totals.GetTotalWithEquipment();
    case kPrgColConstruction:
      return info.W[0];
    case kPrgColInstallation:
      return info.W[1];
    case kPrgColCommissioning:
      return info.W[2];
    case kPrgColDesign:
      return info.W[3];
    case kPrgColMining:
      return info.W[4];
    case kPrgColOther:
      return info.W[6] + info.W[7] + info.W[8];
    case kPrgColEquipment:
    case kPrgColEquipmentOnly:
      return totals.GetEquipmentCost();
    case kPrgColWithoutEquipment:
      return totals.GetTotalWithEquipment() - totals.GetEquipmentCost();
    default:
      return 0;
  }
}

bool ShowsAmounts(const TKvDocument& doc) {
  if (doc.ChangeState() == kDocDeleted || doc.Options().IsExcludedFromCalculation()) return false;
  return !doc.HasExcludedAncestor();
}

}  // namespace

std::string DocumentTreeCellText(const TKvDocument& doc, int column, const std::string& moneyFormat) {
  switch (column) {
    case kPrgColNumber:
      return doc.GetNumber();
    case kPrgColArchiveNumber:
      return doc.Options().ArhivNumber;
    case kPrgColName: {
      std::string name = doc.Name;
      for (char& c : name)
        if (c == '\n' || c == '\r') c = ' ';
      return name;
    }
    case kPrgColAll:
    case kPrgColConstruction:
    case kPrgColInstallation:
    case kPrgColEquipment:
    case kPrgColCommissioning:
    case kPrgColOther:
    case kPrgColMining:
    case kPrgColDesign:
    case kPrgColTotal:
    case kPrgColWithoutEquipment:
    case kPrgColEquipmentOnly:
      if (!ShowsAmounts(doc)) return {};
      return FormatFloat(moneyFormat, AmountOf(doc, column), ",", " ");
    default:
      return {};
  }
}

}  // namespace orven
