#include "project/window/document_tree_cells.h"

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
      return T("Всего");
    default:
      return {};
  }
}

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
      return FormatFloat(moneyFormat, doc.Totals().GetTotalWithEquipment(), ",", " ");
    default:
      return {};
  }
}

}  // namespace orven
