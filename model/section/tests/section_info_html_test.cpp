// The section's information panel and the switches of its links.

#include "model/section/section_info_html.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orven {
namespace {

bool Has(const std::string& html, const std::string& part) { return html.find(part) != std::string::npos; }

TCollectionRasc* AddSection(TCollectionRasc& s) {
  auto n = std::make_unique<TCollectionRasc>();
  TCollectionRasc* p = n.get();
  s.AddItem(std::move(n));
  return p;
}

TEST(SectionInfoHtml, CommissioningTableAlone) {
  TCollectionRasc s;
  s.Commissioning.emplace();
  s.EditTotals().DebrisMass = 5;
  const std::string html = BuildInfoHtml(s, 0);
  EXPECT_EQ(html, s.Commissioning->LinesHtml());
  EXPECT_FALSE(Has(html, "Масса строительного мусора")) << html;
}

TEST(SectionInfoHtml, WasteMassShownAboveAThousandthOnly) {
  TCollectionRasc s;
  s.EditTotals().DebrisMass = 0.0005;
  EXPECT_EQ(BuildInfoHtml(s, 0), "");
  s.EditTotals().DebrisMass = 2.5;
  const std::string html = BuildInfoHtml(s, 0);
  EXPECT_TRUE(Has(html, "<p>Масса строительного мусора  <font color=\"#0000A1\"><U>")) << html;
  EXPECT_TRUE(Has(html, "</U></font> т</p>"));
}

TEST(SectionInfoHtml, FragmentParametersEscapedAndBroken) {
  TSectionInfoServices services;
  services.FragmentParameters = [](const TCollectionRasc&) {
    TFragmentParametersView view;
    view.Ukrainian = true;
    view.Parameters = {{"A#B", "Довжина#<b>", "", "L=5", "м"},
                       {"SKIP", "пусто", "", "", ""},
                       {"C`D=E", "Код", "1#2", "x", "<script>"}};
    return view;
  };
  TSectionInfoServicesScope scope(services);
  TCollectionRasc s;
  s.StdFragment = std::string("f");
  const std::string html = BuildInfoHtml(s, 640);
  EXPECT_TRUE(Has(html, "<td align=center>A<br>B</td>")) << html;
  EXPECT_TRUE(Has(html, "<td align=left>Довжина<br>&lt;b&gt;</td>"));
  EXPECT_TRUE(Has(html, "<td align=center>L<br>5</td>"));
  EXPECT_TRUE(Has(html, "<td align=center>C<br>D=E</td>"));
  EXPECT_TRUE(Has(html, "<td align=center>1<br>2</td>"));
  EXPECT_TRUE(Has(html, "&lt;script&gt;&nbsp;</td>"));
  EXPECT_FALSE(Has(html, "SKIP"));
  EXPECT_FALSE(Has(html, "<script>"));
  EXPECT_TRUE(Has(html, "margin-botom: 0px;"));
  EXPECT_TRUE(Has(html, "width=\"640\""));
  EXPECT_TRUE(Has(html, ">Найменування параметра</td>"));

  services.FragmentParameters = [](const TCollectionRasc&) {
    TFragmentParametersView view;
    view.Parameters = {{"A", "B", "", "", ""}};
    return view;
  };
  EXPECT_EQ(BuildInfoHtml(s, 0), "");
}

TEST(SectionInfoHtml, ReturnedMaterialsBoxOnlyForNestedSections) {
  TCollectionRasc root;
  TCollectionRasc* nested = AddSection(root);
  EXPECT_EQ(BuildInfoHtml(root, 0), "");
  EXPECT_TRUE(Has(BuildInfoHtml(*nested, 0), R"(<input type="checkbox" name="P6" value="N6" OnClick="N6">)"));
  nested->FNadzem = 4;
  EXPECT_TRUE(Has(BuildInfoHtml(*nested, 0), R"(OnClick="N6" checked >)"));
}

TEST(SectionInfoHtml, LinksSetTheSwitches) {
  TCollectionRasc root;
  TCollectionRasc* a = AddSection(root);
  TCollectionRasc* b = AddSection(*a);
  root.FNadzem = 4;
  b->FNadzem = 4 | 1;
  EXPECT_TRUE(HandleInfoLink(root, "N6"));
  EXPECT_EQ(root.FNadzem, 0);
  EXPECT_EQ(a->FNadzem, 0);
  EXPECT_EQ(b->FNadzem, 1);
  EXPECT_TRUE(HandleInfoLink(root, "N6"));
  EXPECT_EQ(a->FNadzem, 4);
  struct Case {
    const char* link;
    std::int32_t before;
    std::int32_t after;
  };
  for (const Case& c : {Case{"N1", 3, 2}, Case{"N2", 2, 3}, Case{"N4", 8, 0}, Case{"N5", 0, 2}}) {
    root.FNadzem = c.before;
    EXPECT_TRUE(HandleInfoLink(root, c.link));
    EXPECT_EQ(root.FNadzem, c.after) << c.link;
  }
  root.FNadzem = 5;
  EXPECT_FALSE(HandleInfoLink(root, "NVDR"));
  EXPECT_EQ(root.FNadzem, 5);
  EXPECT_TRUE(IsSectionLinkN1("N1"));
}

}  // namespace
}  // namespace orven
