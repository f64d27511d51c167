#include "model/records/zatrat_nakop.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "model/records/record_io.h"

namespace orven {

using namespace nakop;
using namespace recio;

namespace {

constexpr int kLegacyNakladBytes = 40;
constexpr int kLegacyPribulBytes = 24;
// No block of a real accumulator carries more than a handful of norms; a
// larger count comes from a damaged stream.
constexpr std::int32_t kMaxNormsPerList = 65536;
// The smallest stored norm object is its end mark alone.
constexpr std::int64_t kMinNormObjectBytes = 2;

void ZeroCells(TZatratNakopWorkItem& r, int first, int last) {
  for (int c = first; c <= last; ++c) r[c] = 0.0;
}

// Cells 0-16, grid rows, grid pairs and the five-day amounts.
void ZeroRebuiltCells(TZatratNakopWorkItem& r) {
  ZeroCells(r, 0, kMainCount - 1);
  ZeroCells(r, GridCell(1, 0), PairLabourCell(kGridRows));
  ZeroCells(r, OPRFSS, Spare2);
  ZeroCells(r, FiveDayFirst, FiveDayLast);
}

void WriteMain(TStream& s, const TZatratNakopWorkItem& r) {
  for (int c = 0; c < kMainCount; ++c) WriteDouble(s, r[c]);
}
// The readers take the stream's own type, so that a block read in place
// (TMemoryView) reads its values inline.
template <typename S>
void ReadMain(S& s, TZatratNakopWorkItem& r) {
  for (int c = 0; c < kMainCount; ++c) r[c] = ReadDouble(s);
}

// The legacy copies of the norm lists that older readers expect in tag 1.
void WriteLegacyNorms(TStream& s, const TZatratNakopWorkItem& r) {
  WriteInt(s, static_cast<std::int32_t>(r.Naklad.size()));
  for (const TKvNaklad& n : r.Naklad)
    for (int i : {0, 1, 2, 4, 5}) WriteDouble(s, n.D[static_cast<std::size_t>(i)]);
  WriteInt(s, static_cast<std::int32_t>(r.Pribul.size()));
  for (const TKvPribul& p : r.Pribul)
    for (int i : {0, 1, 2}) WriteDouble(s, p.D[static_cast<std::size_t>(i)]);
}

template <typename S>
void SkipRecords(S& s, std::int64_t recordBytes) {
  const std::int32_t count = ReadInt(s);
  if (count <= 0) return;
  const std::int64_t bytes = count * recordBytes;
  if (bytes > s.Remaining()) throw EReadError();
  s.SetPosition(s.Position() + bytes);
}

template <typename S>
void SkipLegacyNorms(S& s) {
  SkipRecords(s, kLegacyNakladBytes);
  SkipRecords(s, kLegacyPribulBytes);
}

void WriteNorms(TStream& s, const TZatratNakopWorkItem& r) {
  WriteInt(s, static_cast<std::int32_t>(r.Naklad.size()));
  for (const TKvNaklad& n : r.Naklad) n.SaveToStream(s);
  WriteInt(s, static_cast<std::int32_t>(r.Pribul.size()));
  for (const TKvPribul& p : r.Pribul) p.SaveToStream(s);
}

template <typename S>
std::int32_t ReadNormCount(S& s) {
  const std::int32_t count = CheckedCount(s, ReadInt(s), kMinNormObjectBytes);
  if (count > kMaxNormsPerList) throw EReadError();
  return count;
}

template <typename S>
void ReadNorms(S& s, TZatratNakopWorkItem& r) {
  r.Naklad.clear();
  r.Pribul.clear();
  for (std::int32_t i = ReadNormCount(s); i > 0; --i) r.Naklad.emplace_back().LoadFromStream(s);
  for (std::int32_t i = ReadNormCount(s); i > 0; --i) r.Pribul.emplace_back().LoadFromStream(s);
}

void WriteRow(TStream& s, const TEquipmentRow& row) {
  for (int c = 0; c <= 8; ++c) WriteDouble(s, row[static_cast<std::size_t>(c)]);
}
template <typename S>
void ReadRow(S& s, TEquipmentRow& row) {
  for (int c = 0; c <= 8; ++c) row[static_cast<std::size_t>(c)] = ReadDouble(s);
}

void WritePairs(TStream& s, const TZatratNakopWorkItem& r, int first, int second) {
  for (int n = 0; n < kMainCount; ++n) {
    WriteDouble(s, r[first + n]);
    WriteDouble(s, r[second + n]);
  }
}
template <typename S>
void ReadPairs(S& s, TZatratNakopWorkItem& r, int first, int second) {
  for (int n = 0; n < kMainCount; ++n) {
    r[first + n] = ReadDouble(s);
    r[second + n] = ReadDouble(s);
  }
}

constexpr int kTag5Cells[] = {111, 112, 113, 114, 115, 556, 557, 558, 559, 560, 561, 562, 563, 564, 565, 566};

std::string XmlMask(int digits) {
  std::string mask = "#0.0";
  for (int i = 1; i < digits && i < 20; ++i) mask += '0';
  return mask;
}

void SetAttr(pugi::xml_node& e, const char* name, const std::string& value) {
  pugi::xml_attribute a = e.attribute(name);
  if (!a) a = e.append_attribute(name);
  a.set_value(value.c_str());
}

}  // namespace

TZatratNakop& TZatratNakop::operator=(const TZatratNakop& other) {
  CopyFrom(other);
  return *this;
}

const TZatratNakop& TZatratNakop::Empty() {
  static const TZatratNakop empty;
  return empty;
}

void TZatratNakop::Clear() {
  DocAmount = DocAmount2 = DocAmount3 = DocAmount4 = 0;
  DebrisMass = MaterialMass = 0;
  KindsPresent = 0;
  DefinitionsPresent.reset();
  ALLNO = NNO = ALLNOV = 0;
  ItemAmount1 = ItemAmount2 = 0;
  BlockAmounts.fill(0);
  for (TEquipmentRow& r : Equipment) r.fill(0);
  EquipmentTotal.fill(0);
  Equipment2.fill(0);
  OverheadRows.fill(OverheadCalcRow{});
  for (TZatratNakopWorkItem& b : Blocks) ClearWorkItem(b);
  ClearWorkItem(Totals);
  ClearWorkItem(Totals2);
  PoVidam.Clear();
  PoVidam2.Clear();
  Integers1.Clear();
  Integers2.Clear();
  for (std::string& t : Texts) t.clear();
  TechReports.Clear();
}

// ---- combining --------------------------------------------------------------

void TZatratNakop::Add(const TZatratNakop& other, int /*moneyDigits*/, bool withEquipment) {
  for (int k = 0; k < kBlockCount; ++k)
    AddWorkItem(Blocks[static_cast<std::size_t>(k)], other.Blocks[static_cast<std::size_t>(k)]);
  for (int r = 0; r < kEquipmentRows; ++r)
    AddEquipmentRow(Equipment[static_cast<std::size_t>(r)], other.Equipment[static_cast<std::size_t>(r)]);
  AddWorkItem(Totals, other.Totals);
  if (withEquipment) AddEquipmentRow(EquipmentTotal, other.EquipmentTotal);
  AddWorkItem(Totals2, other.Totals2);
  if (withEquipment) AddEquipmentRow(Equipment2, other.Equipment2);
  if (other.ALLNO != 0 || other.ALLNOV != 0) {
    ALLNO += other.ALLNO;
    ALLNOV += other.ALLNOV;
    NNO = other.NNO;  // a percent: taken over, not added
  }
  for (std::string& t : Texts) t.clear();
  DebrisMass += other.DebrisMass;
  MaterialMass += other.MaterialMass;
  DocAmount += other.DocAmount;
  DocAmount2 += other.DocAmount2;
  DocAmount3 += other.DocAmount3;
  DocAmount4 += other.DocAmount4;
  ItemAmount1 += other.ItemAmount1;
  ItemAmount2 += other.ItemAmount2;
  PoVidam.Merge(other.PoVidam);
  PoVidam2.Merge(other.PoVidam2);
  for (int k = 0; k < kBlockCount; ++k)
    BlockAmounts[static_cast<std::size_t>(k)] += other.BlockAmounts[static_cast<std::size_t>(k)];
  // Adding an accumulator to itself leaves its sets as they are.
  if (&other != this) {
    Integers1.AddAll(other.Integers1);
    Integers2.AddAll(other.Integers2);
  }
  KindsPresent |= other.KindsPresent;
  DefinitionsPresent |= other.DefinitionsPresent;
}

void TZatratNakop::AddWithOverheadRows(const TZatratNakop& other, int moneyDigits) {
  const OverheadCalcRow a = other.OverheadRows[0];
  const OverheadCalcRow b = other.OverheadRows[1];
  Add(other, moneyDigits, true);
  AddOverheadRow(OverheadRows[0], a);
  AddOverheadRow(OverheadRows[1], b);
}

void TZatratNakop::AddReturnablesOnly(const TZatratNakop& other) {
  constexpr int kSecondRet = SecondFirst + RET;
  auto add = [](TZatratNakopWorkItem& t, const TZatratNakopWorkItem& s) {
    const double ret = s[RET];
    const double ret2 = s[kSecondRet];
    t[RET] += ret;
    t[kSecondRet] += ret2;
  };
  for (int k = 0; k < kBlockCount; ++k)
    add(Blocks[static_cast<std::size_t>(k)], other.Blocks[static_cast<std::size_t>(k)]);
  add(Totals, other.Totals);
  add(Totals2, other.Totals2);
  if (&other.PoVidam == &PoVidam) {
    for (int i = 0; i < PoVidam.Count(); ++i) add(PoVidam[i].Record, PoVidam[i].Record);
  } else {
    for (int i = 0; i < other.PoVidam.Count(); ++i) {
      const TZatratNakopWorkItemPoVidam& src = other.PoVidam[i];
      add(PoVidam.FindOrAdd(src.Code).Record, src.Record);
    }
  }
  KindsPresent |= other.KindsPresent;
  DefinitionsPresent |= other.DefinitionsPresent;
}

void TZatratNakop::RebuildCombinedBlock(int moneyDigits) {
  TZatratNakopWorkItem& b6 = Blocks[6];
  ZeroRebuiltCells(b6);
  AddWorkItem(b6, Blocks[7]);
  AddWorkItem(b6, Blocks[8]);
  RebuildTotals(moneyDigits);
}

void TZatratNakop::RebuildTotals(int /*moneyDigits*/) {
  ZeroRebuiltCells(Totals);
  for (int k = 0; k <= 6; ++k) AddWorkItem(Totals, Blocks[static_cast<std::size_t>(k)]);
  EquipmentTotal.fill(0);
  for (const TEquipmentRow& r : Equipment) AddEquipmentRow(EquipmentTotal, r);
}

void TZatratNakop::RoundOverheads(int moneyDigits) {
  auto round = [moneyDigits](TZatratNakopWorkItem& r) {
    for (int c : {OPRA, OverheadBase, SecondFirst + OPRA, SecondFirst + OverheadBase})
      r[c] = RoundToDecimals(moneyDigits, r[c]);
  };
  for (TZatratNakopWorkItem& b : Blocks) round(b);
  round(Totals);
  round(Totals2);
}

int TZatratNakop::BlockOfItemKind(int kind) {
  switch (kind) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
      return 4;
    case 4:
    case 7:
    case 8:
      return -1;
    case 5:
      return 2;
    case 6:
      return 7;
    default:
      return 2;
  }
}

int TZatratNakop::BlockOfGetterCode(int code) {
  switch (code) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
      return 4;
    case 5:
      return 2;
    case 6:
      return 6;
    default:
      return -1;
  }
}

// ---- getters ----------------------------------------------------------------

double TZatratNakop::Summed(int cell) const {
  double s = 0;
  for (int k : {0, 1, 2, 3, 4, 5, 7}) s += Blocks[static_cast<std::size_t>(k)][cell];
  return s;
}

double TZatratNakop::GetDirectCostTotal() const { return Summed(ALLP); }
double TZatratNakop::GetWagesTotal() const { return Summed(OZP); }
double TZatratNakop::GetMaterialsTotal() const { return Summed(MT); }
double TZatratNakop::GetMachinesTotal() const { return Summed(EMM) + Summed(LOGIS); }
double TZatratNakop::GetDriversWagesTotal() const { return Summed(ZPEMM) + Summed(TransportDriversWages); }
double TZatratNakop::GetDriversWagesTotalFull() const {
  return GetDriversWagesTotal() + Summed(GridDriversWages);
}
double TZatratNakop::GetLabourTotal() const { return Summed(TRUD); }
double TZatratNakop::GetDriversLabourTotal() const { return Summed(TREMM) + Summed(TransportDriversLabour); }
double TZatratNakop::GetDriversLabourTotalFull() const {
  return GetDriversLabourTotal() + Summed(GridDriversLabour);
}
double TZatratNakop::GetSecondDirectCostTotal() const { return Summed(SecondFirst + ALLP); }
double TZatratNakop::GetKindsAmountWithExtra(bool withEquipment) const {
  return Summed(ALLP) + (withEquipment ? EquipmentTotal[ALLOBV] : 0.0);
}
double TZatratNakop::GetAllWages() const {
  return GetWagesTotal() + GetDriversWagesTotal() + Totals[OPRZP] + Totals[GridDriversWages];
}
double TZatratNakop::GetAllLabour() const {
  return GetLabourTotal() + GetDriversLabourTotal() + Totals[OPRTR] + Totals[GridDriversLabour];
}
double TZatratNakop::GetCostWithOverhead() const { return Totals[ALLP] + Totals[OPRA]; }
double TZatratNakop::GetTotalWithEquipment() const { return GetCostWithOverhead() + EquipmentTotal[ALLOBV]; }
double TZatratNakop::GetTotalCost(bool withEquipment) const {
  double v = Totals[ALLP] + Totals[OPRA];
  if (withEquipment) v += ALLNOV + EquipmentTotal[ALLOBV];
  return v;
}
double TZatratNakop::GetEquipmentCost() const { return EquipmentTotal[ALLOBV]; }
double TZatratNakop::GetOverheadLabour() const { return Totals[OPRTR]; }
double TZatratNakop::GetOverheadWages() const { return Totals[OPRZP]; }
double TZatratNakop::GetOverhead5dTotal() const { return Totals[OverheadBase] + Totals[OPR5D]; }
double TZatratNakop::GetOverheadSocialTotal() const { return Totals[OPRFSS] + Totals[OPR5D]; }
double TZatratNakop::GetLabourWithDrivers(bool withOverhead) const {
  double v = Totals[TRUD] + Totals[TREMM] + Totals[TransportDriversLabour] + Totals[GridDriversLabour];
  return withOverhead ? v + Totals[OPRTR] : v;
}
double TZatratNakop::GetWagesWithDrivers(bool withOverhead) const {
  double v = Totals[OZP] + Totals[ZPEMM] + Totals[TransportDriversWages] + Totals[GridDriversWages];
  return withOverhead ? v + Totals[OPRZP] : v;
}
double TZatratNakop::GetTotalLabourParts() const {
  return Totals[TRUD] + Totals[TREMM] + Totals[OPRTR] + Totals[TransportDriversLabour];
}
double TZatratNakop::GetTotalWageParts() const {
  return Totals[OZP] + Totals[ZPEMM] + Totals[OPRZP] + Totals[TransportDriversWages];
}
double TZatratNakop::GetSecondTotalWithOverhead(bool withEquipment) const {
  double v = Totals[30] + Totals[23] + Totals[31] + Totals[42];
  return withEquipment ? v + Equipment2[ALLOBV] : v;
}
double TZatratNakop::GetSecondTotalWageParts() const {
  return Totals[17] + Totals[21] + Totals[24] + Totals[27];
}
double TZatratNakop::GetSecondWages() const { return Totals2[OZP]; }
double TZatratNakop::GetSecondLabour() const { return Totals2[TRUD]; }
double TZatratNakop::GetSecondMachines() const { return Totals2[EMM] + Totals2[LOGIS]; }
double TZatratNakop::GetSecondDriversWages() const { return Totals2[ZPEMM] + Totals2[TransportDriversWages]; }
double TZatratNakop::GetSecondDriversLabour() const {
  return Totals2[TREMM] + Totals2[TransportDriversLabour];
}

double TZatratNakop::GetBlockAll(int block) const {
  if (block < 0 || block >= kBlockCount) return 0;
  const TZatratNakopWorkItem& b = Blocks[static_cast<std::size_t>(block)];
  return b[ALLP] + b[OPRA];
}

bool TZatratNakop::HasSeveralKinds() const {
  int n = 0;
  for (int k = 0; k <= 6; ++k)
    if (std::fabs(GetBlockAll(k)) > 0.0001) ++n;
  return n > 1;
}

double TZatratNakop::GetGridLabourWorkers() const {
  double s = 0;
  for (int j = 1; j <= kGridRows; ++j)
    if (j <= 10 || (j >= 18 && j <= 22) || (j >= 25 && j <= 33)) s += Totals[GridCell(j, GLabour)];
  return s;
}

double TZatratNakop::GetGridLabourOther() const {
  double s = 0;
  for (int j : {16, 17, 23, 24}) s += Totals[GridCell(j, GLabour)];
  return s;
}

std::bitset<160> TZatratNakop::GetKindFlags() const {
  std::bitset<160> flags = DefinitionsPresent;
  if (KindsPresent & (1u << 0)) flags.set(16);
  if (KindsPresent & (1u << 1)) flags.set(17);
  if (KindsPresent & (1u << 2)) flags.set(18);
  if (KindsPresent & (1u << 6)) flags.set(19);
  return flags;
}

const TZatratNakopWorkItem* TZatratNakop::ByCode(int code) const {
  const int b = BlockOfGetterCode(code);
  return b < 0 ? nullptr : &Blocks[static_cast<std::size_t>(b)];
}

double TZatratNakop::CellByCode(int code, int cell) const {
  const TZatratNakopWorkItem* b = ByCode(code);
  return b ? (*b)[cell] : 0.0;
}

double TZatratNakop::GetKindWages(int code) const { return CellByCode(code, OZP); }
double TZatratNakop::GetKindLabour(int code) const { return CellByCode(code, TRUD); }
double TZatratNakop::GetKindMaterials(int code) const { return CellByCode(code, MT); }
double TZatratNakop::GetKindMachines(int code) const {
  return CellByCode(code, EMM) + CellByCode(code, LOGIS);
}
double TZatratNakop::GetKindLogis(int code) const { return CellByCode(code, LOGIS); }
double TZatratNakop::GetKindTransportWages(int code) const { return CellByCode(code, TransportDriversWages); }
double TZatratNakop::GetKindTransportLabour(int code) const {
  return CellByCode(code, TransportDriversLabour);
}
double TZatratNakop::GetKindGridDriversLabour(int code) const { return CellByCode(code, GridDriversLabour); }
double TZatratNakop::GetKindGridDriversWages(int code) const { return CellByCode(code, GridDriversWages); }
double TZatratNakop::GetKindDriversWagesFull(int code) const {
  return CellByCode(code, ZPEMM) + CellByCode(code, TransportDriversWages) +
         CellByCode(code, GridDriversWages);
}
double TZatratNakop::GetKindDriversLabourFull(int code) const {
  return CellByCode(code, TREMM) + CellByCode(code, TransportDriversLabour) +
         CellByCode(code, GridDriversLabour);
}
double TZatratNakop::GetKindOverheadWages(int code) const { return CellByCode(code, OPRZP); }
double TZatratNakop::GetKindOverheadLabour(int code) const { return CellByCode(code, OPRTR); }
double TZatratNakop::GetKindOverheadSocial(int code) const { return CellByCode(code, OPRFSS); }
double TZatratNakop::GetKindOverheadSocial5d(int code) const {
  return CellByCode(code, OPRFSS) + CellByCode(code, OPR5D);
}
double TZatratNakop::GetKindOverheadOther(int code) const { return CellByCode(code, OPTOTH); }
double TZatratNakop::GetKindPensionLevy(int code) const { return CellByCode(code, PensionLevy); }
double TZatratNakop::GetKindFiveDay(int code) const { return CellByCode(code, FiveDayTotal); }
double TZatratNakop::GetKindDisabilityContribution(int code) const {
  return CellByCode(code, DisabilityContribution);
}
double TZatratNakop::GetKindSocialAll(int code) const {
  return CellByCode(code, OPRFSS) + CellByCode(code, DisabilityContribution) + CellByCode(code, FiveDayTotal);
}
double TZatratNakop::GetKindOverhead5d(int code) const {
  return CellByCode(code, OverheadBase) + CellByCode(code, OPR5D);
}
double TZatratNakop::GetKindDirectCost(int code) const {
  if (code == 4 || code == 7 || code == 8) return EquipmentTotal[ALLOBV];
  return CellByCode(code, ALLP);
}

// ---- stored forms -----------------------------------------------------------

void TZatratNakop::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  for (const TZatratNakopWorkItem& b : Blocks) {
    WriteMain(p, b);
    WriteLegacyNorms(p, b);
  }
  WriteRow(p, Equipment[0]);
  WriteRow(p, Equipment[1]);
  WriteMain(p, Totals);
  WriteLegacyNorms(p, Totals);
  WriteRow(p, EquipmentTotal);
  for (const std::string& t : Texts) StrToStream(p, t);
  FlushBlock(p, stream, 1);

  for (const TZatratNakopWorkItem& b : Blocks) WriteNorms(p, b);
  WriteNorms(p, Totals);
  FlushBlock(p, stream, 2);

  for (const TZatratNakopWorkItem& b : Blocks) WritePairs(p, b, SetFirst[0], SetFirst[1]);
  WritePairs(p, Totals, SetFirst[0], SetFirst[1]);
  FlushBlock(p, stream, 3);

  WriteRow(p, Equipment[2]);
  WriteRow(p, Equipment[3]);
  WriteRow(p, EquipmentTotal);
  for (const TZatratNakopWorkItem& b : Blocks) WritePairs(p, b, SetFirst[2], SetFirst[3]);
  WritePairs(p, Totals, SetFirst[2], SetFirst[3]);
  FlushBlock(p, stream, 4);

  for (const TZatratNakopWorkItem& b : Blocks)
    for (int c : kTag5Cells) WriteDouble(p, b[c]);
  for (int c : kTag5Cells) WriteDouble(p, Totals[c]);
  WriteDouble(p, DocAmount);
  FlushBlock(p, stream, 5);

  for (const TEquipmentRow& r : Equipment) WriteDouble(p, r[9]);
  WriteDouble(p, EquipmentTotal[9]);
  WriteDouble(p, Equipment2[9]);
  FlushBlock(p, stream, 7);
  WriteTaggedEndMark(stream);
}

void TZatratNakop::LoadFromStream(TStream& stream) {
  Clear();
  if (stream.Remaining() < 6) return;
  const std::int64_t start = stream.Position();
  char head[5];
  stream.ReadBuffer(head, sizeof head);
  std::string upper(head, sizeof head);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "<?XML") return;
  stream.SetPosition(start);

  // Tags 3 and 4 may be shorter than this version writes; the cells they
  // do not reach stay 0.
  auto tolerant = [](auto&& read) {
    try {
      read();
    } catch (const EReadError&) {
    }
  };
  // Each block is read where it lies when the stream is in memory (a
  // document's RASCHET blob): no copy of it.
  ReadTaggedRunView(stream, [&](std::int16_t tag, TMemoryView& b) {
    switch (tag) {
      case 1:
        for (TZatratNakopWorkItem& blk : Blocks) {
          ReadMain(b, blk);
          SkipLegacyNorms(b);
        }
        ReadRow(b, Equipment[0]);
        ReadRow(b, Equipment[1]);
        ReadMain(b, Totals);
        SkipLegacyNorms(b);
        ReadRow(b, EquipmentTotal);
        for (std::string& t : Texts) StrFromStream(b, t);
        break;
      case 2:
        for (TZatratNakopWorkItem& blk : Blocks) ReadNorms(b, blk);
        ReadNorms(b, Totals);
        break;
      case 3:
        tolerant([&] {
          for (TZatratNakopWorkItem& blk : Blocks) ReadPairs(b, blk, SetFirst[0], SetFirst[1]);
          ReadPairs(b, Totals, SetFirst[0], SetFirst[1]);
        });
        break;
      case 4:
        tolerant([&] {
          ReadRow(b, Equipment[2]);
          ReadRow(b, Equipment[3]);
          ReadRow(b, EquipmentTotal);
          for (TZatratNakopWorkItem& blk : Blocks) ReadPairs(b, blk, SetFirst[2], SetFirst[3]);
          ReadPairs(b, Totals, SetFirst[2], SetFirst[3]);
        });
        break;
      case 5:
        for (TZatratNakopWorkItem& blk : Blocks)
          for (int c : kTag5Cells) blk[c] = ReadDouble(b);
        for (int c : kTag5Cells) Totals[c] = ReadDouble(b);
        DocAmount = ReadDouble(b);
        break;
      case 7:
        for (TEquipmentRow& r : Equipment) r[9] = ReadDouble(b);
        EquipmentTotal[9] = ReadDouble(b);
        Equipment2[9] = ReadDouble(b);
        break;
      default:  // tag 6 is never written; later tags belong to later versions
        break;
    }
  });
}

// ---- made on first use --------------------------------------------------------

namespace {
// Two readers of one accumulator may meet on its first read; they are rare
// (a tree's first read of each document's totals), so one lock serves all.
std::mutex g_makeLock;
}  // namespace

TLazyZatratNakop::TLazyZatratNakop(TLazyZatratNakop&& other) noexcept
    : made_(std::move(other.made_)), ready_(made_.get()), stored_(std::move(other.stored_)) {
  other.ready_.store(nullptr);
  other.stored_.clear();
}

TLazyZatratNakop& TLazyZatratNakop::operator=(TLazyZatratNakop&& other) noexcept {
  if (this != &other) {
    made_ = std::move(other.made_);
    ready_.store(made_.get());
    other.ready_.store(nullptr);
    stored_ = std::move(other.stored_);
    other.stored_.clear();
  }
  return *this;
}

void TLazyZatratNakop::Adopt(std::unique_ptr<TZatratNakop> made) const {
  made_ = std::move(made);
  ready_.store(made_.get(), std::memory_order_release);
}

const TZatratNakop& TLazyZatratNakop::MakeFromStored() const {
  std::lock_guard hold(g_makeLock);
  if (const TZatratNakop* made = ready_.load(std::memory_order_acquire)) return *made;
  auto made = std::make_unique<TZatratNakop>();
  TMemoryView s(stored_.data(), stored_.size());
  // LoadStored read these very bytes without fault.
  made->LoadFromStream(s);
  Adopt(std::move(made));
  return *made_;
}

TZatratNakop& TLazyZatratNakop::Edit() {
  if (!made_) {
    if (stored_.empty()) {
      Adopt(std::make_unique<TZatratNakop>());
    } else {
      MakeFromStored();
    }
  }
  // Written from now on: the stored form no longer tells what it holds.
  std::string().swap(stored_);
  return *made_;
}

void TLazyZatratNakop::Clear() {
  if (made_) {
    made_->Clear();
  } else if (!stored_.empty()) {
    // Taken from a stored form it counts as made, and stays so cleared.
    Adopt(std::make_unique<TZatratNakop>());
  }
  std::string().swap(stored_);
}

void TLazyZatratNakop::Release() {
  std::string().swap(stored_);
  ready_.store(nullptr);
  made_.reset();
}

void TLazyZatratNakop::LoadStored(std::string bytes) {
  // Read once into the thread's own accumulator, whose memory is warm and
  // reused: a damaged form fails here as a plain read would, and nothing
  // of the 52 KB is made for a document whose totals no one asks for.
  thread_local std::unique_ptr<TZatratNakop> scratch;
  if (!scratch) scratch = std::make_unique<TZatratNakop>();
  TMemoryView s(bytes.data(), bytes.size());
  scratch->LoadFromStream(s);
  Release();
  stored_ = std::move(bytes);
}

void TZatratNakop::CopyFrom(const TZatratNakop& other) {
  if (&other == this) return;
  TMemoryStream m;
  other.SaveToStream(m);
  m.SetPosition(0);
  LoadFromStream(m);
}

bool TZatratNakop::WriteXmlRow(pugi::xml_node element, int part, int digits) const {
  const std::string mask = XmlMask(digits);
  auto put = [&](const char* name, double v) { SetAttr(element, name, FormatFloatPoint(mask, v)); };
  auto putBlock = [&](const TZatratNakopWorkItem& b, bool withRet) {
    put("ALLP", b[ALLP]);
    put("OZP", b[OZP]);
    put("TRUD", b[TRUD]);
    put("EMM", b[EMM] + b[LOGIS]);
    put("MT", b[MT]);
    put("LOGIS", b[LOGIS]);
    if (withRet) put("RET", b[RET]);
    put("ZPEMM", b[ZPEMM] + b[TransportDriversWages] + b[GridDriversWages]);
    put("TREMM", b[TREMM] + b[TransportDriversLabour] + b[GridDriversLabour]);
    put("OPRA", b[OPRA]);
    put("OPRZP", b[OPRZP]);
    put("OPRTR", b[OPRTR]);
    put("OPRFSS", b[OPRFSS]);
    put("OPTOTH", b[OPTOTH]);
    put("OPR5D", b[OPR5D]);
    put("All", b[ALLP] + b[OPRA]);
  };
  if (part >= 0 && part < kBlockCount) {
    const TZatratNakopWorkItem& b = Blocks[static_cast<std::size_t>(part)];
    putBlock(b, true);
    return std::fabs(b[ALLP]) > 0.0001 || std::fabs(b[OPRA]) > 0.0001;
  }
  switch (part) {
    case kPartTotals:
      putBlock(Totals, false);
      put("ALLNO", ALLNO);
      put("NNO", NNO);
      put("ALLNOV", ALLNOV);
      put("RET", Totals[RET]);
      put("ALLOB", EquipmentTotal[ALLOB]);
      put("NOB", EquipmentTotal[NOB]);
      put("ALLOBV", EquipmentTotal[ALLOBV]);
      return true;
    case kPartEquipment:
      put("ALLOB", EquipmentTotal[ALLOB]);
      put("NOB", EquipmentTotal[NOB]);
      put("ALLOBV", EquipmentTotal[ALLOBV]);
      return std::fabs(EquipmentTotal[ALLOB]) > 0.0001 || std::fabs(EquipmentTotal[NOB]) > 0.0001;
    case kPartKind8Equipment:
      put("ALLNO", ALLNO);
      put("NNO", NNO);
      put("ALLNOV", ALLNOV);
      return std::fabs(ALLNO) > 0.0001 || std::fabs(NNO) > 0.0001;
    default:
      return false;
  }
}

std::string TZatratNakop::GetSummaryText(int part, int digits) const {
  const TZatratNakopWorkItem* b = nullptr;
  if (part == kPartTotals) b = &Totals;
  if (part >= 0 && part < kBlockCount) b = &Blocks[static_cast<std::size_t>(part)];
  if (b == nullptr) return {};
  std::string mask = "#0";
  if (digits > 0) mask += "." + std::string(static_cast<std::size_t>(std::min(digits, 20)), '0');
  const TZatratNakopWorkItem& r = *b;
  const double values[15] = {r[ALLP],
                             r[OZP],
                             r[TRUD],
                             r[EMM] + r[LOGIS],
                             r[ZPEMM] + r[TransportDriversWages] + r[GridDriversWages],
                             r[TREMM] + r[TransportDriversLabour] + r[GridDriversLabour],
                             r[MT],
                             r[OPRA],
                             r[OPRZP],
                             r[OPRTR],
                             r[OPRFSS],
                             r[OPTOTH],
                             r[OPR5D],
                             r[RET],
                             r[ALLP] + r[OPRA]};
  std::string text;
  for (double v : values) text += FormatFloatLocale(mask, v) + "#";
  return text;
}

}  // namespace orven
