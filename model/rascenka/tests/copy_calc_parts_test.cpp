// A rate item's normative content copied from another: what is taken and
// what stays the item's own.

#include "model/rascenka/copy_calc_parts.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/rascenka/kv_rascenka.h"

namespace orven {
namespace {

std::unique_ptr<_TPoprCollect> Corrections(const char* code) {
  auto c = std::make_unique<_TPoprCollect>();
  _TPoprItem p;
  p.Obosnov = code;
  p.PoprName = code;
  c->Add(p);
  return c;
}

struct TPair {
  TKvRascenka item;
  TKvRascenka source;
  TPair() {
    item.Obosnov = "Е1-1-1";
    item.Name = "старе";
    item.Num = 4;
    item.FUnicode = 17;
    item.LineKey = "K";
    item.VarName = "V1";
    item.Coefficients.Item(7).Changed = true;
    item.Corrections = Corrections("П1");
    item.PopravkaOB = "П1";
    item.TechReport.Numbers = "1-2";
    source.Obosnov = "С9";
    source.Name = "нове";
    source.Size = "т";
    source.TipRasc = kRascMaterial;
    source.VolumeUser = 3;
    source.Corrections = Corrections("П2");
    source.PopravkaOB = "П2";
    auto r = std::make_unique<TKvResursFull>();
    r->SetCode("С9");
    r->Norma = 1;
    source.AddResource(std::move(r), false);
  }
};

TEST(CopyCalcParts, TakesTheNormAndKeepsTheLinesIdentity) {
  TPair p;
  const std::string id = p.item.FGUIDRASC;
  CopyCalcPartsFrom(p.item, p.source, TCopyCalcParts{});
  EXPECT_EQ(p.item.Obosnov, "С9");
  EXPECT_EQ(p.item.Name, "нове");
  EXPECT_EQ(p.item.TipRasc, kRascMaterial);
  EXPECT_DOUBLE_EQ(p.item.VolumeUser, 3);
  ASSERT_EQ(p.item.ResourceCount(), 1);
  EXPECT_NE(p.item.GetResource(0), p.source.GetResource(0));
  EXPECT_EQ(p.item.PopravkaOB, "П2");
  ASSERT_TRUE(p.item.Corrections);
  EXPECT_EQ(p.item.Corrections->Item(0)->Obosnov, "П2");

  EXPECT_EQ(p.item.FGUIDRASC, id);
  EXPECT_EQ(p.item.Num, 4);
  EXPECT_EQ(p.item.FUnicode, 17);
  EXPECT_EQ(p.item.LineKey, "K");
  EXPECT_EQ(p.item.VarName, "V1");
  EXPECT_TRUE(p.item.Coefficients.Item(7).Changed);
  EXPECT_EQ(p.item.TechReport.Numbers, "");
}

TEST(CopyCalcParts, KeepingCorrections) {
  TPair p;
  CopyCalcPartsFrom(p.item, p.source, TCopyCalcParts{.keepCorrections = true});
  EXPECT_EQ(p.item.Obosnov, "С9");
  EXPECT_EQ(p.item.PopravkaOB, "П1");
  ASSERT_TRUE(p.item.Corrections);
  EXPECT_EQ(p.item.Corrections->Item(0)->Obosnov, "П1");
}

}  // namespace
}  // namespace orven
