// The section's information panel and its links.

#include "model/section/section_info_html.h"

#include <cmath>

#include "core/markup/html_text.h"
#include "core/number/number_format.h"
#include "model/services/shell_services.h"

namespace orven {

TServiceSlot<TSectionInfoServices>& SectionInfoServicesSlot() {
  static TServiceSlot<TSectionInfoServices> slot;
  return slot;
}

namespace {

std::string ReplaceEach(std::string_view text, std::string_view chars, std::string_view with) {
  std::string out;
  for (char c : text) {
    if (chars.find(c) != std::string_view::npos)
      out += with;
    else
      out += c;
  }
  return out;
}

// "#", "=" and "`" become line breaks; with a grave accent in the text only
// the grave accents do.
std::string Breaks(const std::string& text, std::string_view others) {
  const std::string escaped = HtmlEscapeText(text);
  if (escaped.find('`') != std::string::npos) return ReplaceEach(escaped, "`", "<br>");
  std::string set(others);
  set += '`';
  return ReplaceEach(escaped, set, "<br>");
}

std::string Cell(std::string_view open, const std::string& text) {
  return std::string(open) + (text.empty() ? std::string("&nbsp;") : text) + "</td>";
}

std::string FragmentTable(const TFragmentParametersView& view, int width) {
  std::string rows;
  for (const TFragmentParameterView& p : view.Parameters) {
    if (p.ValueText.empty()) continue;
    const std::string value = !p.DisplayValue.empty()
                                  ? ReplaceEach(HtmlEscapeText(p.DisplayValue), "#`", "<br>")
                                  : Breaks(p.ValueText, "=");
    rows += "<tr>";
    rows += Cell("<td align=center>", Breaks(p.Code, "#="));
    rows += Cell("<td align=left>", ReplaceEach(HtmlEscapeText(p.Name), "#", "<br>"));
    rows += Cell("<td align=center>", value);
    rows += Cell("<td align=center>", HtmlEscapeText(p.Comment) + "&nbsp;");
    rows += "</tr>";
  }
  if (rows.empty()) return {};
  const std::string w = width == 0 ? std::string("98%") : std::to_string(width);
  std::string head;
  if (view.Ukrainian) {
    head = R"(<td width="110" align=center  bgcolor="#E1EBF8">Код</td>)"
           R"(<td  align=center  bgcolor="#E1EBF8">Найменування параметра</td>)"
           R"(<td width="220" align=center  bgcolor="#E1EBF8">Значення</td>)"
           R"(<td width="200" align=center  bgcolor="#E1EBF8">Коментар</td>)";
  } else {
    head = R"(<td width="110" align=center  bgcolor="#E1EBF8" >Код</td>)"
           R"(<td  align=center  bgcolor="#E1EBF8">Наименование параметра</td>)"
           R"(<td width="220" align=center  bgcolor="#E1EBF8">Значение</td>)"
           R"(<td width="200" align=center  bgcolor="#E1EBF8">Комментарий</td>)";
  }
  return R"(<p style="line-height: 1px; margin-top: 4px; margin-botom: 0px; padding: 0px;  font-size: 4px; ">&nbsp;</p>)"
         R"(<table border="1" width=")" +
         w + R"(" cellspacing="0" cellpadding="4pt" style="border-collapse : collapse">)" + "<tr>" + head +
         "</tr>" + rows + "</table>";
}

void SetNested(TCollectionRasc& section, bool on, int depth) {
  if (depth > kMaxSectionDepth * 4) return;
  for (const auto& e : section.Entries()) {
    if (const auto* nested = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      TCollectionRasc& s = **nested;
      s.FNadzem = on ? (s.FNadzem | 4) : (s.FNadzem & ~4);
      SetNested(s, on, depth + 1);
    }
  }
}

}  // namespace

std::string BuildInfoHtml(const TCollectionRasc& section, int width) {
  const TSectionInfoServices& services = SectionInfoServices();
  // A commissioning section shows its parameters' table alone.
  if (section.Commissioning.has_value()) return section.Commissioning->LinesHtml();
  std::string html;
  const double mass = section.Totals().DebrisMass;
  if (std::fabs(mass) > 0.001) {
    html += "<p>" + T("Масса строительного мусора") + "  " + R"(<font color="#0000A1">)" + "<U>" +
            FormatFloatLocale("#,##0.00;-#,##0.00; ", mass) + "</U>" + "</font>" + " т" + "</p>";
  }
  if (section.StdFragment.has_value()) {
    if (services.FragmentParameters) html += FragmentTable(services.FragmentParameters(section), width);
  } else if (std::holds_alternative<TCollectionRasc*>(section.Owner) &&
             std::get<TCollectionRasc*>(section.Owner) != nullptr) {
    const bool checked = (section.FNadzem & 4) != 0;
    html += "<p>" + std::string(R"(<input type="checkbox" name="P6" value="N6" OnClick="N6")") +
            (checked ? " checked " : "") + ">" + R"(<a href="N6">&nbsp;&nbsp;)" + T("Возвратные материалы") +
            "&nbsp;&nbsp;&nbsp;&nbsp;</a>" + "</p>";
  }
  return html;
}

bool HandleInfoLink(TCollectionRasc& section, std::string_view link) {
  if (link == "N1") {
    section.FNadzem &= ~1;
  } else if (link == "N2") {
    section.FNadzem |= 1;
  } else if (link == "N4") {
    section.FNadzem ^= 8;
  } else if (link == "N5") {
    section.FNadzem ^= 2;
  } else if (link == "N6") {
    section.FNadzem ^= 4;
    SetNested(section, (section.FNadzem & 4) != 0, 0);
  } else {
    return false;
  }
  return true;
}

}  // namespace orven
