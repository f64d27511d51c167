#include "normbase/rate/rate_item_from_base.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_services.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_lookups.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/rate/ib_rascenka.h"
#include "platform/fb/fb_error.h"

namespace orven {

namespace {

constexpr std::uint8_t kStateDeleted = 1;
constexpr std::uint8_t kStateReplaced = 2;
constexpr int kFreightDefinition = 8412;
constexpr std::uint8_t kFreightBook = 30;

// What the item's resources carried before the refresh.
struct TSurvey {
  std::set<std::string> customer;
  std::map<std::string, std::uint8_t> states;
  // Replacing resources by the code they replaced.
  std::vector<std::unique_ptr<TKvResursFull>> replacements;
  // Resources priced outside the base, by code.
  std::map<std::string, std::unique_ptr<TKvResursFull>> priced;
};

TSurvey Survey(const TKvRascenka& item, const TNormRefreshOptions& o) {
  TSurvey s;
  for (const auto& r : item.Resources()) {
    const std::string code(r->Obosnov.view());
    if (r->IsCustomerSupplied()) s.customer.insert(code);
    if (o.keepStates) {
      s.states.try_emplace(code, r->ChangeType);
      if (!r->ChangedCode.empty()) s.replacements.push_back(std::make_unique<TKvResursFull>(*r));
    }
    if (!o.keepUnpriced && (!r->Region.HasCode() || (!o.userCatalogs && r->Region.IsUserCatalog())))
      s.priced.try_emplace(code, std::make_unique<TKvResursFull>(*r));
  }
  return s;
}

bool LeavesGap(const TKvResursFull& r) { return r.SourceKind == 2 || (r.Norma == 0 && r.ChangeType == 0); }

void MarkRecalculation(TKvRascenka& item, std::uint16_t& result, std::uint8_t kind) {
  if (kind < 16) result = static_cast<std::uint16_t>(result | (1u << kind));
  item.SetIndividualNorm(true);
}

// The base's comment rides in the correction text between "<" and ">",
// after what the user wrote.
std::string MergedCorrection(const std::string& own, const std::string& comment) {
  std::string out = WithoutTaggedNotes(own);
  const std::string note = TrimText(comment);
  if (!note.empty()) out += "<" + note + ">";
  return out;
}

void SetCorrectionTexts(TKvRascenka& item, TIBRascenka& rate, const std::string& kept, int language) {
  if (IsUserBookType(rate.catalog_id) && rate.book_type > 10)
    item.AuxText8 = rate.GetCommentText(language);
  else
    item.PopravkaOB = MergedCorrection(kept, rate.GetCommentText(language));
}

void SetCode(TKvRascenka& item, const TIBRascenka& rate) {
  item.Obosnov = rate.GetDisplayCode();
  item.DisplayCode = RascenkaServices().DisplayCode(item);
}

void SetKind(TKvRascenka& item, const TIBRascenka& rate, const TNormRefreshOptions& o) {
  item.BookType = static_cast<std::uint8_t>(rate.book_type);
  item.TipRasc = static_cast<std::uint8_t>(rate.GetResourceClass());
  item.LineKey = rate.GetBookCode();
  TRascenkaServices& services = RascenkaServices();
  services.CalcOverheadNorms(item);
  if (item.VidZatrat == 4 || item.VidZatrat == 7) item.TipRasc = kRascEquipment;
  const std::string collection = services.NormCollectionCode(item);
  if (!collection.empty()) services.SetRepairWorkNorms(item, collection, o.pricingMethod);
}

void SetPrices(TKvRascenka& item, const TIBRascenka& rate) {
  for (int i = 0; i < 5; ++i)
    item.Price[static_cast<std::size_t>(i)] = rate.components[static_cast<std::size_t>(i)];
  if (rate.definition != kFreightDefinition) return;
  item.TipRasc = kRascLorry;
  item.BookType = kFreightBook;
  item.Price = {rate.components[0], rate.components[0], rate.components[1], 0, 1.0};
  item.Options = (item.Options & ~0x3Fu) | 0x10u;
}

void SetTexts(TKvRascenka& item, TIBRascenka& rate, int language) {
  item.Name = rate.GetNameText(language);
  item.Size = rate.GetUnitText(language);
  item.Sostav = rate.book_type <= 10 ? rate.GetWorkText(language) : std::string();
}

// The region of the rate's own user catalog, when it is one and known.
std::optional<_TRegionType> RateCatalogRegion(const TIBRascenka& rate, const TNormRefreshOptions& o) {
  if (!rate.IsUserCatalogRate() || !o.userCatalogRegion) return std::nullopt;
  _TRegionType region;
  if (!o.userCatalogRegion(rate.catalog_id, region)) return std::nullopt;
  return region;
}

std::uint16_t MakeResources(TKvRascenka& item, const TIBRascenka& rate, TSurvey& survey,
                            const TNormRefreshOptions& o) {
  const int language = o.language;
  std::uint16_t result = 0;
  item.FreeResources();
  if (rate.GetResourceClass() == kRascLorry) return 0;
  const std::optional<_TRegionType> catalog = RateCatalogRegion(rate, o);
  const std::size_t replacementCount = survey.replacements.size();
  std::vector<bool> matched(replacementCount, false);
  std::vector<std::unique_ptr<TKvResursFull>> made;
  for (const TIBResurs& from : rate.Items()) {
    auto r = std::make_unique<TKvResursFull>();
    r->SetCode(from.code);
    r->Name = from.GetNameText(language);
    r->Size = from.GetUnitText(language);
    r->TipR = from.resource_class;
    if (catalog && from.type == kResFromBase)
      r->SetRegion(*catalog);
    else if (!item.Region.IsUserCatalog())
      r->SetRegion(item.Region);
    if (from.type == kResOwnText)
      r->Kind3Text = from.text;
    else
      r->Norma = from.quantity;
    r->Massa = from.mass;
    r->GruppaTr = from.transport_group;
    r->SetIndividualPrice(false);
    const std::string code(r->Obosnov.view());
    r->Customer = survey.customer.contains(code);
    if (const auto s = survey.states.find(code); s != survey.states.end()) {
      r->ChangeType = s->second;
      if (s->second != 0 && (s->second < 5 || s->second > 7)) MarkRecalculation(item, result, r->TipR);
    }
    for (std::size_t i = 0; i < replacementCount; ++i)
      if (survey.replacements[i]->ChangedCode == code) {
        matched[i] = true;
        r->ChangeType = kStateReplaced;
        MarkRecalculation(item, result, r->TipR);
      }
    if (const auto p = survey.priced.find(code); p != survey.priced.end()) {
      const TKvResursFull& was = *p->second;
      r->PriceR = was.PriceR;
      r->PriceC = was.PriceC;
      r->SetRegion(was.Region);
      r->ParamMashStored = was.ParamMashStored;
      r->HasMaterial = was.HasMaterial;
      r->MaterialStored = was.MaterialStored;
      r->NoCatalogPrice = was.NoCatalogPrice;
      MarkRecalculation(item, result, r->TipR);
    }
    made.push_back(std::move(r));
  }
  // Replacements come first; those of resources the rate no longer holds go.
  for (std::size_t i = 0; i < replacementCount; ++i)
    if (matched[i]) item.AddResource(std::move(survey.replacements[i]), false);
  for (auto& r : made) item.AddResource(std::move(r), false);
  bool gap = false;
  for (const auto& r : item.Resources()) gap = gap || LeavesGap(*r);
  if (gap) item.ChangeMarks |= kMarkResourceGap;
  return result;
}

// Clear() empties the whole line; what the user made of it stays.
void ClearKeepingTheUsersLine(TKvRascenka& item) {
  const std::string guid = item.FGUIDRASC;
  const std::int32_t unicode = item.FUnicode;
  const std::int32_t num = item.Num;
  const std::int32_t numFixed = item.NumFixed;
  const std::int32_t state = item.State;
  const bool bookmark = item.Zakladka;
  std::string varName = item.VarName, volumeT = item.VolumeT, vipT = item.VipT;
  const double volume = item.Volume, performed = item.VolumePerformed, remaining = item.Ostatok;
  const double volumeUser = item.VolumeUser, vipUser = item.VipUser;
  std::string note = item.Primechanie, drawing = item.SsulkaNaCherteshi, comments = item.CommentsStored;
  const _TRegionType region = item.Region;
  auto corrections = std::move(item.Corrections);
  auto show = item.ShowAttrib;
  item.Clear();
  item.FGUIDRASC = guid;
  item.FUnicode = unicode;
  item.Num = num;
  item.NumFixed = numFixed;
  item.State = state;
  item.Zakladka = bookmark;
  item.VarName = std::move(varName);
  item.VolumeT = std::move(volumeT);
  item.VipT = std::move(vipT);
  item.Volume = volume;
  item.VolumePerformed = performed;
  item.Ostatok = remaining;
  item.VolumeUser = volumeUser;
  item.VipUser = vipUser;
  item.Primechanie = std::move(note);
  item.SsulkaNaCherteshi = std::move(drawing);
  item.CommentsStored = std::move(comments);
  item.Region = region;
  item.Corrections = std::move(corrections);
  item.ShowAttrib = show;
}

}  // namespace

std::uint16_t RefreshFromNormBase(TKvRascenka& item, TIBRascenka& rate, const TNormRefreshOptions& o) {
  if (!o.rebuild) {
    std::uint16_t result = 0;
    SetCode(item, rate);
    if (o.code && o.kinds) {
      SetCorrectionTexts(item, rate, item.PopravkaOB, o.language);
      item.SetIndividualNorm(false);
    }
    if (o.kinds) SetKind(item, rate, o);
    if (o.code) SetPrices(item, rate);
    if (o.names) SetTexts(item, rate, o.language);
    if (o.resources) {
      TSurvey survey = Survey(item, o);
      result = MakeResources(item, rate, survey, o);
    }
    return result;
  }
  TSurvey survey = Survey(item, o);
  const std::string kept = item.PopravkaOB;
  ClearKeepingTheUsersLine(item);
  SetCorrectionTexts(item, rate, kept, o.language);
  SetCode(item, rate);
  const std::uint16_t result = MakeResources(item, rate, survey, o);
  item.FDefinition = rate.definition;
  item.Massa = rate.mass;
  item.ClassG = rate.cargo_class;
  item.GruppaTr = rate.transport_group;
  item.AuxText5 = rate.GetExtraText(o.language);
  SetKind(item, rate, o);
  SetTexts(item, rate, o.language);
  SetPrices(item, rate);
  return result;
}

TUserCatalogRegion UserCatalogRegions(TdmNDI& userBase) {
  return [&userBase](std::int32_t catalog, _TRegionType& region) {
    try {
      const std::string guid = GetPriceCatalogGuid(userBase, FirstCodeOfCatalog(catalog));
      if (guid.empty() || !FindCatalogByGuid(userBase, guid, region)) return false;
      if (const std::string name = GetPriceCatalogName(userBase, region.FRegion); !name.empty())
        region.RegionName = name;
      region.CatalogGuid = guid;
      return true;
    } catch (const EFbError&) {
      // A base that cannot answer prices nothing from its catalogs.
      return false;
    }
  };
}

}  // namespace orven
