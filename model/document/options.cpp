#include "model/document/options.h"

#include "core/errors.h"
#include "core/number/number_format.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"

namespace orven {
namespace {

void PutInt(TStream& s, std::int32_t v) { s.WriteValue<std::int32_t>(v); }
void PutDouble(TStream& s, double v) { s.WriteValue<double>(v); }
void PutBool(TStream& s, bool v) { s.WriteValue<std::int32_t>(v ? 1 : 0); }
// Values are read with the stream's own type, so that a block read in place
// (TMemoryView) reads them inline.
template <typename S>
std::int32_t GetInt(S& s) {
  return s.template ReadValue<std::int32_t>();
}
template <typename S>
double GetDouble(S& s) {
  return s.template ReadValue<double>();
}
template <typename S>
bool GetBool(S& s) {
  return s.template ReadValue<std::int32_t>() == 1;
}

// A count of doubles that follows in the block; refused when the doubles
// cannot all be there, so a damaged count never runs on.
template <typename S>
std::int32_t CheckedDoubleCount(S& s) {
  const std::int32_t n = GetInt(s);
  if (n <= 0) return 0;
  if (n > s.Remaining() / static_cast<std::int64_t>(sizeof(double))) throw EReadError();
  return n;
}

// Reads n doubles, keeping the first `keep` of them.
template <typename S, std::size_t N>
void ReadCountedDoubles(S& s, std::array<double, N>& into) {
  const std::int32_t n = CheckedDoubleCount(s);
  for (std::int32_t i = 0; i < n; ++i) {
    const double v = GetDouble(s);
    if (static_cast<std::size_t>(i) < N) into[static_cast<std::size_t>(i)] = v;
  }
}

template <std::size_t N>
void WriteRow(TStream& s, const std::array<double, N>& row) {
  for (double v : row) PutDouble(s, v);
}
template <typename S, std::size_t N>
void ReadRow(S& s, std::array<double, N>& row) {
  for (double& v : row) v = GetDouble(s);
}

void Flush(TTaggedRunWriter& payload, TStream& dest, std::int16_t tag) {
  WriteTaggedBlock(payload, dest, tag);
}

void WriteKept(const TKeptBlock& kept, TStream& dest, std::int16_t tag) {
  if (!kept.Present) return;
  TMemoryStream payload(kept.Payload);
  WriteTaggedBlock(payload, dest, tag);
}

void Keep(TKeptBlock& kept, const TMemoryView& block) {
  kept.Present = true;
  kept.Payload = block.View();
}

}  // namespace

void TItemAdaRazdel::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  StrToStream(p, Name);
  StrToStream(p, Size);
  PutInt(p, Number);
  Flush(p, stream, 1);
  StrToStream(p, NameDudez);
  Flush(p, stream, 2);
  WriteTaggedEndMark(stream);
}

void TItemAdaRazdel::LoadFromStream(TStream& stream) {
  Clear();
  TMemoryStream b;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(stream, b);
    if (tag == kTaggedEndMark) break;
    if (tag == 1) {
      StrFromStream(b, Name);
      StrFromStream(b, Size);
      Number = GetInt(b);
    } else if (tag == 2) {
      StrFromStream(b, NameDudez);
    }
  }
}

void TOptions::LoadComments(std::string_view documentId, TCommentStore& store) {
  Comments.LoadFromStore(store, documentId);
}

void TOptions::SaveComments(std::string_view documentId, std::string_view projectId, TCommentStore& store) {
  Comments.SaveToStore(store, projectId, documentId);
}

void TOptions::Reset() {
  PriznakEkologii = 0;
  TipSmetu = 0;
  Comments.Clear();
  FCalculateDoc = 0;
  UniqMash.clear();
  CoeffReplaceText.clear();
  GlobalVariables = {};
  PriceLevel = 0;
  FStatus = 0;
  Priznak = 0;
  UIDSRC.clear();
  SpareText1.clear();
  DefectNames = {};
  Complecs = 0;
  OwnComplecs = false;
  RiskShares = false;
  RiskShareWorks = 0;
  RiskShareEquipment = 0;
  Step = 0;
  SpareText2.clear();
  Obosnov.clear();
  IzmEdSize.clear();
  IzmEdVol = 0;
  VarName.clear();
  GLAVA = 2;
  ObjectName.clear();
  Act2Name.clear();
  Signers = {};
  IspolCode = 1;
  ColumnTotals.fill(0);
  MiningFaceTotals.fill(0);
  for (auto& row : KindValues) row.fill(0);
  for (auto& row : InputP) row.fill(0);
  for (auto& k : InputK) k = _RecordKUserInput2{};
  Number.clear();
  SavedNumber.clear();
  ArhivNumber.clear();
  Calculated = true;
  CalcMethod = -1;
  ShowAttrib.Clear();
  TempBuildingsTable.Clear();
  WinterTable.Clear();
  SummerTable.Clear();
  RiskTable.Clear();
  PreviousPeriod.Clear();
  WorkSections.clear();
  PrintParamsXml.clear();
  PrintFormsChoice.clear();
}

void TOptions::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);

  PutInt(p, FormatVersion);
  PutInt(p, FCalculateDoc);
  PutInt(p, FStatus);
  PutInt(p, Priznak);
  PutInt(p, IspolCode);
  PutInt(p, Complecs);
  PutInt(p, Step);
  PutInt(p, GLAVA);
  PutInt(p, PriceLevel);
  PutInt(p, CalcMethod);
  PutDouble(p, IzmEdVol);
  for (const std::string* text : {&SpareText1, &Number, &ArhivNumber, &SpareText2, &Obosnov, &IzmEdSize,
                                  &VarName, &ObjectName, &Act2Name, &UniqMash, &UIDSRC}) {
    StrToStream(p, *text);
  }
  PutBool(p, Calculated);
  Flush(p, stream, 1);

  WriteKept(Signers, stream, 2);

  PutInt(p, kSummaryColumnCount);
  WriteRow(p, ColumnTotals);
  for (int row = 0; row <= 7; ++row) {
    WriteRow(p, InputP[row]);
    PutDouble(p, InputK[row].Value);
    StrToStream(p, InputK[row].Text);
  }
  Flush(p, stream, 3);

  WriteKept(DefectNames, stream, 4);
  ShowAttrib.SaveToStream(p);
  Flush(p, stream, 5);
  Comments.SaveToStream(p);
  Flush(p, stream, 6);
  WriteKept(GlobalVariables, stream, 7);

  for (int row = 0; row <= 7; ++row) WriteRow(p, VolumeShares[row]);
  Flush(p, stream, 8);

  TempBuildingsTable.SaveToStream(p);
  WinterTable.SaveToStream(p);
  SummerTable.SaveToStream(p);
  RiskTable.SaveToStream(p);
  Flush(p, stream, 9);

  PutInt(p, PriznakEkologii);
  PutInt(p, static_cast<std::int32_t>(MiningFaceTotals.size()));
  WriteRow(p, MiningFaceTotals);
  for (int row = 8; row <= 10; ++row) {
    WriteRow(p, InputP[row]);
    PutDouble(p, InputK[row].Value);
    StrToStream(p, InputK[row].Text);
  }
  for (const auto& row : KindValues) WriteRow(p, row);
  Flush(p, stream, 10);

  PreviousPeriod.SaveToStream(p);
  Flush(p, stream, 11);
  PutInt(p, static_cast<std::int32_t>(WorkSections.size()));
  for (const auto& section : WorkSections) section.SaveToStream(p);
  Flush(p, stream, 12);

  StrToStream(p, SavedNumber);
  Flush(p, stream, 13);
  PutBool(p, OwnComplecs);
  Flush(p, stream, 14);
  StrToStream(p, PrintParamsXml);
  Flush(p, stream, 15);
  PutBool(p, RiskShares);
  PutDouble(p, RiskShareWorks);
  PutDouble(p, RiskShareEquipment);
  Flush(p, stream, 16);
  StrToStream(p, CoeffReplaceText);
  Flush(p, stream, 17);
  for (const auto& row : SpareTable) WriteRow(p, row);
  Flush(p, stream, 18);
  StrToStream(p, PrintFormsChoice);
  Flush(p, stream, 19);

  WriteTaggedEndMark(stream);
}

void TOptions::LoadFromStream(TStream& stream) {
  Reset();
  // Each block is read where it lies when the stream is in memory (a
  // document's OPTIONS blob): no copy of it.
  TTaggedRunReader reader(stream);
  TMemoryView b;
  for (;;) {
    const std::int16_t tag = reader.Next(b);
    if (tag == kTaggedEndMark) break;
    switch (tag) {
      case 1: {
        GetInt(b);  // format version, always read as 1
        FCalculateDoc = GetInt(b);
        FStatus = GetInt(b);
        Priznak = GetInt(b);
        IspolCode = GetInt(b);
        Complecs = GetInt(b);
        Step = GetInt(b);
        GLAVA = GetInt(b);
        PriceLevel = GetInt(b);
        CalcMethod = GetInt(b);
        IzmEdVol = GetDouble(b);
        for (std::string* text : {&SpareText1, &Number, &ArhivNumber, &SpareText2, &Obosnov, &IzmEdSize,
                                  &VarName, &ObjectName, &Act2Name, &UniqMash, &UIDSRC}) {
          StrFromStream(b, *text);
        }
        Calculated = GetBool(b);
        break;
      }
      case 2:
        Keep(Signers, b);
        break;
      case 3:
        ReadCountedDoubles(b, ColumnTotals);
        for (int row = 0; row <= 7; ++row) {
          ReadRow(b, InputP[row]);
          InputK[row].Value = GetDouble(b);
          StrFromStream(b, InputK[row].Text);
        }
        // Older streams carry no row 8: mining works as a whole stand for it.
        InputP[8] = InputP[4];
        InputK[8] = InputK[4];
        break;
      case 4:
        Keep(DefectNames, b);
        break;
      case 5:
        ShowAttrib.LoadFromStream(b);
        break;
      case 6:
        Comments.LoadFromStream(b);
        break;
      case 7:
        Keep(GlobalVariables, b);
        break;
      case 8:
        for (int row = 0; row <= 7; ++row) ReadRow(b, VolumeShares[row]);
        VolumeShares[8] = VolumeShares[4];
        break;
      case 9:
        TempBuildingsTable.LoadFromStream(b);
        WinterTable.LoadFromStream(b);
        SummerTable.LoadFromStream(b);
        RiskTable.LoadFromStream(b);
        break;
      case 10:
        PriznakEkologii = GetInt(b);
        ReadCountedDoubles(b, MiningFaceTotals);
        for (int row = 8; row <= 10; ++row) {
          ReadRow(b, InputP[row]);
          InputK[row].Value = GetDouble(b);
          StrFromStream(b, InputK[row].Text);
        }
        for (auto& row : KindValues) ReadRow(b, row);
        break;
      case 11:
        PreviousPeriod.LoadFromStream(b);
        break;
      case 12: {
        const std::int32_t n = GetInt(b);
        // Every section takes at least its end mark.
        if (n < 0 || n > kMaxWorkSections || n > b.Remaining() / 2) throw EReadError();
        for (std::int32_t i = 0; i < n; ++i) WorkSections.emplace_back().LoadFromStream(b);
        break;
      }
      case 13:
        StrFromStream(b, SavedNumber);
        break;
      case 14:
        OwnComplecs = GetBool(b);
        break;
      case 15:
        StrFromStream(b, PrintParamsXml);
        break;
      case 16:
        RiskShares = GetBool(b);
        RiskShareWorks = GetDouble(b);
        RiskShareEquipment = GetDouble(b);
        break;
      case 17:
        StrFromStream(b, CoeffReplaceText);
        break;
      case 18:
        for (auto& row : SpareTable) ReadRow(b, row);
        break;
      case 19:
        StrFromStream(b, PrintFormsChoice);
        break;
      default:
        break;
    }
  }
}

bool TOptions::SyncIndividualTables(const TOptions& other) {
  bool changed = false;
  // Taking the reference's contents also takes its mark, which step 2 then
  // sets right; so only the net change of contents or mark counts, or a
  // table equal to a marked reference would report a change on every sync.
  const auto sync = [&changed](TIndividual& own, const TIndividual& ref) {
    const bool ownMark = own.FChekIndividual;
    if (!own.FChekIndividual) {
      if (!own.IsEqual(ref)) changed = true;
      own.Assign(ref);
    }
    const bool equal = own.IsEqual(ref);
    if (own.FChekIndividual != !equal) own.FChekIndividual = !own.FChekIndividual;
    if (own.FChekIndividual != ownMark) changed = true;
  };
  sync(TempBuildingsTable, other.TempBuildingsTable);
  sync(WinterTable, other.WinterTable);
  sync(SummerTable, other.SummerTable);
  sync(RiskTable, other.RiskTable);
  return changed;
}

}  // namespace orven

namespace orven {
namespace {

const char* const kInfoRateLabels[kInfoRateCount] = {
    "Показатель для расчёта стоимости временных зданий и сооружений",
    "Показатель для расчёта зимних удорожаний",
    "Показатель для расчёта летних удорожаний",
    "Показатель для расчёта административных расходов",
    "Показатель для расчёта прибыли",
    "Показатель для расчёта рисков",
};

std::string InfoRow(std::string_view label, std::string_view value) {
  std::string row = "<tr><td width=\"30%\" align=\"left\" valign=\"middle\">";
  row += label;
  row += "</td><td width=\"70%\" align=\"left\" valign=\"middle\">";
  row += value;
  row += "</td></tr>";
  return row;
}

std::string InfoLink(std::string_view colour, std::string_view code, std::string_view caption) {
  return "<a STYLE=\"font: 10pt; color: " + std::string(colour) + "; text-align: left;\" href=\"" +
         std::string(code) + "\">" + std::string(caption) + "</a>";
}

bool IsProjectLevelKind(int kind) { return kind >= 1 && kind <= 3; }

}  // namespace

std::string TOptions::GetInfoHtml(const TDocumentInfoContext& c) const {
  if (c.Deleted) {
    return "<p><FONT STYLE=\"font: 10pt ;  color: #0000FF; text-align: left;\">" +
           T("Документ удалён из проекта") + "</font></p>";
  }
  const bool ua = c.DocumentUkrainian;
  std::string rows;
  rows += InfoRow(T("№ документа"), c.Title);
  rows += InfoRow(T("Наименование"), c.Name);
  if (c.ShowChapter) rows += InfoRow(T("Глава ССР"), c.ChapterText);
  if (Complecs > 0) rows += InfoRow(T("Номер пускового комплекса"), std::to_string(Complecs));
  if (!ArhivNumber.empty()) rows += InfoRow(T("Архивный номер"), ArhivNumber);
  if (!IzmEdSize.empty()) {
    const char* label = nullptr;
    if (c.Kind == 8 || c.Kind == 9) label = "Расчётный измеритель единичной стоимости";
    if (c.Kind >= 10 && c.Kind <= 14) label = "Показатель единичной стоимости";
    if (label != nullptr)
      rows += InfoRow(T(label), FormatFloatLocale("#,##0.###", IzmEdVol) + " " + IzmEdSize);
  }
  if (RiskShares) {
    rows += InfoRow(T("Отнести на риски"), T("Строительные работы") + " - " +
                                               FormatFloatLocale("#,##0.##", RiskShareWorks) + "%" +
                                               "&nbsp;&nbsp;&nbsp;" + T("Оборудование") + " - " +
                                               FormatFloatLocale("#,##0.##", RiskShareEquipment) + "%");
  }
  if (!Obosnov.empty()) rows += InfoRow(T("Основание : (чертежи №№)"), Obosnov);
  if (IsProjectLevelKind(c.Kind))
    rows += InfoRow(T("Показатели для расчёта заработной платы"), c.WageIndicators);

  const std::string notSet = ua ? "не визначено" : "не определён";
  const std::string setCaption = ua ? "&lt;Встановити&gt;" : "&lt;Установить&gt;";
  for (int i = 0; i < kInfoRateCount; ++i) {
    if ((i == kInfoRateAdmin || i == kInfoRatePrib) && c.PricingMethod == 2) continue;
    const int mode = c.RateModes[static_cast<std::size_t>(i)];
    const std::string label = T(kInfoRateLabels[i]);
    const bool bySwitch =
        (i == kInfoRateZima && c.WinterBySwitch) || (i == kInfoRateLeto && c.SummerBySwitch);
    if (bySwitch) {
      if (mode != 2) continue;
      const auto f = [](double v) { return FormatFloatLocale("#,##0.0####", v); };
      std::string value = i == kInfoRateZima ? " (K76=" + f(c.K76) + "; K77=" + f(c.K77) + ")"
                                             : " (K53=" + f(c.K53) + "; K54=" + f(c.K54) + "%)";
      if (c.Editable && IsProjectLevelKind(c.Kind)) {
        const std::string code = i == kInfoRateZima ? "V3" : "V4";
        value += "&nbsp;&nbsp;" +
                 InfoLink("#0000FF", code, ua ? "&lt;Редагувати&gt;" : "&lt;Редактировать&gt;") +
                 "&nbsp;&nbsp;" +
                 InfoLink("#FF0000", code + "1",
                          "&lt;" + (ua ? std::string("Відмінити") : T("Отменить")) + "&gt;");
      }
      rows += InfoRow(label, value);
      continue;
    }
    if (mode == 2) {
      rows += InfoRow(label, c.RateLines[static_cast<std::size_t>(i)]);
    } else if (IsProjectLevelKind(c.Kind)) {
      std::string value = notSet;
      if (c.Editable) value += "&nbsp;&nbsp;" + InfoLink("#FF0000", "V" + std::to_string(i + 2), setCaption);
      rows += InfoRow(label, value);
    }
  }

  return "<p><table border=\"1\" width=\"99%\" cellspacing=\"0\" cellpadding=\"6pt\" style=\"border-collapse "
         ": "
         "collapse\"><caption align=top><FONT STYLE=\"font: 10pt ;  color: #0000FF; text-align: left;\">" +
         T("Информация о документе") + "</font></caption>" + rows + "</table></p>";
}

}  // namespace orven
