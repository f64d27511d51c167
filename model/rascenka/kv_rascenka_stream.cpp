// The stream form of a rate item: one run of tagged blocks inside the
// stream of its section, declared once in kv_rascenka_fields.h. Every
// project ever saved uses it, so the reader takes runs that lack tags, skips
// tags it does not know and still reads blocks that the writer no longer
// produces.

#include <algorithm>

#include "core/codes/norm_codes.h"
#include "core/ids/new_id.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/kv_rascenka_fields.h"
#include "model/rascenka/object_budget.h"
#include "model/rascenka/rascenka_services.h"
#include "model/records/record_io.h"

namespace orven {

namespace {

using recio::ReadBool;
using recio::ReadDouble;
using recio::ReadInt;
using recio::WriteBool;
using recio::WriteDouble;
using recio::WriteInt;

// A nested run is at least its end mark.
constexpr std::int64_t kMinRunBytes = 2;
// At most this many resource places reserved ahead of a count read.
constexpr std::int32_t kReservedResources = 256;

// What a resource made from the stream costs the read's budget: the object,
// the id text drawn for it and its place in the list.
constexpr std::int64_t kResourceBytes =
    sizeof(TKvResursFull) + 64 + 2 * sizeof(std::unique_ptr<TKvResursFull>);

template <std::size_t N>
void ReadDoubles(TMemoryView& s, std::array<double, N>& values) {
  for (double& v : values) v = ReadDouble(s);
}

template <std::size_t N>
void WriteDoubles(TStream& s, const std::array<double, N>& values) {
  for (double v : values) WriteDouble(s, v);
}

void WriteResourceList(TStream& s, const TResourceList& list) {
  WriteInt(s, static_cast<std::int32_t>(list.size()));
  for (const auto& r : list) r->SaveToStream(s);
}

void WriteOptionalRun(TStream& s, const std::optional<std::string>& run) {
  WriteInt(s, run ? 1 : 0);
  if (run) s.WriteBuffer(run->data(), run->size());
}

}  // namespace

void TKvRascenka::SaveToStream(TStream& dest) const {
  TTaggedRunWriter b(dest);
  TKvRascenkaFields::Form::Write(b, *this);
  WriteTaggedEndMark(dest);
}

void TKvRascenka::LoadBlock(std::int16_t tag, TMemoryView& b, bool& regionRead, bool& guidRead) {
  rascfields::TReadState state{regionRead, guidRead};
  // Tags the form does not declare are passed over.
  TKvRascenkaFields::Form::Read(tag, b, *this, state);
  regionRead = state.regionRead;
  guidRead = state.guidRead;
}

// ---- the nested records and counted lists of the form ------------------------------

void TKvRascenkaFields::ReadCode(TMemoryView& s, TKvRascenka& r, State&) {
  // A code stored with a variant suffix ("С1999-9009#2") keeps only its base
  // part.
  r.Obosnov = CutAtHash(StrFromStream(s));
}
void TKvRascenkaFields::WriteCode(TStream& s, const TKvRascenka& r) { StrToStream(s, r.Obosnov); }

void TKvRascenkaFields::ReadRegionCode(TMemoryView& s, TKvRascenka& r, State&) {
  r.Region.FRegion = ReadInt(s);
}
void TKvRascenkaFields::WriteRegionCode(TStream& s, const TKvRascenka& r) { WriteInt(s, r.Region.FRegion); }

void TKvRascenkaFields::AfterMain(TKvRascenka& r, State&) {
  // Lorries priced by their estimate price alone carry no release price.
  if (r.BookType == 30 && r.TipRasc == kRascLorry && r.Price[tprOpt] == 0) r.Price[tprOpt] = r.Price[tprAll];
}

void TKvRascenkaFields::ReadResources(TMemoryView& s, TKvRascenka& r, State&) {
  const std::int32_t n = recio::CheckedCount(s, ReadInt(s), kMinRunBytes);
  r.resources_.reserve(r.resources_.size() + static_cast<std::size_t>(std::min(n, kReservedResources)));
  for (std::int32_t i = 0; i < n; ++i) {
    ChargeObjectBudget(kResourceBytes);
    auto res = std::make_unique<TKvResursFull>(kForReading);
    res->LoadFromStream(s);
    if (res->ChangeType == 0 && (res->SourceKind == 2 || res->Norma == 0)) {
      r.ChangeMarks = static_cast<std::uint8_t>(r.ChangeMarks | kMarkResourceGap);
    }
    if (!IsEmptyOrControl(res->Obosnov)) {
      r.AddResource(std::move(res), false);
    } else {
      // A blank resource is read and let go: it holds nothing.
      ReleaseObjectBudget(kResourceBytes);
    }
  }
}
void TKvRascenkaFields::WriteResources(TStream& s, const TKvRascenka& r) {
  WriteResourceList(s, r.resources_);
}

void TKvRascenkaFields::ReadCoefficients(TMemoryView& s, TKvRascenka& r, State&) {
  r.Coefficients.LoadFromStream(s);
}
void TKvRascenkaFields::WriteCoefficients(TStream& s, const TKvRascenka& r) {
  r.Coefficients.SaveToStream(s);
}

void TKvRascenkaFields::ReadCalculationParts(TMemoryView& s, TKvRascenka& r, State&) {
  if (ReadInt(s) == 1) r.MachineParams = ReadStoredRun(s);
  if (ReadInt(s) == 1) r.MaterialCalc = ReadStoredRun(s);
  if (ReadInt(s) == 1) {
    if (!r.Corrections) r.Corrections = std::make_unique<_TPoprCollect>();
    r.Corrections->LoadFromStream(s);
  }
}
void TKvRascenkaFields::WriteCalculationParts(TStream& s, const TKvRascenka& r) {
  WriteOptionalRun(s, r.MachineParams);
  WriteOptionalRun(s, r.MaterialCalc);
  WriteInt(s, r.Corrections ? 1 : 0);
  if (r.Corrections) r.Corrections->SaveToStream(s);
}

void TKvRascenkaFields::ReadShowAttrib(TMemoryView& s, TKvRascenka& r, State&) {
  r.ShowAttrib.LoadFromStream(s);
}
void TKvRascenkaFields::WriteShowAttrib(TStream& s, const TKvRascenka& r) { r.ShowAttrib.SaveToStream(s); }

void TKvRascenkaFields::ReadComments(TMemoryView& s, TKvRascenka& r, State&) {
  r.CommentsStored = ReadStoredRun(s);
}
void TKvRascenkaFields::WriteComments(TStream& s, const TKvRascenka& r) {
  s.WriteBuffer(r.CommentsStored.data(), r.CommentsStored.size());
}

void TKvRascenkaFields::ReadRegionName(TMemoryView& s, TKvRascenka& r, State&) {
  StrFromStream(s, r.Region.RegionName);
}
void TKvRascenkaFields::WriteRegionName(TStream& s, const TKvRascenka&) { StrToStream(s, ""); }

void TKvRascenkaFields::ReadRegion(TMemoryView& s, TKvRascenka& r, State&) { r.Region.LoadFromStream(s); }
void TKvRascenkaFields::WriteRegion(TStream& s, const TKvRascenka& r) { r.Region.SaveToStream(s); }
void TKvRascenkaFields::RegionRead(TKvRascenka&, State& state) { state.regionRead = true; }
void TKvRascenkaFields::GuidRead(TKvRascenka&, State& state) { state.guidRead = true; }

void TKvRascenkaFields::ReadTechReport(TMemoryView& s, TKvRascenka& r, State&) {
  if (ReadInt(s) == 1) r.TechReport.LoadFromStream(s);
}
void TKvRascenkaFields::WriteTechReport(TStream& s, const TKvRascenka& r) {
  WriteInt(s, 1);
  r.TechReport.SaveToStream(s);
}

void TKvRascenkaFields::ReadExtraResources(TMemoryView& s, TKvRascenka& r, State&) {
  r.ExtraResources.clear();
  const std::int32_t n = recio::CheckedCount(s, ReadInt(s), kMinRunBytes);
  for (std::int32_t i = 0; i < n; ++i) {
    ChargeObjectBudget(kResourceBytes);
    auto res = std::make_unique<TKvResursFull>(kForReading);
    res->LoadFromStream(s);
    r.ExtraResources.push_back(std::move(res));
  }
}
void TKvRascenkaFields::WriteExtraResources(TStream& s, const TKvRascenka& r) {
  WriteResourceList(s, r.ExtraResources);
}

void TKvRascenkaFields::AfterReturnFlag(TKvRascenka& r, State&) {
  // Block 33 carries the return switches of a returned-material line.
  if (r.IsFlaggedResourceItem() && r.MaterialCalc) r.MaterialReturnSwitches.fill(false);
}

void TKvRascenkaFields::ReadCostLines(TMemoryView& s, TKvRascenka& r, State&) {
  // Read aside: lines stored as zeros are not made.
  decltype(r.CostLines)::Array lines;
  decltype(r.CostLinePairs)::Array pairs;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    ReadDoubles(s, lines[line]);
    ReadDoubles(s, pairs[line]);
  }
  r.CostLines = lines;
  r.CostLinePairs = pairs;
}
void TKvRascenkaFields::WriteCostLines(TStream& s, const TKvRascenka& r) {
  for (int line = 0; line < kCostLineCount40; ++line) {
    WriteDoubles(s, r.CostLines.Get()[static_cast<std::size_t>(line)]);
    WriteDoubles(s, r.CostLinePairs.Get()[static_cast<std::size_t>(line)]);
  }
}

void TKvRascenkaFields::ReadReturnSwitches(TMemoryView& s, TKvRascenka& r, State&) {
  if (r.IsFlaggedResourceItem() && r.MaterialCalc) {
    for (bool& on : r.MaterialReturnSwitches) on = ReadBool(s);
  }
}
void TKvRascenkaFields::WriteReturnSwitches(TStream& s, const TKvRascenka& r) {
  if (r.IsFlaggedResourceItem() && r.MaterialCalc) {
    for (bool on : r.MaterialReturnSwitches) WriteBool(s, on);
  }
}

void TKvRascenka::FinishLoading(bool regionRead) {
  if (!regionRead) {
    Region.ConvertLegacyCode(DefaultRegion());
    DisplayCode = RascenkaServices().DisplayCode(*this);
  }
  SortResources();
}

void TKvRascenka::LoadFromStream(TStream& source, int /*flag*/) {
  TObjectBudgetScope budget(source.Remaining());
  ClearFields();
  bool regionRead = false;
  // The id is drawn only when the stored form carries none.
  bool guidRead = false;
  try {
    recio::ReadTaggedRunView(source, [this, &regionRead, &guidRead](std::int16_t tag, TMemoryView& b) {
      LoadBlock(tag, b, regionRead, guidRead);
    });
  } catch (...) {
    if (!guidRead) GetNewId(FGUIDRASC);
    if (!Coefficients.IsFilled()) Coefficients.Reset();
    // The item is left usable before the reading error passes on.
    try {
      FinishLoading(regionRead);
    } catch (...) {
      // The reading error is the one the caller needs to see.
    }
    throw;
  }
  if (!guidRead) GetNewId(FGUIDRASC);
  if (!Coefficients.IsFilled()) Coefficients.Reset();
  FinishLoading(regionRead);
}

}  // namespace orven
