#include "model/document/document_titles.h"

#include <cmath>

#include "core/datetime/date_text.h"
#include "core/text/text_util.h"
#include "model/document/document_services.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/services/shell_services.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

// The particulars of the project options the titles read.
struct TTitleParticulars {
  std::string ProjectNumber;
  std::string OrderNumber;
  std::string PrintConstructionName;
  std::string BuildingName;
  std::string ContractSubject;
  std::string ContractKind;
  std::string ContractNumber;
  double ContractDate = 0;
  std::string ActNumber;
  double ActDate = 0;
  std::string ContractPriceNumber;
  bool OpenData = false;
  int PrintLanguage = 0;
};

TTitleParticulars ParticularsOf(const TProjectOptions& o) {
  TTitleParticulars p;
  p.ProjectNumber = o.ProjectNumber;
  p.OrderNumber = o.NumZakaz;
  const TPrintConstructionName& printName = DocumentServices().PrintConstructionName;
  p.PrintConstructionName = printName ? printName(o) : o.NameBuilding;
  p.BuildingName = o.NameBuilding;
  p.ContractSubject = o.ActEtap;
  p.ContractKind = o.ContractKindCode;
  p.ContractNumber = o.Contract;
  p.ContractDate = o.ActDogovor_Ot;
  // An act without a number of its own is titled by its ordinal text.
  p.ActNumber = o.ActNomer.empty() ? o.ActOrdinalText : o.ActNomer;
  p.ActDate = o.ActOt;
  p.ContractPriceNumber = o.ContractPriceNumber;
  p.OpenData = o.OpenData;
  p.PrintLanguage = o.FLanguage;
  return p;
}

bool IsOptionsKind(int kind) { return kind >= kDocProject && kind <= kDocAct; }

std::string ProjectTitle(const TTitleParticulars& p) {
  return !p.ProjectNumber.empty() ? p.ProjectNumber : p.OrderNumber;
}

// "dd.mm.yyyy" or, with the trailing blank, "dd.mm.yyyy ".
std::string DatePart(double date, bool trailingBlank) {
  std::string s = DateToText(date);
  if (trailingBlank) s += ' ';
  return s;
}

enum class TStyle { General, Tree, Print };

std::string Compose(int kind, const TProjectOptions* options, const std::string& fallback, TStyle style) {
  if (!IsOptionsKind(kind)) return fallback;
  if (options == nullptr) return {};
  const TTitleParticulars p = ParticularsOf(*options);
  const bool trailing = style != TStyle::General;
  std::string s;
  switch (kind) {
    case kDocProject:
      return ProjectTitle(p);
    case kDocContractPrice:
      if (!p.OpenData) {
        s = T(p.ContractKind) + (style == TStyle::Print ? " №" : " № ") + p.ContractNumber + " " + T("от") +
            " " + DatePart(p.ContractDate, trailing);
      }
      if (style != TStyle::General && !p.ContractPriceNumber.empty()) s += "\nДЦ № " + p.ContractPriceNumber;
      return s;
    case kDocAct:
      s = style == TStyle::General ? "Акт № " : style == TStyle::Tree ? "Акт №" : " №";
      s += p.ActNumber;
      if (!p.OpenData) s += " " + T("от") + " " + DatePart(p.ActDate, trailing);
      return s;
    default:
      return fallback;
  }
}

int MonthOf(double date, int& year) {
  DateTimeParts parts;
  if (!std::isfinite(date) || !TryDecodeDateTime(date, parts)) {
    year = 0;
    return 0;
  }
  year = parts.year;
  return parts.month;
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string QuotedDayDate(double date, bool ukrainian, const char* tail) {
  DateTimeParts parts;
  if (!std::isfinite(date) || !TryDecodeDateTime(date, parts)) return {};
  return "\"" + TwoDigits(parts.day) + "\" " + MonthGenitive(parts.month, ukrainian) +
         std::to_string(parts.year) + tail;
}

}  // namespace

std::string RussianDateText(double date) { return QuotedDayDate(date, false, " года"); }
std::string UkrainianDateText(double date) { return QuotedDayDate(date, true, " року"); }

std::string MonthYearText(double date, bool ukrainian) {
  int year = 0;
  const int month = MonthOf(date, year);
  if (month == 0) return {};
  return MonthName(month, ukrainian) + " " + std::to_string(year) + (ukrainian ? " р." : " г.");
}

std::string TitleOf(int kind, const TProjectOptions* options, const std::string& fallbackNumber) {
  return Compose(kind, options, fallbackNumber, TStyle::General);
}

std::string TreeTitleOf(int kind, const TProjectOptions* options, const std::string& fallbackNumber) {
  return Compose(kind, options, fallbackNumber, TStyle::Tree);
}

std::string PrintTitleOf(int kind, const TProjectOptions* options, const std::string& fallbackNumber) {
  return Compose(kind, options, fallbackNumber, TStyle::Print);
}

std::string ContractCaptionOf(int kind, const TProjectOptions* options, const std::string& fallbackNumber) {
  if (!IsOptionsKind(kind)) return fallbackNumber;
  if (options == nullptr) return {};
  const TTitleParticulars p = ParticularsOf(*options);
  const bool ua = p.PrintLanguage != 0;
  std::string s;
  switch (kind) {
    case kDocProject:
      return ProjectTitle(p) + "  " + p.PrintConstructionName;
    case kDocContractPrice:
      if (ua) {
        s = p.OpenData ? "Договір № ___________ від __________________________"
                       : "Договір № " + p.ContractNumber + " від " + UkrainianDateText(p.ContractDate);
        if (!p.ContractPriceNumber.empty()) s += ", Договірна ціна № " + p.ContractPriceNumber;
      } else {
        s = p.OpenData ? "Договор № __________  от __________________________"
                       : "Договор № " + p.ContractNumber + " от " + RussianDateText(p.ContractDate);
        if (!p.ContractPriceNumber.empty()) s += ", Договорная цена № " + p.ContractPriceNumber;
      }
      return s;
    case kDocAct:
      if (ua) {
        return "Акт № " + p.ActNumber + " приймання виконаних будівельних робіт " +
               (p.OpenData ? std::string("  за ____________________________")
                           : "  за " + MonthYearText(p.ActDate, true));
      }
      return "Акт № " + p.ActNumber + " приёмки выполненных строительных работ " +
             (p.OpenData ? std::string(" за ____________________________")
                         : " за " + MonthYearText(p.ActDate, false));
    default:
      return fallbackNumber;
  }
}

std::string NumberAndNameOf(int kind, const TProjectOptions* options, const std::string& ownName,
                            bool withBuildingName) {
  if (kind != kDocContractPrice && kind != kDocAct) return ownName;
  if (options == nullptr) return {};
  const TTitleParticulars p = ParticularsOf(*options);
  if (TrimText(p.ContractSubject).empty()) return p.BuildingName;
  if (withBuildingName) return p.BuildingName + ".\n" + p.ContractSubject;
  return p.ContractSubject;
}

std::string GetTitle(const TKvDocument& d) { return TitleOf(d.Kind, d.ProjectOptions(), d.GetNumber()); }
std::string GetTreeTitle(const TKvDocument& d) {
  return TreeTitleOf(d.Kind, d.ProjectOptions(), d.GetNumber());
}
std::string GetPrintTitle(const TKvDocument& d) {
  return PrintTitleOf(d.Kind, d.ProjectOptions(), d.GetNumber());
}
std::string GetContractCaption(const TKvDocument& d) {
  return ContractCaptionOf(d.Kind, d.ProjectOptions(), d.GetNumber());
}
std::string GetNumberAndName(const TKvDocument& d, bool withBuildingName) {
  return NumberAndNameOf(d.Kind, d.ProjectOptions(), d.Name, withBuildingName);
}

}  // namespace orven
