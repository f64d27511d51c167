// The stream form of a rate item: one run of tagged blocks inside the
// stream of its section. Every project ever saved uses it, so the reader
// takes runs that lack tags, skips tags it does not know and still reads
// blocks that the writer no longer produces.

#include <algorithm>

#include "core/codes/norm_codes.h"
#include "core/ids/new_id.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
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
// Block 5 ends with 40 and 24 reserved bytes.
constexpr std::size_t kReservedCostBytes = 40 + 24;

// At most this many resource places reserved ahead of a count read.
constexpr std::int32_t kReservedResources = 256;

// What a resource made from the stream costs the read's budget: the object,
// the id text drawn for it and its place in the list.
constexpr std::int64_t kResourceBytes =
    sizeof(TKvResursFull) + 64 + 2 * sizeof(std::unique_ptr<TKvResursFull>);

std::uint8_t ReadByte(TMemoryView& s) { return s.ReadValue<std::uint8_t>(); }
void WriteByte(TStream& s, std::uint8_t v) { s.WriteValue<std::uint8_t>(v); }

template <std::size_t N>
void ReadDoubles(TMemoryView& s, std::array<double, N>& values) {
  for (double& v : values) v = ReadDouble(s);
}

template <std::size_t N>
void WriteDoubles(TStream& s, const std::array<double, N>& values) {
  for (double v : values) WriteDouble(s, v);
}

void WriteResources(TStream& s, const TResourceList& list) {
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
  auto flush = [&b, &dest](std::int16_t tag) { recio::FlushBlock(b, dest, tag); };

  WriteInt(b, FUnicode);
  WriteByte(b, BookType);
  WriteByte(b, VidZatrat);
  WriteInt(b, FDefinition);
  WriteInt(b, Num);
  WriteByte(b, TipRasc);
  StrToStream(b, Name);
  StrToStream(b, Obosnov);
  StrToStream(b, ObosnovPrice);
  StrToStream(b, Size);
  StrToStream(b, Sostav);
  StrToStream(b, AuxText4);
  StrToStream(b, AuxText5);
  WriteDouble(b, Massa);
  StrToStream(b, VolumeT);
  WriteDouble(b, Volume);
  StrToStream(b, VipT);
  WriteDouble(b, VolumePerformed);
  WriteDouble(b, Ostatok);
  StrToStream(b, AuxText6);
  WriteDouble(b, VolumeUser);
  StrToStream(b, AuxText7);
  WriteDouble(b, VipUser);
  WriteInt(b, AuxValue3);
  WriteDouble(b, MatV);
  StrToStream(b, MatVStr);
  WriteDoubles(b, Price);
  WriteInt(b, Region.FRegion);
  StrToStream(b, NumUVR);
  StrToStream(b, Primechanie);
  WriteByte(b, ChangeMarks);
  flush(1);

  WriteResources(b, resources_);
  flush(2);

  Coefficients.SaveToStream(b);
  flush(3);

  WriteOptionalRun(b, MachineParams);
  WriteOptionalRun(b, MaterialCalc);
  WriteInt(b, Corrections ? 1 : 0);
  if (Corrections) Corrections->SaveToStream(b);
  flush(4);

  WriteDoubles(b, Edinica);
  WriteDoubles(b, UnitCost);
  WriteDoubles(b, Vsego);
  WriteDoubles(b, UnitCost);
  WriteDoubles(b, Vsego);
  const std::array<char, kReservedCostBytes> reserved{};
  b.WriteBuffer(reserved.data(), reserved.size());
  flush(5);

  WriteByte(b, StorageBasis);
  flush(6);
  WriteInt(b, 0);
  flush(7);
  WriteInt(b, AuxFlags);
  flush(8);
  WriteByte(b, Zakladka ? 1 : 0);
  flush(9);
  WriteInt(b, AuxValue1);
  flush(11);
  WriteInt(b, State);
  flush(12);
  WriteByte(b, AuxFlag1);
  flush(13);
  StrToStream(b, "");
  flush(14);
  StrToStream(b, LineKey);
  flush(15);
  ShowAttrib.SaveToStream(b);
  flush(16);
  b.WriteBuffer(CommentsStored.data(), CommentsStored.size());
  flush(17);
  StrToStream(b, "");
  flush(18);
  Region.SaveToStream(b);
  StrToStream(b, DisplayCode);
  flush(19);
  StrToStream(b, PopravkaOB);
  flush(20);
  WriteInt(b, ClassG);
  flush(21);
  StrToStream(b, FGUIDRASC);
  flush(22);

  WriteInt(b, AuxObject ? 1 : 0);
  WriteInt(b, 1);
  TechReport.SaveToStream(b);
  WriteResources(b, ExtraResources);
  WriteBool(b, ShownAsReturnedMaterial);
  WriteBool(b, AuxBool3);
  WriteBool(b, AuxBool4);
  WriteBool(b, AuxBool1);
  WriteInt(b, FVozvratMateriala);
  WriteInt(b, FTipGronayaPNR);
  WriteInt(b, AuxValue4);
  WriteInt(b, FBulChange);
  WriteInt(b, GruppaTr);
  StrToStream(b, chgObosnov);
  for (double v : {PensionLevy, K1Nk, K2Nk, AuxAmount2, AuxAmount3, SummaObTransport, ObTransport, AuxAmount4,
                   AuxAmount5, AuxAmount6, AuxAmount7}) {
    WriteDouble(b, v);
  }
  WriteByte(b, AuxFlag2);
  WriteDouble(b, VolumeFactor);
  for (int line = 0; line < kCostLineCount40; ++line) {
    WriteDoubles(b, CostLines[static_cast<std::size_t>(line)]);
    WriteDoubles(b, CostLinePairs[static_cast<std::size_t>(line)]);
  }
  WriteDoubles(b, DerivedAmounts);
  flush(23);

  WriteInt(b, static_cast<std::int32_t>(Options));
  flush(24);
  StrToStream(b, AuxText8);
  flush(25);
  WriteInt(b, NumFixed);
  flush(27);
  StrToStream(b, VarName);
  flush(28);
  StrToStream(b, SsulkaNaCherteshi);
  flush(29);
  StrToStream(b, AuxText9);
  flush(31);
  WriteInt(b, AuxValue2);
  flush(32);
  if (IsFlaggedResourceItem() && MaterialCalc) {
    for (bool on : MaterialReturnSwitches) WriteBool(b, on);
  }
  flush(33);
  WriteInt(b, SavedDefinition);
  flush(34);
  StrToStream(b, AuxText1);
  flush(35);
  StrToStream(b, AuxText2);
  flush(36);
  WriteDouble(b, EnteredUnitPrice);
  WriteInt(b, EnteredPriceInForce);
  flush(37);
  WriteTaggedEndMark(dest);
}

void TKvRascenka::LoadBlock(std::int16_t tag, TMemoryView& b, bool& regionRead, bool& guidRead) {
  switch (tag) {
    case 1: {
      FUnicode = ReadInt(b);
      BookType = ReadByte(b);
      VidZatrat = ReadByte(b);
      FDefinition = ReadInt(b);
      Num = ReadInt(b);
      TipRasc = ReadByte(b);
      StrFromStream(b, Name);
      // A code stored with a variant suffix ("С1999-9009#2") keeps only its
      // base part.
      Obosnov = CutAtHash(StrFromStream(b));
      StrFromStream(b, ObosnovPrice);
      StrFromStream(b, Size);
      StrFromStream(b, Sostav);
      StrFromStream(b, AuxText4);
      StrFromStream(b, AuxText5);
      Massa = ReadDouble(b);
      StrFromStream(b, VolumeT);
      Volume = ReadDouble(b);
      StrFromStream(b, VipT);
      VolumePerformed = ReadDouble(b);
      Ostatok = ReadDouble(b);
      StrFromStream(b, AuxText6);
      VolumeUser = ReadDouble(b);
      StrFromStream(b, AuxText7);
      VipUser = ReadDouble(b);
      AuxValue3 = ReadInt(b);
      MatV = ReadDouble(b);
      StrFromStream(b, MatVStr);
      ReadDoubles(b, Price);
      Region.FRegion = ReadInt(b);
      StrFromStream(b, NumUVR);
      StrFromStream(b, Primechanie);
      ChangeMarks = ReadByte(b);
      // Lorries priced by their estimate price alone carry no release price.
      if (BookType == 30 && TipRasc == kRascLorry && Price[tprOpt] == 0) Price[tprOpt] = Price[tprAll];
      break;
    }
    case 2: {
      const std::int32_t n = recio::CheckedCount(b, ReadInt(b), kMinRunBytes);
      resources_.reserve(resources_.size() + static_cast<std::size_t>(std::min(n, kReservedResources)));
      for (std::int32_t i = 0; i < n; ++i) {
        ChargeObjectBudget(kResourceBytes);
        auto r = std::make_unique<TKvResursFull>(kForReading);
        r->LoadFromStream(b);
        if (r->ChangeType == 0 && (r->SourceKind == 2 || r->Norma == 0)) {
          ChangeMarks = static_cast<std::uint8_t>(ChangeMarks | kMarkResourceGap);
        }
        if (!IsEmptyOrControl(r->Obosnov)) {
          AddResource(std::move(r), false);
        } else {
          // A blank resource is read and let go: it holds nothing.
          ReleaseObjectBudget(kResourceBytes);
        }
      }
      break;
    }
    case 3:
      Coefficients.LoadFromStream(b);
      break;
    case 4:
      if (ReadInt(b) == 1) MachineParams = ReadStoredRun(b);
      if (ReadInt(b) == 1) MaterialCalc = ReadStoredRun(b);
      if (ReadInt(b) == 1) {
        if (!Corrections) Corrections = std::make_unique<_TPoprCollect>();
        Corrections->LoadFromStream(b);
      }
      break;
    case 5: {
      TCostRow ignored{};
      ReadDoubles(b, Edinica);
      ReadDoubles(b, ignored);
      ReadDoubles(b, ignored);
      ReadDoubles(b, UnitCost);
      ReadDoubles(b, Vsego);
      break;
    }
    case 6:
      StorageBasis = ReadByte(b);
      break;
    case 8:
      AuxFlags = ReadInt(b);
      break;
    case 9:
      Zakladka = ReadByte(b) != 0;
      break;
    case 11:
      AuxValue1 = ReadInt(b);
      break;
    case 12:
      State = ReadInt(b);
      break;
    case 13:
      AuxFlag1 = ReadByte(b);
      break;
    case 15:
      StrFromStream(b, LineKey);
      break;
    case 16:
      ShowAttrib.LoadFromStream(b);
      break;
    case 17:
      CommentsStored = ReadStoredRun(b);
      break;
    case 18:
      StrFromStream(b, Region.RegionName);
      break;
    case 19:
      Region.LoadFromStream(b);
      StrFromStream(b, DisplayCode);
      regionRead = true;
      break;
    case 20:
      StrFromStream(b, PopravkaOB);
      break;
    case 21:
      ClassG = ReadInt(b);
      break;
    case 22:
      StrFromStream(b, FGUIDRASC);
      guidRead = true;
      break;
    case 23: {
      ReadInt(b);  // presence of AuxObject, which the reader does not rebuild
      if (ReadInt(b) == 1) TechReport.LoadFromStream(b);
      ExtraResources.clear();
      const std::int32_t n = recio::CheckedCount(b, ReadInt(b), kMinRunBytes);
      for (std::int32_t i = 0; i < n; ++i) {
        ChargeObjectBudget(kResourceBytes);
        auto r = std::make_unique<TKvResursFull>(kForReading);
        r->LoadFromStream(b);
        ExtraResources.push_back(std::move(r));
      }
      ShownAsReturnedMaterial = ReadBool(b);
      AuxBool3 = ReadBool(b);
      AuxBool4 = ReadBool(b);
      AuxBool1 = ReadBool(b);
      FVozvratMateriala = ReadInt(b);
      // Block 33 carries the return switches of a returned-material line.
      if (IsFlaggedResourceItem() && MaterialCalc) MaterialReturnSwitches.fill(false);
      FTipGronayaPNR = ReadInt(b);
      AuxValue4 = ReadInt(b);
      FBulChange = ReadInt(b);
      GruppaTr = ReadInt(b);
      StrFromStream(b, chgObosnov);
      for (double* v : {&PensionLevy, &K1Nk, &K2Nk, &AuxAmount2, &AuxAmount3, &SummaObTransport, &ObTransport,
                        &AuxAmount4, &AuxAmount5, &AuxAmount6, &AuxAmount7}) {
        *v = ReadDouble(b);
      }
      AuxFlag2 = ReadByte(b);
      VolumeFactor = ReadDouble(b);
      for (int line = 0; line < kCostLineCount40; ++line) {
        ReadDoubles(b, CostLines[static_cast<std::size_t>(line)]);
        ReadDoubles(b, CostLinePairs[static_cast<std::size_t>(line)]);
      }
      ReadDoubles(b, DerivedAmounts);
      break;
    }
    case 24:
      Options = static_cast<std::uint32_t>(ReadInt(b));
      break;
    case 25:
      StrFromStream(b, AuxText8);
      break;
    case 27:
      NumFixed = ReadInt(b);
      break;
    case 28:
      StrFromStream(b, VarName);
      break;
    case 29:
      StrFromStream(b, SsulkaNaCherteshi);
      break;
    case 31:
      StrFromStream(b, AuxText9);
      break;
    case 32:
      AuxValue2 = ReadInt(b);
      break;
    case 33:
      if (IsFlaggedResourceItem() && MaterialCalc) {
        for (bool& on : MaterialReturnSwitches) on = ReadBool(b);
      }
      break;
    case 34:
      SavedDefinition = ReadInt(b);
      break;
    case 35:
      StrFromStream(b, AuxText1);
      break;
    case 36:
      StrFromStream(b, AuxText2);
      break;
    case 37:
      EnteredUnitPrice = ReadDouble(b);
      EnteredPriceInForce = ReadInt(b);
      break;
    default:
      // 7 and 14 carry nothing, 10 and 26 were never written, 30 belongs to
      // older versions; newer tags are passed over.
      break;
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
