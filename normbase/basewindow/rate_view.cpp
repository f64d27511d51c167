#include "normbase/basewindow/rate_view.h"

#include <cmath>

#include "core/markup/html_text.h"
#include "core/number/number_format.h"
#include "model/services/shell_services.h"
#include "normbase/rate/ib_rascenka.h"

namespace orven {
namespace {

constexpr double kZeroNorm = 1e-9;
constexpr const char* kValueCell = "<td align=center bgcolor=\"#E1EBF8\">";

std::string Esc(const std::string& s) { return HtmlEscapeText(s); }

std::string Money(double v) { return FormatFloatLocale("#,##0.00", v); }
std::string Labour(double v) { return FormatFloatLocale("#,##0.00##", v); }

TResourceColour ColourOf(const TIBResurs& r) {
  switch (r.type) {
    case kResBuiltin:
    case kResOwnText:
      return TResourceColour::kMaterials;
    case kResOwn:
      return TResourceColour::kHighlight;
    default:
      break;
  }
  if (r.resource_class == 1) return TResourceColour::kLabour;
  if (r.resource_class == 2 || r.resource_class == 5) return TResourceColour::kMachines;
  if (r.resource_class == 12) return TResourceColour::kMaterials;
  return TResourceColour::kGrid;
}

}  // namespace

std::string CompositionText(TIBRascenka& rate, int language) {
  const int own = language == 0 ? 0 : 1;
  std::string text = rate.GetWorkText(own);
  return text;
}

std::vector<TResourceRowView> ResourceRows(const TIBRascenka& rate, int language, bool writableBase) {
  const int own = language == 0 ? 0 : 1;
  std::vector<TResourceRowView> rows;
  for (const TIBResurs& r : rate.Items()) {
    TResourceRowView v;
    v.code = r.code;
    if (!writableBase && r.type == kResOwn) v.code += "\n(" + T("по проекту") + ")";
    v.unit = r.GetUnitText(own);
    v.name = r.GetNameText(own);
    if (r.type == kResOwnText)
      v.norm = r.text;
    else if (r.type != kResBuiltin && std::fabs(r.quantity) < kZeroNorm)
      v.norm = T("По проекту");
    else
      v.norm = FormatFloatLocale("#,##0.0########", r.quantity);
    v.colour = ColourOf(r);
    rows.push_back(std::move(v));
  }
  return rows;
}

std::string UnitCostHtml(const TUnitCostResults& r, const TUnitCostPage& p) {
  const double tablePx = 810 * p.screenScale;
  const std::string width =
      tablePx < p.viewerWidth ? std::to_string(static_cast<int>(std::lround(tablePx))) : std::string("95%");
  const std::string table = "<table width=" + width +
                            " border=1 cellspacing=0 cellpadding=\"8pt\" style=\"border-collapse:collapse\">";
  std::string h = "<html><body lang=RU>";
  if (!r.massText.empty())
    h += "<p>" + Esc(T("Масса оборудования")) + " " + Esc(r.massText) + "</p>";
  else if (!p.meter.empty())
    h += "<p>" + Esc(T("Измеритель")) + ": " + Esc(p.meter) + "</p>";

  h += table + "<tr>";
  for (const char* c : {"Всего", "Заработная плата", "Эксплуатация машин", "ЗП в ЭММ", "Материалы",
                        "Затраты труда", "Затраты труда в ЭММ"})
    h += "<td width=\"15%\" align=center>" + Esc(T(c)) + "</td>";
  h += "</tr><tr>";
  for (double v : {r.directCost, r.workerWages, r.machineCost, r.operatorWages, r.materials})
    h += std::string(kValueCell) + Money(v) + "</td>";
  for (double v : {r.workerLabour, r.operatorLabour}) h += std::string(kValueCell) + Labour(v) + "</td>";
  h += "</tr></table>";

  const bool method2 = p.pricingMethod == 2;
  h += "&nbsp;<BR>" + table + "<tr><td width=\"40%\" rowspan=2 align=center>" +
       Esc(T("Общепроизводственные расходы")) + "</td><td width=\"20%\" align=center>" + Esc(T("Всего")) +
       "</td>";
  if (!method2) {
    h += "<td width=\"20%\" align=center>" + Esc(T("Заработная плата")) +
         "</td><td width=\"20%\" align=center>" + Esc(T("Затраты труда")) + "</td>";
  }
  h += "</tr><tr>" + std::string(kValueCell) + Money(r.overhead) + "</td>";
  if (!method2) {
    h += std::string(kValueCell) + Money(r.overheadWages) + "</td>" + kValueCell + Labour(r.overheadLabour) +
         "</td>";
  }
  h += "</tr></table>";

  h += "&nbsp;<BR>" + table + "<tr><td colspan=2><b>" + Esc(T("Параметры расчёта")) + "</b> ";
  if (!p.projectNumber.empty()) {
    h += p.windowLanguage == 0 ? "по данным проекта" : "за даними проєкту ";
    h += "<a href=\"VPP\" style=\"color:blue\"> №" + Esc(p.projectNumber) + "</a> ";
  }
  h += "<a href=\"V2\" style=\"color:red\">&lt;" + Esc(T("Изменить")) + "&gt;</a></td></tr>";
  auto row = [&](const char* label, const std::string& value) {
    h += "<tr><td>" + Esc(T(label)) + ":</td><td>" + value + "</td></tr>";
  };
  row("Заработная плата", Esc(p.wagesText));
  row("Машины", Esc(p.machinesText));
  row("Энергоносители", Esc(p.energyText));
  std::string materials = Esc(p.materialsText);
  if (std::fabs(p.materialsFactor - 1.0) > 1e-5)
    materials += "  K = " + FormatFloatLocale("#,##0.0#####", p.materialsFactor);
  row("Материалы", materials);
  row("Провозная плата", Esc(p.freightText) + ",  " + (p.windowLanguage == 0 ? "Расстояние" : "Відстань") +
                             " " + FormatFloatLocale("#,##0.###", p.distanceKm) + " км");
  h += "</table></body></html>";
  return h;
}

}  // namespace orven
