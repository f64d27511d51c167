// Information records of documents and the largest estimates of a subtree.

#include "model/document/document_info.h"

#include <cmath>

#include "model/document/document_calc_hook.h"
#include "model/document/document_state.h"
#include "model/document/document_titles.h"

namespace orven {

void TDocumentInfo::ExcludeDeductions() {
  if (DeductionsApplied) return;
  Total -= WorksDeduction + MaterialsDeduction + EquipmentDeduction;
  WorksWithoutMaterials -= WorksDeduction;
  Materials -= MaterialsDeduction;
  Equipment -= EquipmentDeduction;
  DeductionsApplied = true;
}

void TDocumentInfo::RestoreDeductions() {
  if (!DeductionsApplied) return;
  Total += WorksDeduction + MaterialsDeduction + EquipmentDeduction;
  WorksWithoutMaterials += WorksDeduction;
  Materials += MaterialsDeduction;
  Equipment += EquipmentDeduction;
  DeductionsApplied = false;
}

namespace {

constexpr int kInfoBlocks[] = {0, 1, 2, 3, 4, 6, 7, 8};
constexpr int kDesignBlock = 3;

double Wages(const TZatratNakopWorkItem& b, bool withOverhead) {
  return b[nakop::OZP] + (withOverhead ? b[nakop::OPRZP] : 0.0) + b[nakop::ZPEMM] +
         b[nakop::TransportDriversWages];
}

double OverheadWithoutWages(const TZatratNakopWorkItem& b) {
  return b[nakop::OPRA] - b[nakop::OPRZP] - b[nakop::OPTOTH];
}

void Fill(TKvDocument& doc, const TDocumentInfoParams& params, TDocumentInfoMap& infos, int depth) {
  if (depth > kMaxDocumentDepth) return;
  if (params.rebuildUserInputs) RefreshCostLineTable(doc, params.parameters);
  infos[doc.Id] = MakeDocumentInfo(doc, params);
  for (int i = 0; i < doc.Count(); ++i) Fill(*doc.GetChild(i), params, infos, depth + 1);
}

void FindLargest(const TKvDocument& doc, TLargestTotals& found, int depth) {
  if (depth > kMaxDocumentDepth || doc.ChangeState() == kDocDeleted || !IsIncludedInCalculation(doc)) return;
  const TZatratNakop& a = doc.Totals();
  if (doc.Kind == kDocLocalEstimate) {
    const double v = std::fabs(a.Totals[nakop::ALLP] + a.Totals[nakop::OPRA]);
    if (v > found.LargestLocal) {
      found.LargestLocal = v;
      found.LocalName = GetNumberAndName(doc, false);
    }
  } else if (doc.Kind == kDocEquipmentEstimate) {
    const double v = std::fabs(a.EquipmentTotal[nakop::ALLOBV]);
    if (v > found.LargestEquipment) {
      found.LargestEquipment = v;
      found.EquipmentName = GetNumberAndName(doc, false);
    }
  } else {
    for (int i = 0; i < doc.Count(); ++i) FindLargest(*doc.GetChild(i), found, depth + 1);
  }
}

}  // namespace

TDocumentInfo MakeDocumentInfo(const TKvDocument& doc, const TDocumentInfoParams& params) {
  TDocumentInfo info;
  const TZatratNakop& a = doc.Totals();
  const bool ovh = params.withOverhead;
  for (int k : kInfoBlocks) {
    const TZatratNakopWorkItem& b = a.Blocks[static_cast<std::size_t>(k)];
    info.W[static_cast<std::size_t>(k)] = b[nakop::ALLP] + (ovh ? b[nakop::OPRA] : 0.0);
  }
  if (ovh) {
    info.CommissioningLabour = a.GetKindLabour(2) + a.GetKindOverheadLabour(2);
    info.OtherLabour = a.GetAllLabour() - info.CommissioningLabour;
  } else {
    info.CommissioningLabour = a.GetKindLabour(2);
    info.OtherLabour = a.GetLabourTotal() + a.GetDriversLabourTotalFull();
  }
  const TZatratNakopWorkItem& design = a.Blocks[kDesignBlock];
  info.Wages = Wages(a.Totals, ovh);
  info.DesignWages = Wages(design, ovh);
  if (ovh) {
    info.OverheadWithoutWages = OverheadWithoutWages(a.Totals);
    info.DesignOverheadWithoutWages = OverheadWithoutWages(design);
    info.OtherOverheadWithoutWages = info.OverheadWithoutWages - info.DesignOverheadWithoutWages;
  }
  info.WagesOtherThanDesign = info.Wages - info.DesignWages;
  if (params.withEquipment) info.Equipment = a.EquipmentTotal[nakop::ALLOBV];
  const auto& w = info.W;
  info.Total = w[0] + w[1] + w[6] + w[3] + w[4] + info.Equipment + w[2];
  info.DirectCosts = a.Totals[nakop::ALLP];
  info.Materials = a.GetMaterialsTotal();
  info.WorksWithoutMaterials = w[0] + w[1] + w[6] - info.Materials;
  const TOptions& o = doc.Options();
  for (std::size_t i = 0; i < kCostLineCount; ++i) {
    info.UserAmounts[i] = o.InputP[i];
    info.UserRows[i] = o.VolumeShares[i];
    info.UserFactors[i] = o.InputK[i];
  }
  return info;
}

void FillDocumentInfo(TKvDocument& doc, const TDocumentInfoParams& params, TDocumentInfoMap& infos) {
  Fill(doc, params, infos, 0);
}

void FindLargestTotal(const TKvDocument& doc, TLargestTotals& found) { FindLargest(doc, found, 0); }

bool HasDesignWorks(const TDocumentInfo& info) { return std::fabs(info.W[kDesignBlock]) > 0.0001; }

}  // namespace orven
