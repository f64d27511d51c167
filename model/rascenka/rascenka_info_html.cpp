// The rate item's information panel.

#include "model/rascenka/rascenka_info_html.h"

#include <cmath>

#include "core/codes/norm_codes.h"
#include "core/errors.h"
#include "core/markup/html_text.h"
#include "core/number/number_format.h"
#include "core/text/text_util.h"
#include "model/rascenka/rascenka_state.h"
#include "model/rascenka/rascenka_texts.h"
#include "model/records/calck_material.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr std::string_view kShade = "#E1EBF8";

struct TMasks {
  std::string money;
  std::string price;
  std::string labour;
};

TMasks MakeMasks(const TKvRascenka& item, const TRateInfoContext& c) {
  std::string m = "#,##0";
  if (c.unitCostDigits > 0) m += "." + std::string(static_cast<std::size_t>(c.unitCostDigits), '0');
  const std::string p = "#,##0.00######";
  const int n = item.TipRasc == kRascLorry ? c.haulageLabourDigits : c.labourDigits;
  std::string l = "#,##0";
  if (n > 0) l += "." + std::string(static_cast<std::size_t>(n), '0');
  return {m + ";-" + m + ";" + m, p + ";-" + p + ";" + p, l + ";-" + l + ";&nbsp;"};
}

std::string Width(double base, const TRateInfoContext& c) {
  return std::to_string(static_cast<long long>(std::lround(base * c.screenScale)));
}

std::string Link(std::string_view code, const std::string& text) {
  return "<a href=\"" + std::string(code) + "\">" + text + "</a>";
}

std::string EditLink(std::string_view code) {
  return "&nbsp;&nbsp;" + Link(code, "<" + T("Редактировать") + ">");
}

std::string HeadRow(const TRateInfoContext& c, const std::string& label, const std::string& value) {
  return "<tr><td width=\"" + Width(110, c) + "\" align=left>" + label + "</td><td align=left>" + value +
         "</td></tr>";
}

std::string CostKindName(int kind) {
  switch (kind) {
    case 0:
      return T("Строительные работы");
    case 1:
      return T("Монтажные работы");
    case 2:
      return T("Пуско-наладочные работы");
    case 3:
      return T("Проектно-изыскательские работы");
    case 4:
      return T("Оборудование монтируемое");
    case 5:
      return T("Прочие затраты");
    case 6:
      return T("Горно-проходческие работы");
    case 7:
      return T("Запасные части");
    case 8:
      return T("Оборудование немонтируемое, мебель и инвентарь");
    default:
      return {};
  }
}

std::string SubKindText(int subKind, bool ukrainian) {
  static constexpr std::string_view kRu[4] = {" по КНУ", " на поверхности шахт", " в подземных условиях",
                                              " кроме объектов шахт"};
  static constexpr std::string_view kUa[4] = {" по КНУ", " на поверхні шахт", " в підземних умовах",
                                              " крім об'єктів шахт"};
  if (subKind < 0 || subKind > 3) return {};
  return std::string(ukrainian ? kUa[subKind] : kRu[subKind]);
}

bool IsOwnNormKind(const TKvRascenka& item) { return item.TipRasc == kRascSpecial || item.BookType == 31; }

std::string HeadTable(const TKvRascenka& item, const TRateInfoContext& c) {
  std::string html = R"(<table border="0" width="$$$" )"
                     R"( cellspacing="0" cellpadding="4pt" style="border-collapse : collapse">)";
  if (c.overheadMethod < 199) {
    std::string name;
    if (item.FDefinition < 0)
      name = T("не определён");
    else if (c.workKindName)
      name = HtmlEscapeText(c.workKindName(item));
    else
      name = std::to_string(item.FDefinition);
    html += HeadRow(c, T("Вид работ:"), name + EditLink("NVDR"));
  }
  std::string kind = CostKindName(item.VidZatrat);
  if ((item.VidZatrat == 2 && (IsPnCode(item.Obosnov) || IsPn1Code(item.Obosnov))) || IsGr1Code(item.Obosnov))
    kind += "&nbsp;&nbsp; " + SubKindText(item.FTipGronayaPNR, c.ukrainianInterface);
  html += HeadRow(c, T("Вид затрат:"), kind + EditLink("NVDZ"));
  std::string code = HtmlEscapeText(item.DisplayCode.empty() ? item.Obosnov : item.DisplayCode);
  if (!IsOwnNormKind(item))
    code += c.ukrainianInterface ? R"(&nbsp;&nbsp;<a href="NSMT"><Знайти в КНБ></a>)"
                                 : R"(&nbsp;&nbsp;<a href="NSMT"><Найти в СНБ></a>)";
  html += HeadRow(c, T("Шифр:"), code);
  return html + "</table>&nbsp;<BR>";
}

std::string CatalogName(const TKvRascenka& item, const TRateInfoContext& c) {
  if (c.documentLanguage > 0) {
    switch (CatalogOfRegionCode(item.Region.FRegion)) {
      case 401:
        return "Матеріали";
      case 402:
        return "Устаткування";
      case 403:
        return "Машини";
      case 404:
        return "Перевезення";
      default:
        break;
    }
  }
  return TrimText(GetRegionName(item));
}

// The notes column.
std::string Notes(const TKvRascenka& item, const TRateInfoContext& c) {
  if (item.HasPriceVariants()) return "&nbsp;&nbsp;(" + T("усреднение цены") + ")";
  std::string n;
  bool separator = false;
  if (IsOwnNormKind(item)) {
    n = "&nbsp;";
  } else {
    const std::string name = CatalogName(item, c);
    if (name.empty()) {
      n = "&nbsp;";
    } else {
      const std::string upper = AnsiUpperCase(name);
      const bool web = upper.starts_with("HTTP:") || upper.starts_with("HTTPS:");
      n = Link(web ? "NSMTHTP" : "NSMT", HtmlEscapeText(name));
      separator = true;
    }
  }
  const std::string remark = c.remark ? c.remark(item) : std::string();
  if (!IsEmptyOrSpaces(remark)) {
    n += "<BR>" + HtmlEscapeText(remark);
    separator = true;
  }
  const std::string individual = "&nbsp;&nbsp;(" + T("индивидуальная норма") + ")";
  if (!item.Region.IsUserCatalog()) {
    if (item.HasIndividualNorm()) {
      n += individual;
    } else if (item.TipRasc == kRascTransport) {
      if (item.IsExplicitPrice()) n += individual;
    } else if (item.MaterialCalc.has_value()) {
      const auto route = c.transportRoute ? c.transportRoute(item) : std::nullopt;
      if ((item.Options & rascopt::TransportModel) != 0) {
        if (route)
          n += "&nbsp;&nbsp;" + HtmlEscapeText(route->vehicle) + "  " + HtmlEscapeText(route->route) +
               "    " + FormatFloatLocale("#,##0.00##", route->hours) +
               (c.ukrainianInterface ? " годин" : " часов");
      } else {
        n += "&nbsp;" + HtmlEscapeText(c.freightTariffName);
      }
    } else if (IsOwnNormKind(item)) {
      n += individual;
    }
  }
  const std::string comment = c.normComment ? c.normComment(item) : std::string();
  if (!comment.empty())
    n += std::string(separator ? "," : "") + "&nbsp;&nbsp;&nbsp; " + HtmlEscapeText(comment);
  return n;
}

std::string TableOpen(const TKvRascenka& item) {
  return R"(<table border="1" width="98%" )"
         R"( cellspacing="0" cellpadding="4pt" style="border-collapse : collapse">)"
         R"(<caption align=top><FONT STYLE="text-align: left;">)"
         "&nbsp;&nbsp;&nbsp;" +
         T("Сметная стоимость за") + " &nbsp;" + R"(<FONT STYLE="color: #0000FF;">)" +
         HtmlEscapeText(item.Size) + "</FONT>" + "," + "&nbsp;" + T("грн:") + "</font></caption>";
}

std::string HeadCell(const std::string& text, const std::string& attrs) {
  return "<td " + attrs + " align=center bgcolor=\"" + std::string(kShade) + "\">" + text + "</td>";
}

std::string ValueCell(bool shaded, const std::string& text) {
  return shaded ? "<td align=center bgcolor=\"" + std::string(kShade) + "\">" + text + "</td>"
                : "<td align=center>" + text + "</td>";
}

std::string NotesCell(const std::string& notes) {
  return "<td align=left bgcolor=\"" + std::string(kShade) + "\">&nbsp;" + notes + "</td>";
}

std::string WithCoefficientsCell() {
  return "<td align=left >&nbsp;" + T("С учётом коэффициентов") + "</td>";
}

std::string OverheadCaption(const TRateInfoContext& c) { return c.ukrainianInterface ? "ЗВВ" : "ОПР"; }

TRateUnitAmounts Amounts(const TKvRascenka& item, const TRateInfoContext& c, bool withCoefficients) {
  if (c.unitAmounts) return c.unitAmounts(item, withCoefficients);
  TRateUnitAmounts a;
  const TCostRow& row = withCoefficients ? item.UnitCost : item.Edinica;
  static constexpr int kColumns[7] = {costrow::Direct,       costrow::Wages,     costrow::Machines,
                                      costrow::DriversWages, costrow::Materials, costrow::Labour,
                                      costrow::DriversLabour};
  for (std::size_t i = 0; i < 7; ++i) a.Cells[i] = row[static_cast<std::size_t>(kColumns[i])];
  return a;
}

bool SameAmounts(const TRateUnitAmounts& a, const TRateUnitAmounts& b) {
  for (std::size_t i = 0; i < 7; ++i) {
    const double tolerance = i >= 5 ? 0.0001 : 0.001;
    if (std::fabs(a.Cells[i] - b.Cells[i]) > tolerance) return false;
  }
  return std::fabs(a.Overhead - b.Overhead) <= 0.001 &&
         std::fabs(a.OverheadWages - b.OverheadWages) <= 0.001 &&
         std::fabs(a.OverheadLabour - b.OverheadLabour) <= 0.0001;
}

std::string WorkTable(const TKvRascenka& item, const TRateInfoContext& c, const TMasks& m,
                      const std::string& notes) {
  const std::string w110 = "width=\"" + Width(110, c) + "\"";
  const bool below200 = c.overheadMethod < 200;
  const bool threeOverhead = below200 && !c.combinedOverhead;
  std::string html = "<tr>";
  html += HeadCell(c.combinedOverhead ? T("Всего") : T("Всего") + "<BR>" + T("с ОПР"), "ROWSPAN=3 " + w110);
  html += HeadCell(T("Прямые затраты"), "COLSPAN=7 width=\"" + Width(710, c) + "\"");
  if (c.combinedOverhead)
    html += HeadCell(c.ukrainianInterface ? "ЗВВ, А, П" : "ОПР, А, П", "ROWSPAN=2");
  else if (below200)
    html += HeadCell(T("Общепроизводственные расходы"), "COLSPAN=3 width=\"" + Width(160, c) + "\"");
  else
    html += HeadCell(OverheadCaption(c), "ROWSPAN=2");
  html += HeadCell(T("Примечания"), "ROWSPAN=3") + "</tr><tr>";
  for (const char* label : {"Итого", "Оплата труда", "Эксплуатация машин", "ЗП в ЭММ", "Материалы"})
    html += HeadCell(T(label), "ROWSPAN=2 " + w110);
  html += HeadCell(T("Затраты труда"), "COLSPAN=2");
  if (c.overheadMethod < 199 && !c.combinedOverhead)
    html += HeadCell("K1 = " + FormatFloatLocale("#,##0.000##", item.K1Nk) +
                         "&nbsp;&nbsp;&nbsp; K2 = " + FormatFloatLocale("#,##0.000##", item.K2Nk),
                     "COLSPAN=3");
  html += "</tr><tr>" + HeadCell(T("рабочих"), "") + HeadCell(T("машинистов"), "");
  if (below200) {
    if (c.combinedOverhead)
      html += HeadCell("K = " + FormatFloatLocale("#,##0.000##", item.Coefficients.Koef(147)), "");
    else
      html += HeadCell(T("Всего"), "") + HeadCell(T("ЗП"), "") + HeadCell(T("Труд"), "");
  } else {
    html += HeadCell(FormatFloatLocale("#,##0.0###", item.Coefficients.Koef(153)) + "%", "");
  }
  html += "</tr>";

  struct TRowStyle {
    bool shaded = false;
    bool withAmountsOfOverhead = false;  // the Всего and overhead cells filled
  };
  const auto row = [&](const TRateUnitAmounts& a, const TRowStyle& style) {
    const bool shaded = style.shaded;
    const bool withTotal = style.withAmountsOfOverhead;
    const bool withOverhead = style.withAmountsOfOverhead;
    std::string r = "<tr>";
    r += ValueCell(shaded, withTotal ? FormatFloatLocale(m.money, a.Cells[0] + a.Overhead) : "&nbsp;");
    for (std::size_t i = 0; i < 5; ++i) r += ValueCell(shaded, FormatFloatLocale(m.money, a.Cells[i]));
    for (std::size_t i = 5; i < 7; ++i) r += ValueCell(shaded, FormatFloatLocale(m.labour, a.Cells[i]));
    r += ValueCell(shaded, withOverhead ? FormatFloatLocale(m.money, a.Overhead) : "&nbsp;");
    if (threeOverhead) {
      r += ValueCell(shaded, withOverhead ? FormatFloatLocale(m.money, a.OverheadWages) : "&nbsp;");
      r += ValueCell(shaded, withOverhead ? FormatFloatLocale(m.labour, a.OverheadLabour) : "&nbsp;");
    }
    return r;
  };
  const TRateUnitAmounts plain = Amounts(item, c, false);
  const TRateUnitAmounts full = Amounts(item, c, true);
  if (SameAmounts(plain, full)) {
    html += row(full, {.shaded = true, .withAmountsOfOverhead = true}) + NotesCell(notes) + "</tr>";
  } else {
    html += row(plain, {.shaded = true, .withAmountsOfOverhead = false}) + NotesCell(notes) + "</tr>";
    html += row(full, {.shaded = false, .withAmountsOfOverhead = true}) + WithCoefficientsCell() + "</tr>";
  }
  return html;
}

std::string TextRow(const std::array<std::string, 4>& cells, const std::string& text) {
  std::string r = "<tr>";
  for (const std::string& cell : cells) r += "<td align=center>" + cell + "</td>";
  return r + "<td align=left>&nbsp; " + text + "</td></tr>";
}

bool ScaledByCoefficient(const TRatePriceBuildUp& b) { return b.RegionCode == 0 || b.WholeUserCatalog; }

std::string EquipmentTable(const TKvRascenka& item, const TRateInfoContext& c, const TMasks& m,
                           const std::string& notes) {
  const std::string w110 = "width=\"" + Width(110, c) + "\"";
  std::string html = "<tr>";
  for (const char* label : {"Итого", "Отпускная цена", "Транспортные", "Заготовительно-складские"})
    html += HeadCell(T(label), w110);
  html += HeadCell(T("Примечания"), "") + "</tr>";
  const auto calc = ReadMaterialCalc(item);
  const auto price = [&](double v) { return FormatFloatLocale(m.price, v); };
  const auto money = [&](double v) { return FormatFloatLocale(m.money, v); };
  if (calc && calc->HasExplicitPrice) {
    html += "<tr>" + ValueCell(true, price(item.Price[tprAll])) + ValueCell(true, "&nbsp;") +
            ValueCell(true, "&nbsp;") + ValueCell(true, "&nbsp;") + NotesCell(notes) + "</tr>";
    if (calc->VatFreeOpt && calc->VatFreeTr && calc->VatFreeZag)
      html += TextRow({price(item.Price[tprAll]), "&nbsp;&nbsp;", "&nbsp;&nbsp;", "&nbsp;&nbsp;"},
                      T("в т.ч. не облагается НДС") + " ");
    if (calc->VatReduced)
      html += TextRow({price(item.Price[tprAll]), "&nbsp;&nbsp;", "&nbsp;&nbsp;", "&nbsp;&nbsp;"},
                      T("в т.ч. стоимость, относящаяся к медицинским изделиям") + " ");
    return html;
  }
  const auto built = c.priceBuildUp ? c.priceBuildUp(item, 1.0) : std::nullopt;
  const TRatePriceBuildUp b = built.value_or(TRatePriceBuildUp{});
  html += "<tr>" + ValueCell(true, price(b.Total)) + ValueCell(true, price(b.Release)) +
          ValueCell(true, money(b.Transport)) + ValueCell(true, money(b.Storage)) + NotesCell(notes) +
          "</tr>";
  const double k155 = item.Coefficients.Koef(155);
  if (std::fabs(k155 - 1.0) <= 0.0001) {
    if (calc && (calc->VatFreeOpt || calc->VatFreeTr || calc->VatFreeZag)) {
      const double sum = (calc->VatFreeOpt ? item.Price[tprOpt] : 0) +
                         (calc->VatFreeTr ? item.Price[tprTr] : 0) +
                         (calc->VatFreeZag ? item.Price[tprZag] : 0);
      html += TextRow({price(sum), calc->VatFreeOpt ? price(item.Price[tprOpt]) : "&nbsp;&nbsp;",
                       calc->VatFreeTr ? money(item.Price[tprTr]) : "&nbsp;&nbsp;",
                       calc->VatFreeZag ? money(item.Price[tprZag]) : "&nbsp;&nbsp;"},
                      T("в т.ч. не облагается НДС"));
    }
    if (calc && calc->VatReduced)
      html += TextRow({money(item.Price[tprOpt]), price(item.Price[tprOpt]), "&nbsp;&nbsp;", "&nbsp;&nbsp;"},
                      T("в т.ч. стоимость, относящаяся к медицинским изделиям") + " ");
  } else if (built && ScaledByCoefficient(*built) && c.priceBuildUp) {
    if (const auto scaled = c.priceBuildUp(item, k155)) {
      html += "<tr>" + ValueCell(false, price(scaled->Total)) + ValueCell(false, price(scaled->Release)) +
              ValueCell(false, money(scaled->Transport)) + ValueCell(false, money(scaled->Storage)) +
              WithCoefficientsCell() + "</tr>";
    }
  }
  return html;
}

std::string MaterialTable(const TKvRascenka& item, const TRateInfoContext& c, const TMasks& m,
                          const std::string& notes) {
  const std::string w110 = "width=\"" + Width(110, c) + "\"";
  const bool returned = (item.FVozvratMateriala & 1) != 0 || item.ShownAsReturnedMaterial;
  const bool method200 = c.overheadMethod >= 200 && !returned;
  const auto calc = ReadMaterialCalc(item);
  const bool own = item.TipRasc != kRascMaterial || item.BookType == 29 || (calc && calc->HasExplicitPrice);
  const auto price = [&](double v) { return FormatFloatLocale(m.price, v); };
  const auto money = [&](double v) { return FormatFloatLocale(m.money, v); };
  const TRateUnitAmounts unit = Amounts(item, c, true);
  std::string html = "<tr>";
  if (method200) html += HeadCell(T("Всего"), w110);
  for (const char* label : {"Итого", "Отпускная цена", "Транспортные", "Заготовительно-складские"})
    html += HeadCell(T(label), w110);
  if (item.TipRasc == kRascMaterial) html += HeadCell(T("Возврат"), "");
  if (method200) html += HeadCell(OverheadCaption(c), "");
  html += HeadCell(T("Примечания"), "") + "</tr><tr>";
  if (returned) {
    html += ValueCell(true, "(" + price(unit.Cells[0]) + ")");
    if (own) {
      for (int i = 0; i < 3; ++i) html += ValueCell(true, "&nbsp;");
    } else {
      html += ValueCell(true, "(" + price(item.Price[tprOpt]) + ")") +
              ValueCell(true, "(" + money(item.Price[tprTr]) + ")") +
              ValueCell(true, "(" + money(item.Price[tprZag]) + ")");
    }
  } else {
    if (method200) html += ValueCell(true, price(unit.Cells[0] + unit.Overhead));
    html += ValueCell(true, price(item.Price[tprAll]));
    if (own) {
      for (int i = 0; i < 3; ++i) html += ValueCell(true, "&nbsp;");
    } else {
      html += ValueCell(true, price(item.Price[tprOpt])) + ValueCell(true, money(item.Price[tprTr])) +
              ValueCell(true, money(item.Price[tprZag]));
    }
  }
  if (item.TipRasc == kRascMaterial)
    html += ValueCell(true, "&nbsp;" + money(item.UnitCost[costrow::Returnable]));
  if (method200) html += ValueCell(true, "&nbsp;" + money(unit.Overhead));
  html += NotesCell(notes) + "</tr>";
  const double k154 = item.Coefficients.Koef(154);
  if (std::fabs(k154 - 1.0) > 0.0001 && !own && c.priceBuildUp) {
    const auto built = c.priceBuildUp(item, 1.0);
    if (built && ScaledByCoefficient(*built)) {
      if (const auto s = c.priceBuildUp(item, k154)) {
        html += "<tr>";
        if (method200) html += ValueCell(false, price(s->TotalWithOverhead));
        html += ValueCell(false, price(s->Total)) + ValueCell(false, price(s->Release)) +
                ValueCell(false, money(s->Transport)) + ValueCell(false, money(s->Storage));
        if (item.TipRasc == kRascMaterial)
          html += "<td align=center >&nbsp;" + money(item.UnitCost[costrow::Returnable]) + "</td>";
        if (method200) html += "<td align=center>&nbsp;" + money(unit.Overhead) + "</td>";
        html += WithCoefficientsCell() + "</tr>";
      }
    }
  }
  return html;
}

}  // namespace

std::string BuildInfoHtml(const TKvRascenka& item, const TRateInfoContext& context, bool headerOnly) {
  if (item.TipRasc == kRascNoCost || item.TipRasc == kRascRemovedOutright) return "&nbsp;";
  std::string html = HeadTable(item, context);
  if (headerOnly) return html;
  const TMasks masks = MakeMasks(item, context);
  const std::string notes = Notes(item, context);
  html += TableOpen(item);
  if (item.TipRasc == kRascEquipment)
    html += EquipmentTable(item, context, masks, notes);
  else if (item.TipRasc == kRascMaterial || item.TipRasc == 11)
    html += MaterialTable(item, context, masks, notes);
  else
    html += WorkTable(item, context, masks, notes);
  return html + "</table>";
}

std::string BuildInfoPanel(const TKvRascenka& item, int width, const TRateInfoContext& context,
                           bool headerOnly) {
  return ReplaceNoCase(BuildInfoHtml(item, context, headerOnly), "$$$",
                       width == 0 ? std::string("98%") : std::to_string(width));
}

}  // namespace orven
