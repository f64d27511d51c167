// The stored form of the project options: a run of tagged blocks 1-88,
// declared once in the field table below, from which the writer and the
// reader are both made. Older programs wrote shorter blocks, so a block that
// ends before a fixed-size field leaves that field and every later one at its
// value; a text or nested run that announces more than its block holds is
// damage. Blocks of tags the table does not declare are kept as stored and
// written back in tag order.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/document/project_options.h"
#include "model/document/project_options_fields.h"
#include "model/services/shell_services.h"

namespace orven {
namespace {

using P = TProjectOptions;

std::string BlockError(std::int16_t tag, const std::string& what) {
  return std::string(EReadError().what()) + ": " + T("параметры проекта, блок") + " " + std::to_string(tag) +
         ": " + what;
}

// Reads the fields of one block in order; see the file comment for what a
// short block means.
class TFieldReader {
 public:
  TFieldReader(TMemoryStream& block, std::int16_t tag) : s_(block), tag_(tag) {}

  std::int16_t Tag() const { return tag_; }
  std::int64_t Remaining() const { return ended_ ? 0 : s_.Remaining(); }

  template <typename V>
  bool Get(V& v) {
    if (ended_ || s_.Remaining() < static_cast<std::int64_t>(sizeof(V))) {
      ended_ = true;
      return false;
    }
    v = s_.ReadValue<V>();
    return true;
  }
  // On when the stored integer equals `on`, or with `above0` when it is
  // above 0.
  void Switch(bool& v, std::int32_t on, bool above0) {
    std::int32_t n = 0;
    if (Get(n)) v = above0 ? n > 0 : n == on;
  }
  void Str(std::string& v) {
    if (ended_ || s_.Remaining() < 2) {
      ended_ = true;
      return;
    }
    const std::int64_t at = s_.Position();
    const std::uint16_t length = s_.ReadValue<std::uint16_t>();
    if (length > s_.Remaining()) {
      throw EReadError(BlockError(tag_, T("текст длиной") + " " + std::to_string(length) + " " +
                                            T("больше оставшихся байт") + " " +
                                            std::to_string(s_.Remaining())));
    }
    s_.SetPosition(at);
    StrFromStream(s_, v);
  }
  // A nested run closed by its end mark, read by `read`.
  template <typename F>
  void Run(const char* what, F&& read) {
    if (ended_ || s_.Remaining() == 0) {
      ended_ = true;
      return;
    }
    try {
      read(s_);
    } catch (const EReadError& e) {
      throw EReadError(BlockError(tag_, T(what) + ": " + e.what()));
    }
  }
  // A count of items of at least `minBytes` each; refused when the block
  // cannot hold them.
  std::int32_t Count(std::int64_t minBytes) {
    std::int32_t n = 0;
    if (!Get(n)) return 0;
    if (n < 0 || n > Remaining() / minBytes) {
      throw EReadError(BlockError(tag_, T("число записей") + " " + std::to_string(n) + " " +
                                            T("больше оставшихся байт") + " " + std::to_string(Remaining())));
    }
    return n;
  }

 private:
  TMemoryStream& s_;
  std::int16_t tag_;
  bool ended_ = false;
};

// What the reader learns on its way for the closing step.
struct TLoadState {
  bool hadBlock21 = false;
};

// How a value is stored. Switches are 32-bit integers: 1 or 0 (on only for
// 1), 100 or 0 (on only for 100), or 1 or 0 read as on above 0. A byte-sized
// member may be stored as a 32-bit integer.
enum class TCoding { Plain, Switch100, SwitchAbove0, Int32 };

// ---- one value of a stored type ---------------------------------------------------

template <TCoding C, typename V>
void PutValue(TStream& s, const V& v) {
  if constexpr (std::is_same_v<V, bool>) {
    s.WriteValue<std::int32_t>(v ? (C == TCoding::Switch100 ? 100 : 1) : 0);
  } else if constexpr (std::is_same_v<V, std::uint8_t> && C == TCoding::Int32) {
    s.WriteValue<std::int32_t>(v);
  } else if constexpr (std::is_arithmetic_v<V>) {
    s.WriteValue<V>(v);
  } else if constexpr (std::is_same_v<V, std::string>) {
    StrToStream(s, v);
  } else if constexpr (std::is_same_v<V, TOpaqueRun>) {
    v.WriteTo(s);
  } else if constexpr (std::is_same_v<V, _TSbornikIndexov> || std::is_same_v<V, TProtokolCenMt>) {
    v.SaveToStream(s);
  } else if constexpr (std::is_same_v<V, _TRegionType> || std::is_same_v<V, TPeriodsBudivnuctva>) {
    v.SaveToStream(s);
  } else {
    for (const auto& item : v) PutValue<C>(s, item);
  }
}

template <TCoding C, typename V>
void GetValue(TFieldReader& r, V& v, const char* what) {
  if constexpr (std::is_same_v<V, bool>) {
    r.Switch(v, C == TCoding::Switch100 ? 100 : 1, C == TCoding::SwitchAbove0);
  } else if constexpr (std::is_same_v<V, std::uint8_t> && C == TCoding::Int32) {
    std::int32_t n = v;
    if (r.Get(n)) v = static_cast<std::uint8_t>(n);
  } else if constexpr (std::is_arithmetic_v<V>) {
    r.Get(v);
  } else if constexpr (std::is_same_v<V, std::string>) {
    r.Str(v);
  } else if constexpr (std::is_same_v<V, TOpaqueRun>) {
    r.Run(what, [&](TStream& s) { v.ReadFrom(s); });
  } else if constexpr (std::is_same_v<V, _TSbornikIndexov> || std::is_same_v<V, TProtokolCenMt>) {
    r.Run(what, [&](TStream& s) { v.LoadFromStream(s); });
  } else if constexpr (std::is_same_v<V, _TRegionType>) {
    r.Run("ценовой регион", [&](TStream& s) { v.LoadFromStream(s); });
  } else if constexpr (std::is_same_v<V, TPeriodsBudivnuctva>) {
    r.Run(what, [&](TStream& s) { v.LoadFromStream(s); });
  } else {
    for (auto& item : v) GetValue<C>(r, item, what);
  }
}

template <typename V>
void VisitValue(std::int16_t tag, V& v, TProjectOptionsFieldVisitor& visitor) {
  if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) {
    visitor.Field(tag, v);
  } else if constexpr (std::is_same_v<V, TOpaqueRun> || std::is_same_v<V, _TRegionType> ||
                       std::is_same_v<V, _TSbornikIndexov> || std::is_same_v<V, TProtokolCenMt> ||
                       std::is_same_v<V, TPeriodsBudivnuctva>) {
    // Nested records have their own round-trip tests.
  } else {
    for (auto& item : v) VisitValue(tag, item, visitor);
  }
}

// ---- the table --------------------------------------------------------------------

using TReadFn = void (*)(TFieldReader&, P&, TLoadState&, const char* what);

struct TField {
  std::int16_t tag;
  void (*write)(TStream&, const P&);
  // Null for a field written only for older readers that nothing reads.
  TReadFn read;
  // Null for a field that is not plain (see TProjectOptionsFieldVisitor).
  void (*visit)(P&, TProjectOptionsFieldVisitor&, std::int16_t);
  // Named in read errors of nested runs.
  const char* what = "";
  // The field is read only while more bytes than this remain in its block,
  // as the versions that added it at the block's end decided.
  std::int64_t readAbove = -1;
  // A reader's rule applied at this point; the entry stores nothing.
  void (*rule)(P&, TLoadState&) = nullptr;
};

// The member a chain of member pointers names (a member of a member).
template <auto... M, typename O>
auto& MemberOf(O& o) {
  return (o.*....*M);
}

template <TCoding C, auto... M>
constexpr TField Coded(std::int16_t tag, std::int64_t readAbove = -1) {
  return {
      tag,
      [](TStream& s, const P& o) { PutValue<C>(s, MemberOf<M...>(o)); },
      [](TFieldReader& r, P& o, TLoadState&, const char* what) { GetValue<C>(r, MemberOf<M...>(o), what); },
      [](P& o, TProjectOptionsFieldVisitor& v, std::int16_t t) { VisitValue(t, MemberOf<M...>(o), v); },
      "",
      readAbove};
}

template <auto... M>
constexpr TField Field(std::int16_t tag, std::int64_t readAbove = -1) {
  return Coded<TCoding::Plain, M...>(tag, readAbove);
}

// Stored and read back, but the closing step of a load sets it anew, so it
// does not come back as it was written.
constexpr TField SetByLoad(TField f) {
  f.visit = nullptr;
  return f;
}

// A record owned elsewhere, kept as stored: `what` names it in read errors.
template <auto M>
constexpr TField Kept(std::int16_t tag, const char* what, std::int64_t readAbove = -1) {
  TField f = Field<M>(tag, readAbove);
  f.visit = nullptr;
  f.what = what;
  return f;
}

// Written from the member for older readers; read and dropped.
template <auto M>
constexpr TField Compat(std::int16_t tag) {
  return {tag, [](TStream& s, const P& o) { PutValue<TCoding::Plain>(s, o.*M); },
          [](TFieldReader& r, P&, TLoadState&, const char* what) {
            std::remove_cvref_t<decltype(std::declval<P&>().*M)> dropped{};
            GetValue<TCoding::Plain>(r, dropped, what);
          },
          nullptr};
}

// A text written empty (its value lives elsewhere now) and still read from
// older runs.
template <auto M>
constexpr TField Retired(std::int16_t tag) {
  return {tag, [](TStream& s, const P&) { StrToStream(s, ""); },
          [](TFieldReader& r, P& o, TLoadState&, const char*) { r.Str(o.*M); }, nullptr};
}

// A reader's rule at that point of the block; writes nothing.
constexpr TField AfterRead(std::int16_t tag, void (*rule)(P&, TLoadState&)) {
  return {tag, [](TStream&, const P&) {}, nullptr, nullptr, "", -1, rule};
}

constexpr TField Custom(std::int16_t tag, void (*write)(TStream&, const P&), TReadFn read) {
  return {tag, write, read, nullptr};
}

// ---- records of more than one field ------------------------------------------------

void WriteDopZatrat(TStream& s, const P& o) { o.DopZatrat.SaveToStream(s); }
void ReadDopZatrat(TFieldReader& r, P& o, TLoadState&, const char*) {
  r.Run("список затрат", [&](TStream& s) { o.DopZatrat.LoadFromStream(s); });
}

// Text order of block 6, as indices of the record's texts.
constexpr std::array<int, 8> kIndexTextOrder = {0, 1, 2, 4, 6, 3, 5, 7};

void WriteIndexTexts(TStream& s, const P& o) {
  for (int i : kIndexTextOrder) StrToStream(s, o.IndexParticulars.Texts[static_cast<std::size_t>(i)]);
}
void ReadIndexTexts(TFieldReader& r, P& o, TLoadState&, const char*) {
  for (int i : kIndexTextOrder) r.Str(o.IndexParticulars.Texts[static_cast<std::size_t>(i)]);
}

// Written for older readers; the choices are not read back.
void WriteCatalogChoices(TStream& s, const P& o) {
  s.WriteValue<std::int32_t>(P::kCatalogChoiceCount);
  for (const auto& c : o.CatalogChoices) {
    s.WriteValue<std::int32_t>(c.Id);
    StrToStream(s, c.Name);
    s.WriteValue<double>(c.Factor);
  }
}

void WriteRegionItems(TStream& s, const P& o) { o.RegionItems.SaveToStream(s); }
void ReadRegionItems(TFieldReader& r, P& o, TLoadState&, const char*) {
  r.Run("регионы цен", [&](TStream& s) { o.RegionItems.LoadFromStream(s); });
}

void WriteReplacements(TStream& s, const P& o) {
  s.WriteValue<std::int32_t>(static_cast<std::int32_t>(o.ResourceReplacements.size()));
  for (const auto& item : o.ResourceReplacements) item.WriteTo(s);
}
void ReadReplacements(TFieldReader& r, P& o, TLoadState&, const char*) {
  o.ResourceReplacements.clear();
  // Each replacement is at least its end mark.
  for (std::int32_t n = r.Count(2); n > 0; --n) {
    TOpaqueRun item;
    GetValue<TCoding::Plain>(r, item, "замена ресурсов");
    o.ResourceReplacements.push_back(std::move(item));
  }
}

// ---- the form ------------------------------------------------------------------------

// Every stored field in written order; each block's fields stand together.
const TField kFields[] = {
    // Block 1: construction and contract particulars.
    Compat<&P::FormatVersion>(1),
    Field<&P::ActInvestor>(1),
    Field<&P::ActInvestor_OKPO>(1),
    Field<&P::ActZakazchik_OKPO>(1),
    Field<&P::ActVidOperacii>(1),
    Field<&P::NumZakaz>(1),
    Field<&P::NameUtv>(1),
    Field<&P::DocUtv>(1),
    Field<&P::ReservedText>(1),
    Field<&P::Customer>(1),
    Field<&P::Podriadchik>(1),
    Field<&P::NaStroitelistvo>(1),
    Field<&P::VGody>(1),
    Field<&P::Contract>(1),
    Field<&P::Genpodr>(1),
    Field<&P::ActOrdinalText>(1),
    Field<&P::Chego>(1),
    Field<&P::ApprovalDateText>(1),
    Field<&P::PricePoSostNa>(1),
    Field<&P::NameBuilding>(1),
    Field<&P::BuildingAddress>(1),
    Field<&P::DKUD>(1),
    Field<&P::EDRPOU>(1),
    Field<&P::ActPodObject>(1),
    Field<&P::ActEtap>(1),
    Field<&P::DateUtvS>(1),
    Field<&P::Currency>(1),
    Field<&P::ActSmetnStoimost>(1),
    // The printed-forms setting lives in the projects database.
    Retired<&P::PrintedFormsText>(1),
    Field<&P::PriceVariant>(1),
    Field<&P::InvertedSwitchInts>(1),
    Field<&P::ModeByte>(1),
    Field<&P::TipZatratSv>(1),
    Field<&P::Block1Int6>(1),
    // The total digits again, where older readers look for them.
    Compat<&P::RounderVartistVsego>(1),
    Field<&P::TipSvodChN>(1),
    Field<&P::ParamInvertedInt>(1),
    SetByLoad(Field<&P::ParamInt>(1)),
    Field<&P::AutoNumbering>(1),
    Field<&P::ActNdsMode>(1),
    Field<&P::Block1Int13>(1),
    Field<&P::Block1Int14>(1),
    Field<&P::RounderVartistEdinica>(1),
    Field<&P::RounderVartistVsego>(1),
    Field<&P::RounderTrudEdinica>(1),
    Field<&P::RounderTrudVsegoR>(1),
    Field<&P::Block1Int19>(1),
    Field<&P::ConstructionKind>(1),
    Field<&P::ObjectKind>(1),
    Field<&P::Block1Int22>(1),
    AfterRead(1, [](P& o, TLoadState&) { o.ModeSwitch = (o.ModeByte & 2) == 0; }),
    Field<&P::ActDogovor_Ot>(1),
    Field<&P::ActOt>(1),
    Field<&P::ActPeriod_S>(1),
    Field<&P::ActPeriod_Po>(1),
    Field<&P::Distance>(1),
    Field<&P::ZagotDef>(1),
    Field<&P::ZagotMetDef>(1),
    Field<&P::IncOborud>(1),
    Field<&P::CapitalNormsInRepair>(1),
    Field<&P::Block1Switch3>(1),
    Field<&P::Block1Switch4>(1),
    Field<&P::SimplifiedTaxation>(1),
    Kept<&P::BaseRegions>(1, "ценовой регион"),
    // Block 2: price indices.
    Field<&P::IndexCollectionName>(2),
    Field<&P::IndexCollectionId>(2),
    // Forms without the collection's own run take it from the two values
    // before it; the run, when there, overrides them.
    AfterRead(2,
              [](P& o, TLoadState&) {
                o.IndexCollection.Clear();
                o.IndexCollection.FirstName = o.IndexCollectionName;
                o.IndexCollection.FirstCode = o.IndexCollectionId;
                o.IndexCollection.Mode = o.IndexCollectionId > 0 ? 1 : 0;
              }),
    Kept<&P::IndexCollection>(2, "сборник индексов"),
    Retired<&P::PrintedFormsText>(3),
    Custom(4, WriteDopZatrat, ReadDopZatrat),
    Field<&P::Block5Ints>(5),
    Field<&P::Block5Bytes>(5),
    Field<&P::Block5Doubles>(5),
    Field<&P::Block5Int>(5),
    Field<&P::IndexParticulars, &_TStrOfParamRaschet::Date>(6),
    Field<&P::IndexParticulars, &_TStrOfParamRaschet::Value>(6),
    Custom(6, WriteIndexTexts, ReadIndexTexts),
    Field<&P::DesignerEDRPOU>(7),
    Field<&P::Designer>(7),
    Custom(8, WriteCatalogChoices, nullptr),
    Coded<TCoding::SwitchAbove0, &P::Block9Switches>(9),
    Field<&P::Block10Switch>(10),
    // Block 11: document language and calculation parameters.
    Field<&P::FLanguage>(11),
    Kept<&P::ProtokolCenMt>(11, "протокол цен"),
    Field<&P::checkPred>(11),
    Field<&P::IsOkruglVol>(11),
    Field<&P::FRounderTrudVsegoDopZt>(11),
    Field<&P::RounderTrudVsegoA>(11),
    Field<&P::RoundVolMt>(11),
    Field<&P::RoundVolOb>(11),
    Field<&P::RoundVolMash>(11),
    Field<&P::TipResVed>(11),
    Field<&P::FRaschetZimnih>(11),
    Field<&P::FRaschetLetnih>(11),
    Field<&P::FShowIndividual>(11),
    Field<&P::Block11Switch>(11),
    Field<&P::UserPeriodPred>(11),
    Field<&P::DefaultRazriadPerevozki>(11),
    Field<&P::FDefProcentFSS>(11),
    Field<&P::FDefProcentFSS5>(11),
    Field<&P::FDefProcentFSSB5>(11),
    Field<&P::PensionLevy>(11),
    Field<&P::OprWageFactor>(11),
    Field<&P::FKBenzinLitrToKG>(11),
    Field<&P::FKDiselLitrToKG>(11),
    Field<&P::KBlock3>(11),
    Field<&P::KBlock1>(11),
    Field<&P::OprWageGrade>(11),
    // Runs without block 12 take the mountain-area share from the main one.
    AfterRead(11, [](P& o, TLoadState&) { o.FDefProcentFSSGr = o.FDefProcentFSS; }),
    Field<&P::OverheadFactors>(11),
    Field<&P::Block11Int>(11),
    Field<&P::HozSposobA>(11),
    Field<&P::HozSposobP>(11),
    Field<&P::OverheadMethod>(11),
    Field<&P::OverheadWorkKind>(11),
    Field<&P::FVozvratCust>(11),
    Field<&P::RoundUsrednenieMT>(11),
    Field<&P::RegimeNaklad>(11),
    Field<&P::KSalesOB2>(11),
    Field<&P::KSalesOB1>(11),
    Field<&P::KSalesMT2>(11),
    Field<&P::KSalesMt1>(11),
    Field<&P::KMtTransport>(11),
    // A share of exactly one was the old way of saying "not set".
    AfterRead(11,
              [](P& o, TLoadState&) {
                if (std::fabs(o.KMtTransport - 1.0) < 0.00001) o.KMtTransport = 0;
              }),
    Kept<&P::CalcRegions>(11, "ценовой регион"),
    Field<&P::PreviousZatrat>(11),
    Field<&P::PreviousTrud>(11),
    Field<&P::PreviousZp>(11),
    Field<&P::KSocStrah>(11),
    Field<&P::Calck>(11),
    Field<&P::PreviousZatratPom>(11),
    Field<&P::RecvFlags>(11),
    Field<&P::NdsFlags>(11),
    Coded<TCoding::Int32, &P::FSystemNalog>(11),
    Field<&P::EnergyPrices>(11),
    Field<&P::MachineEnergyPrices>(11),
    Field<&P::MachineEnergyPrices2>(11),
    Field<&P::PLenta>(11),
    Kept<&P::AvtoDor>(11, "дорожные нормы", 8),
    Field<&P::DefMashinGora26>(12),
    Field<&P::DefMashinGora27>(12),
    Field<&P::FDefProcentFSSGr>(12),
    Kept<&P::Periods>(13, "периоды строительства"),
    Field<&P::TipDogovornoy>(14),
    Field<&P::DataAndMesto>(14, 2),
    Field<&P::FRecalculateMashinaEnergy>(15),
    Field<&P::OprCalcName>(16),
    Field<&P::OprCalcId>(16),
    Field<&P::OprCalcDate>(16),
    Field<&P::SummaryObjectName>(18),
    Kept<&P::Meteo>(19, "метеофакторы"),
    Kept<&P::KartaUsl>(19, "карта условий труда"),
    Field<&P::PrintedFormsNote>(20),
    // Without block 21 the VAT rounding is taken from the cost list.
    AfterRead(21, [](P&, TLoadState& state) { state.hadBlock21 = true; }),
    Field<&P::RND>(21),
    Field<&P::ElectroWithMobileStations>(22),
    Field<&P::RounderTransport>(22, 3),
    Field<&P::ContractPriceSwitches>(23),
    Field<&P::LabourRoundedAsCost>(24),
    Field<&P::Block25Switch>(25),
    Field<&P::Version7Compatible>(27),
    Field<&P::StateNumber>(29),
    Kept<&P::ExpertSigners>(30, "подписанты"),
    Kept<&P::ComparisonSigners>(30, "подписанты"),
    Field<&P::SvodNumber>(31),
    Field<&P::NameUtvId>(32),
    Field<&P::Block33Switch>(33),
    Field<&P::ActMaterialsXml>(34),
    Field<&P::Block35Bits>(35),
    Field<&P::OptionsVersion>(36),
    Field<&P::Block37Text>(37),
    Coded<TCoding::Switch100, &P::CommercialIndex>(40),
    Coded<TCoding::Switch100, &P::CommercialSumGiven>(41),
    Field<&P::CommercialSum>(41),
    Field<&P::CommercialSumText>(41),
    Field<&P::PricingMethod>(50),
    Field<&P::Block60Int>(60),
    Field<&P::ConsequenceClass>(70),
    Field<&P::GuidelineOption>(71),
    Custom(72, WriteRegionItems, ReadRegionItems),
    Field<&P::Block73Switches>(73),
    Field<&P::GroupApply>(74),
    Field<&P::FollowsKNU>(75),
    Field<&P::GroupApplyCoefficients>(76),
    Field<&P::GroupApplyResources>(77),
    Custom(77, WriteReplacements, ReadReplacements),
    Field<&P::AggregateMode>(78),
    Field<&P::PricesDate>(79),
    Field<&P::CompatibleBefore20240620>(80),
    Kept<&P::MainResources>(83, "основные ресурсы"),
    Coded<TCoding::Switch100, &P::SyncActRemainders>(84),
    Field<&P::OtherCostsNotFromLabour>(85),
    Field<&P::TransportFormulaOn>(86),
    Field<&P::ProcurementFormulaOn>(86),
    Field<&P::TransportFormula>(86),
    Field<&P::ProcurementFormula>(86),
    Coded<TCoding::Switch100, &P::ApplyDistance>(87),
    Kept<&P::UserBaseList>(88, "ценовой регион"),
};

// Where each tag's fields stand in the table: [first, end), empty for a tag
// the table does not declare.
struct TTagRange {
  std::uint16_t first = 0;
  std::uint16_t end = 0;
};
constexpr std::int16_t kLastTag = 88;

const std::array<TTagRange, kLastTag + 1>& TagRanges() {
  static const std::array<TTagRange, kLastTag + 1> ranges = [] {
    std::array<TTagRange, kLastTag + 1> r{};
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
      TTagRange& range = r[static_cast<std::size_t>(kFields[i].tag)];
      if (range.end == 0) range.first = static_cast<std::uint16_t>(i);
      range.end = static_cast<std::uint16_t>(i + 1);
    }
    return r;
  }();
  return ranges;
}

// The fields of the tag; an empty range for a tag the table does not declare.
std::pair<const TField*, const TField*> FieldsOf(std::int16_t tag) {
  if (tag < 0 || tag > kLastTag) return {nullptr, nullptr};
  const TTagRange& range = TagRanges()[static_cast<std::size_t>(tag)];
  return {kFields + range.first, kFields + range.end};
}

}  // namespace

// ---- the walk for tests --------------------------------------------------------------

void VisitProjectOptionsFields(TProjectOptions& options, TProjectOptionsFieldVisitor& visitor) {
  for (const TField& f : kFields) {
    if (f.visit) f.visit(options, visitor, f.tag);
  }
}

std::vector<std::int16_t> ProjectOptionsTags() {
  std::vector<std::int16_t> tags;
  for (const TField& f : kFields) {
    if (tags.empty() || tags.back() != f.tag) tags.push_back(f.tag);
  }
  return tags;
}

// ---- writing and reading -----------------------------------------------------------

void TProjectOptions::SaveToStream(TStream& stream) const {
  // Kept blocks go back in tag order, before the first known block of a
  // greater tag.
  std::vector<const TUnknownBlock*> kept;
  for (const auto& u : unknown_) kept.push_back(&u);
  std::stable_sort(kept.begin(), kept.end(),
                   [](const TUnknownBlock* a, const TUnknownBlock* b) { return a->Tag < b->Tag; });
  std::size_t nextKept = 0;
  auto flushKeptBefore = [&](int tag) {
    for (; nextKept < kept.size() && (tag < 0 || kept[nextKept]->Tag < tag); ++nextKept) {
      TMemoryStream payload(kept[nextKept]->Payload);
      WriteTaggedBlock(payload, stream, kept[nextKept]->Tag);
    }
  };

  TMemoryStream payload;
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const TField& f = kFields[i];
    f.write(payload, *this);
    if (i + 1 == std::size(kFields) || kFields[i + 1].tag != f.tag) {
      flushKeptBefore(f.tag);
      WriteTaggedBlock(payload, stream, f.tag);
      payload.Clear();
    }
  }
  flushKeptBefore(-1);
  WriteTaggedEndMark(stream);
}

std::string TProjectOptions::StoredBytes() const {
  TMemoryStream run;
  SaveToStream(run);
  return run.ToString();
}

void TProjectOptions::LoadFromStream(TStream& stream) {
  // The whole run is taken first and read into a scratch set before these
  // options: a damaged run or block is refused and changes nothing.
  std::vector<std::pair<std::int16_t, std::string>> blocks;
  // A document stream written for a node without project options carries an
  // empty payload: nothing was stored, so the defaults stand.
  if (stream.Remaining() > 0) {
    TMemoryStream block;
    for (;;) {
      std::int16_t tag = 0;
      try {
        tag = ReadTaggedBlock(stream, block);
      } catch (const EReadError& e) {
        throw EReadError(std::string(e.what()) + ": " + T("параметры проекта повреждены"));
      }
      if (tag == kTaggedEndMark) break;
      blocks.emplace_back(tag, block.ToString());
    }
  }
  auto load = [&blocks](TProjectOptions& into, bool reset) {
    if (reset) into.ResetDefaults();
    into.StateNumber = 0;
    bool hadBlock21 = false;
    for (const auto& [tag, bytes] : blocks) {
      TMemoryStream block(bytes);
      into.ReadBlock(tag, block, hadBlock21);
    }
    into.AfterLoad(hadBlock21);
  };
  {
    // Reading fails on the bytes alone, so the scratch set needs no
    // defaults (which may ask the open base for prices).
    TProjectOptions scratch{TForReading{}};
    load(scratch, false);
  }
  load(*this, true);
}

void TProjectOptions::ReadBlock(std::int16_t tag, TMemoryStream& block, bool& hadBlock21) {
  const auto [first, end] = FieldsOf(tag);
  if (first == end) {
    unknown_.push_back(TUnknownBlock{tag, block.ToString()});
    return;
  }
  TFieldReader r(block, tag);
  TLoadState state{hadBlock21};
  for (const TField* f = first; f != end; ++f) {
    if (f->rule) {
      f->rule(*this, state);
    } else if (f->read && (f->readAbove < 0 || r.Remaining() > f->readAbove)) {
      f->read(r, *this, state, f->what);
    }
  }
  hadBlock21 = state.hadBlock21;
}

}  // namespace orven
