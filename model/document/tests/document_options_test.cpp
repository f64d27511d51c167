// The options of a document: defaults, the stored run (block layout, the
// row-8 rules, the 1-only switches, the blocks kept for records read
// elsewhere, comments and work sections), damaged runs, the sync of the
// individual tables and the information table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/number/number_format.h"
#include "core/stream/tagged.h"
#include "model/document/options.h"
#include "model/services/shell_services.h"

namespace orven {
namespace {

std::string Bytes(const TOptions& o) {
  TMemoryStream s;
  o.SaveToStream(s);
  return s.ToString();
}

TOptions Read(const std::string& bytes) {
  TMemoryStream s(bytes);
  TOptions o;
  o.LoadFromStream(s);
  return o;
}

// Splits a run into (tag, payload) pairs.
std::vector<std::pair<int, std::string>> Blocks(const std::string& run) {
  TMemoryStream s(run);
  TMemoryStream b;
  std::vector<std::pair<int, std::string>> out;
  for (;;) {
    const auto tag = ReadTaggedBlock(s, b);
    if (tag == kTaggedEndMark) break;
    out.emplace_back(tag, b.ToString());
  }
  EXPECT_EQ(s.Remaining(), 0);
  return out;
}

std::string JoinRun(const std::vector<std::pair<int, std::string>>& blocks) {
  TMemoryStream s;
  for (const auto& [tag, payload] : blocks) {
    TMemoryStream p(payload);
    WriteTaggedBlock(p, s, static_cast<std::int16_t>(tag));
  }
  WriteTaggedEndMark(s);
  return s.ToString();
}

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Str(const std::string& cp1251) {
  const auto n = static_cast<std::uint16_t>(cp1251.size());
  return std::string(reinterpret_cast<const char*>(&n), 2) + cp1251;
}

TEST(DocumentOptionsStream, NewObjectWritesTheFieldBlocksInOrder) {
  TOptions o;
  std::vector<int> tags;
  for (const auto& [tag, payload] : Blocks(Bytes(o))) tags.push_back(tag);
  EXPECT_EQ(tags, (std::vector<int>{1, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(DocumentOptionsDefaults, NewObject) {
  const TOptions o;
  EXPECT_EQ(o.GLAVA, 2);
  EXPECT_EQ(o.IspolCode, 1);
  EXPECT_TRUE(o.Calculated);
  EXPECT_EQ(o.CalcMethod, -1);
  EXPECT_EQ(o.FormatVersion, 1);
  for (const auto& k : o.InputK) {
    EXPECT_EQ(k.Value, 1.0);
    EXPECT_EQ(k.Text, "");
  }
  EXPECT_TRUE(o.Comments.Empty());
  EXPECT_TRUE(o.WorkSections.empty());
  EXPECT_TRUE(o.OptionAlwaysOn());
}

TEST(DocumentOptionsDefaults, ResetKeepsTheShareTablesAndRestoresTheRest) {
  TOptions o;
  o.VolumeShares[9][0] = 9;
  o.SpareTable[2][1] = 2;
  o.GLAVA = 5;
  o.Comments.Add("u", "c", "*", "t", 1, 0, 3);
  o.WorkSections.push_back({"n", "m", 1, "e"});
  o.InputK[10] = {3.0, "x"};
  o.Reset();
  EXPECT_EQ(o.VolumeShares[9][0], 9);
  EXPECT_EQ(o.SpareTable[2][1], 2);
  EXPECT_EQ(o.GLAVA, 2);
  EXPECT_TRUE(o.Comments.Empty());
  EXPECT_TRUE(o.WorkSections.empty());
  EXPECT_EQ(o.InputK[10].Value, 1.0);
}

TEST(DocumentOptionsStream, EmptyCommentsAndWorkSectionsLayout) {
  const auto blocks = Blocks(Bytes(TOptions{}));
  std::string b6, b12;
  for (const auto& [tag, payload] : blocks) {
    if (tag == 6) b6 = payload;
    if (tag == 12) b12 = payload;
  }
  // Block 1 of the comment run holds the count 0; then the end mark.
  EXPECT_EQ(b6, std::string("\x01\x00\x04\x00\x00\x00", 6) + I32(0) + "\xFF\xFF");
  EXPECT_EQ(b12, I32(0));
}

TEST(DocumentOptionsStream, WorkSectionLayout) {
  const TItemAdaRazdel item{"Кровля", "м2", 7, "ЛС 2-1"};
  TMemoryStream s;
  item.SaveToStream(s);
  const std::string b1 = Str("\xCA\xF0\xEE\xE2\xEB\xFF") + Str("\xEC\x32") + I32(7);
  const std::string b2 = Str("\xCB\xD1 2-1");
  const std::string expected = std::string("\x01\x00", 2) + I32(static_cast<std::int32_t>(b1.size())) + b1 +
                               std::string("\x02\x00", 2) + I32(static_cast<std::int32_t>(b2.size())) + b2 +
                               "\xFF\xFF";
  EXPECT_EQ(s.ToString(), expected);

  // Unknown blocks are passed over and a reader starts from a cleared item.
  TMemoryStream in(std::string("\x09\x00\x01\x00\x00\x00Z", 7) + expected.substr(0, 2 + 4 + b1.size()) +
                   "\xFF\xFF");
  TItemAdaRazdel back{"old", "old", 1, "old"};
  back.LoadFromStream(in);
  EXPECT_EQ(back, (TItemAdaRazdel{"Кровля", "м2", 7, ""}));
}

TEST(DocumentOptionsStream, CommentsAndWorkSectionsRoundTrip) {
  TOptions o;
  o.Comments.Add(" Иванов ", "C1", "*", "Проверить объём", 45000.5, 1000, -1);
  o.Comments.Add("Петров", "C2", "G7", "ok", 45001.25, 0, 12);
  o.WorkSections.push_back({"Земляные работы", "м3", 1, "ЛС 1"});
  o.WorkSections.push_back({"Фундаменты", "", 2, ""});
  const std::string first = Bytes(o);
  const TOptions back = Read(first);
  EXPECT_EQ(back.Comments, o.Comments);
  EXPECT_EQ(back.Comments.Items[0].IdUser, "Иванов");
  EXPECT_EQ(back.WorkSections, o.WorkSections);
  EXPECT_EQ(Bytes(back), first);
}

TEST(DocumentOptionsStream, BlockOneLayout) {
  TOptions o;
  o.FCalculateDoc = 1;
  o.FStatus = 2;
  o.Priznak = 3;
  o.IspolCode = 4;
  o.Complecs = 5;
  o.Step = 6;
  o.GLAVA = 7;
  o.PriceLevel = 1;
  o.CalcMethod = 2;
  o.IzmEdVol = 12.5;
  o.SpareText1 = "s1";
  o.Number = "2-1";
  o.ArhivNumber = "A";
  o.SpareText2 = "s2";
  o.Obosnov = "Черт.";
  o.IzmEdSize = "м2";
  o.VarName = "V";
  o.ObjectName = "Об";
  o.Act2Name = "a2";
  o.UniqMash = "u";
  o.UIDSRC = "src";
  o.Calculated = false;
  const auto blocks = Blocks(Bytes(o));
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks[0].first, 1);
  const std::string expected = I32(1) + I32(1) + I32(2) + I32(3) + I32(4) + I32(5) + I32(6) + I32(7) +
                               I32(1) + I32(2) + F64(12.5) + Str("s1") + Str("2-1") + Str("A") + Str("s2") +
                               Str("\xD7\xE5\xF0\xF2.") + Str("\xEC\x32") + Str("V") + Str("\xCE\xE1") +
                               Str("a2") + Str("u") + Str("src") + I32(0);
  EXPECT_EQ(blocks[0].second, expected);
}

TEST(DocumentOptionsStream, RoundTripKeepsEveryStoredField) {
  TOptions o;
  o.Number = "7";
  o.SavedNumber = "6";
  o.OwnComplecs = true;
  o.RiskShares = true;
  o.RiskShareWorks = 1.5;
  o.RiskShareEquipment = 2.5;
  o.PrintParamsXml = "<x/>";
  o.CoeffReplaceText = "К16=1,2=1,32;";
  o.PrintFormsChoice = "pf";
  o.PriznakEkologii = 4;
  for (int r = 0; r < kCostLineCount; ++r) {
    for (int c = 0; c < 13; ++c) o.InputP[r][c] = r * 100 + c;
    o.InputK[r] = {1.0 + r, "k" + std::to_string(r)};
    for (int c = 0; c < 12; ++c) o.KindValues[r][c] = r + c / 100.0;
    for (int c = 0; c < 6; ++c) o.SpareTable[r][c] = -r - c;
  }
  for (int r = 0; r <= 7; ++r) o.VolumeShares[r][0] = 10 + r;
  o.VolumeShares[8] = o.VolumeShares[4];
  for (int i = 0; i < kSummaryColumnCount; ++i) o.ColumnTotals[i] = i * 0.5;
  o.MiningFaceTotals = {1, 2, 3};
  o.WinterTable.Pokazatel = 3.25;
  o.WinterTable.FChekIndividual = true;
  o.RiskTable.FNameUA = "Ризики";
  o.ShowAttrib.FTextColor = 0xFF;
  o.ShowAttrib.SostavRabot = "Состав";
  o.PreviousPeriod.Entered[2][3] = 7.5;
  o.PreviousPeriod.UserPeriod = "01.2024";

  const std::string first = Bytes(o);
  const TOptions back = Read(first);
  EXPECT_EQ(Bytes(back), first);
  EXPECT_EQ(back.InputP, o.InputP);
  EXPECT_EQ(back.KindValues, o.KindValues);
  EXPECT_EQ(back.SpareTable, o.SpareTable);
  EXPECT_EQ(back.InputK[9].Text, "k9");
  EXPECT_EQ(back.CoeffReplaceText, "К16=1,2=1,32;");
  EXPECT_TRUE(back.OwnComplecs);
  EXPECT_TRUE(back.WinterTable.FChekIndividual);
  EXPECT_EQ(back.RiskTable.FNameUA, "Ризики");
  EXPECT_EQ(back.ShowAttrib.SostavRabot, "Состав");
  EXPECT_EQ(back.PreviousPeriod.Entered[2][3], 7.5);
  EXPECT_EQ(back.PreviousPeriod.UserPeriod, "01.2024");
}

TEST(DocumentOptionsStream, RowEightComesFromRowFourWithoutBlockTen) {
  TOptions o;
  o.InputP[4][0] = 44;
  o.InputK[4] = {4.4, "четыре"};
  o.InputP[8][0] = 88;
  o.InputK[8] = {8.8, "восемь"};
  o.VolumeShares[4][0] = 40;
  auto blocks = Blocks(Bytes(o));
  std::erase_if(blocks, [](const auto& b) { return b.first == 10; });

  TOptions into;
  into.VolumeShares[9][0] = 99;  // rows 9 and 10 are not stored: they stay
  TMemoryStream s(JoinRun(blocks));
  into.LoadFromStream(s);
  EXPECT_EQ(into.InputP[8][0], 44);
  EXPECT_EQ(into.InputK[8].Text, "четыре");
  EXPECT_EQ(into.VolumeShares[8][0], 40);
  EXPECT_EQ(into.VolumeShares[9][0], 99);

  const TOptions full = Read(Bytes(o));
  EXPECT_EQ(full.InputP[8][0], 88);
  EXPECT_EQ(full.InputK[8].Value, 8.8);
}

TEST(DocumentOptionsStream, SwitchesAreOnOnlyForOne) {
  auto blocks = Blocks(Bytes(TOptions{}));
  for (auto& [tag, payload] : blocks) {
    if (tag == 1) payload.replace(payload.size() - 4, 4, I32(2));  // Calculated
    if (tag == 14) payload = I32(2);
    if (tag == 16) payload.replace(0, 4, I32(-1));
  }
  const TOptions o = Read(JoinRun(blocks));
  EXPECT_FALSE(o.Calculated);
  EXPECT_FALSE(o.OwnComplecs);
  EXPECT_FALSE(o.RiskShares);
}

TEST(DocumentOptionsStream, OtherFormatVersionsReadTheSame) {
  TOptions o;
  o.Number = "N";
  auto blocks = Blocks(Bytes(o));
  blocks[0].second.replace(0, 4, I32(7));
  const TOptions back = Read(JoinRun(blocks));
  EXPECT_EQ(back.Number, "N");
  EXPECT_EQ(back.FormatVersion, 1);
}

TEST(DocumentOptionsStream, KeptBlocksAndUnknownTagsAreHandled) {
  auto blocks = Blocks(Bytes(TOptions{}));
  blocks.insert(blocks.begin() + 1, {2, "\x01\x02\x03"});
  blocks.insert(blocks.begin() + 2, {77, "unknown"});
  blocks.push_back({4, "defects"});
  blocks.push_back({7, "vars"});
  const TOptions o = Read(JoinRun(blocks));
  EXPECT_TRUE(o.Signers.Present);
  EXPECT_EQ(o.Signers.Payload, "\x01\x02\x03");
  EXPECT_EQ(o.DefectNames.Payload, "defects");
  EXPECT_EQ(o.GlobalVariables.Payload, "vars");
  std::vector<int> tags;
  for (const auto& [tag, payload] : Blocks(Bytes(o))) tags.push_back(tag);
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(Bytes(Read(Bytes(o))), Bytes(o));
}

// Counts of nested records that the block cannot hold, or negative ones, are
// damage: the reader stops with a read error instead of sizing a list by them.
TEST(DocumentOptionsStream, DamagedNestedCountsAreReadErrors) {
  struct Case {
    const char* what;
    int tag;
    std::string payload;
  };
  const std::string emptyItem = "\xFF\xFF";
  const std::vector<Case> cases = {
      {"work sections beyond the block", 12, I32(2) + emptyItem},
      {"negative work sections", 12, I32(-1)},
      {"huge work sections", 12, I32(0x7FFFFFFF)},
      {"comments beyond the block", 6,
       std::string("\x01\x00\x08\x00\x00\x00", 6) + I32(3) + I32(0) + "\xFF\xFF"},
      {"negative comments", 6, std::string("\x01\x00\x04\x00\x00\x00", 6) + I32(-5) + "\xFF\xFF"},
      {"work section without end mark", 12, I32(1) + std::string("\x01\x00\x00\x00\x00\x00", 6)},
      {"comment run cut short", 6, std::string("\x01\x00\x04\x00\x00\x00", 6) + I32(0)},
  };
  for (const auto& c : cases) {
    auto blocks = Blocks(Bytes(TOptions{}));
    for (auto& [tag, payload] : blocks) {
      if (tag == c.tag) payload = c.payload;
    }
    TMemoryStream s(JoinRun(blocks));
    TOptions o;
    EXPECT_THROW(o.LoadFromStream(s), EReadError) << c.what;
  }
}

TEST(DocumentOptionsStream, ColumnCountBeyondTheBlockIsAnError) {
  auto blocks = Blocks(Bytes(TOptions{}));
  blocks[1].second.replace(0, 4, I32(0x7FFFFFFF));
  TMemoryStream s(JoinRun(blocks));
  TOptions o;
  EXPECT_THROW(o.LoadFromStream(s), EReadError);
}

TEST(DocumentOptionsStream, ExtraColumnsAreReadPast) {
  auto blocks = Blocks(Bytes(TOptions{}));
  std::string& b3 = blocks[1].second;
  std::string columns;
  for (int i = 0; i < 28; ++i) columns += F64(i);
  b3 = I32(28) + columns + b3.substr(4 + 26 * 8);
  const TOptions o = Read(JoinRun(blocks));
  EXPECT_EQ(o.ColumnTotals[25], 25.0);
  EXPECT_EQ(o.InputK[0].Value, 1.0);
}

TEST(DocumentOptionsStream, TruncatedRunIsAReadError) {
  const std::string bytes = Bytes(TOptions{});
  for (std::size_t n = 0; n < bytes.size(); n += 7) {
    TMemoryStream s(bytes.substr(0, n));
    TOptions o;
    EXPECT_THROW(o.LoadFromStream(s), EReadError) << n;
  }
}

// A table marked as the document's own keeps its contents; one not marked
// takes the reference's; afterwards the mark says whether it differs.
TEST(DocumentOptionsSync, IndividualTables) {
  struct Case {
    const char* what;
    bool ownMark;
    bool refMark;
    double own;
    double ref;
    bool changed;
    bool markAfter;
    double valueAfter;
  };
  const Case cases[] = {
      {"not own, equal", false, false, 5, 5, false, false, 5},
      {"not own, equal to a marked reference", false, true, 5, 5, false, false, 5},
      {"not own, differs: takes the reference", false, false, 5, 7, true, false, 7},
      {"not own, differs from a marked reference", false, true, 5, 7, true, false, 7},
      {"own, equal: loses the mark", true, false, 5, 5, true, false, 5},
      {"own, differs: kept", true, true, 5, 7, false, true, 5},
  };
  for (const auto& c : cases) {
    TOptions own, ref;
    own.SummerTable.FChekIndividual = c.ownMark;
    own.SummerTable.Pokazatel = c.own;
    ref.SummerTable.Pokazatel = c.ref;
    ref.SummerTable.FChekIndividual = c.refMark;
    EXPECT_EQ(own.SyncIndividualTables(ref), c.changed) << c.what;
    EXPECT_EQ(own.SummerTable.FChekIndividual, c.markAfter) << c.what;
    EXPECT_EQ(own.SummerTable.Pokazatel, c.valueAfter) << c.what;
    EXPECT_FALSE(own.WinterTable.FChekIndividual) << c.what;
  }
}

// Translation of interface texts, visible in the output.
class MarkingShell : public TShellServices {
 public:
  std::string TranslateUiText(std::string_view text) const override { return "[" + std::string(text) + "]"; }
};

class DocumentInfoHtml : public ::testing::Test {
 protected:
  static std::string Row(const std::string& label, const std::string& value) {
    return "<tr><td width=\"30%\" align=\"left\" valign=\"middle\">" + label +
           "</td><td width=\"70%\" align=\"left\" valign=\"middle\">" + value + "</td></tr>";
  }
  static std::string Table(const std::string& rows) {
    return "<p><table border=\"1\" width=\"99%\" cellspacing=\"0\" cellpadding=\"6pt\" "
           "style=\"border-collapse : "
           "collapse\"><caption align=top><FONT STYLE=\"font: 10pt ;  color: #0000FF; text-align: left;\">"
           "[Информация о документе]</font></caption>" +
           rows + "</table></p>";
  }
  // A local estimate with every rate off: only the title and name rows.
  static TDocumentInfoContext Local() {
    TDocumentInfoContext c;
    c.Kind = 10;
    c.Title = "2-1";
    c.Name = "Кровля";
    return c;
  }
  static std::string Head(const TDocumentInfoContext& c) {
    return Row("[№ документа]", c.Title) + Row("[Наименование]", c.Name);
  }

  MarkingShell shell_;
  TShellServicesScope shellScope_{shell_};
};

TEST_F(DocumentInfoHtml, DeletedDocumentGivesOnlyTheNotice) {
  TOptions o;
  o.ArhivNumber = "A1";
  auto c = Local();
  c.Deleted = true;
  EXPECT_EQ(o.GetInfoHtml(c),
            "<p><FONT STYLE=\"font: 10pt ;  color: #0000FF; text-align: left;\">[Документ удалён из "
            "проекта]</font></p>");
}

TEST_F(DocumentInfoHtml, EmptyDocumentStillHasItsFirstTwoRows) {
  TDocumentInfoContext c;
  c.Kind = 10;
  EXPECT_EQ(TOptions{}.GetInfoHtml(c), Table(Row("[№ документа]", "") + Row("[Наименование]", "")));
}

TEST_F(DocumentInfoHtml, OptionRowsInOrder) {
  TOptions o;
  o.Complecs = 3;
  o.ArhivNumber = "A-17";
  o.IzmEdSize = "м2";
  o.IzmEdVol = 1234.5;
  o.RiskShares = true;
  o.RiskShareWorks = 2.5;
  o.RiskShareEquipment = 1;
  o.Obosnov = "АР-1";
  auto c = Local();
  c.ShowChapter = true;
  c.ChapterText = "Глава 2";
  const std::string rows =
      Head(c) + Row("[Глава ССР]", "Глава 2") + Row("[Номер пускового комплекса]", "3") +
      Row("[Архивный номер]", "A-17") +
      Row("[Показатель единичной стоимости]", FormatFloatLocale("#,##0.###", 1234.5) + " м2") +
      Row("[Отнести на риски]", "[Строительные работы] - " + FormatFloatLocale("#,##0.##", 2.5) +
                                    "%&nbsp;&nbsp;&nbsp;[Оборудование] - 1%") +
      Row("[Основание : (чертежи №№)]", "АР-1");
  EXPECT_EQ(o.GetInfoHtml(c), Table(rows));
}

TEST_F(DocumentInfoHtml, UnitCostLabelByKind) {
  TOptions o;
  o.IzmEdSize = "м";
  o.IzmEdVol = 2;
  const struct {
    int kind;
    const char* label;
  } cases[] = {{8, "Расчётный измеритель единичной стоимости"},
               {9, "Расчётный измеритель единичной стоимости"},
               {10, "Показатель единичной стоимости"},
               {14, "Показатель единичной стоимости"},
               {7, nullptr},
               {15, nullptr}};
  for (const auto& k : cases) {
    auto c = Local();
    c.Kind = k.kind;
    const std::string extra = k.label ? Row("[" + std::string(k.label) + "]", "2 м") : "";
    EXPECT_EQ(o.GetInfoHtml(c), Table(Head(c) + extra)) << k.kind;
  }
}

TEST_F(DocumentInfoHtml, RatesNotSetOnProjectLevelDocuments) {
  auto c = Local();
  c.Kind = 1;
  c.Editable = true;
  c.WageIndicators = "ЗП";
  c.RateModes = {2, 0, 1, 0, 0, 0};
  c.RateLines[0] = "line-vrem";
  const auto link = [](const char* code, const char* caption) {
    return std::string("&nbsp;&nbsp;<a STYLE=\"font: 10pt; color: #FF0000; text-align: left;\" href=\"") +
           code + "\">" + caption + "</a>";
  };
  std::string rows = Head(c) + Row("[Показатели для расчёта заработной платы]", "ЗП") +
                     Row("[Показатель для расчёта стоимости временных зданий и сооружений]", "line-vrem");
  const char* labels[] = {"зимних удорожаний", "летних удорожаний", "административных расходов", "прибыли",
                          "рисков"};
  const char* codes[] = {"V3", "V4", "V5", "V6", "V7"};
  for (int i = 0; i < 5; ++i) {
    rows += Row("[Показатель для расчёта " + std::string(labels[i]) + "]",
                "не определён" + link(codes[i], "&lt;Установить&gt;"));
  }
  EXPECT_EQ(TOptions{}.GetInfoHtml(c), Table(rows));

  // Ukrainian document texts, not editable, pricing method 2 (no АДМИН, ПРИБ).
  c.DocumentUkrainian = true;
  c.Editable = false;
  c.PricingMethod = 2;
  rows = Head(c) + Row("[Показатели для расчёта заработной платы]", "ЗП") +
         Row("[Показатель для расчёта стоимости временных зданий и сооружений]", "line-vrem") +
         Row("[Показатель для расчёта зимних удорожаний]", "не визначено") +
         Row("[Показатель для расчёта летних удорожаний]", "не визначено") +
         Row("[Показатель для расчёта рисков]", "не визначено");
  EXPECT_EQ(TOptions{}.GetInfoHtml(c), Table(rows));

  // A local estimate shows only the individual tables.
  c.Kind = 10;
  EXPECT_EQ(
      TOptions{}.GetInfoHtml(c),
      Table(Head(c) + Row("[Показатель для расчёта стоимости временных зданий и сооружений]", "line-vrem")));
}

TEST_F(DocumentInfoHtml, WinterAndSummerBySwitch) {
  auto c = Local();
  c.Kind = 2;
  c.Editable = true;
  c.WinterBySwitch = true;
  c.SummerBySwitch = true;
  c.RateModes = {0, 2, 1, 0, 0, 0};
  c.PricingMethod = 2;
  c.K76 = 1.5;
  c.K77 = 2;
  const std::string winter = " (K76=" + FormatFloatLocale("#,##0.0####", 1.5) +
                             "; K77=" + FormatFloatLocale("#,##0.0####", 2) + ")" +
                             "&nbsp;&nbsp;<a STYLE=\"font: 10pt; color: #0000FF; text-align: left;\" "
                             "href=\"V3\">&lt;Редактировать&gt;</a>"
                             "&nbsp;&nbsp;<a STYLE=\"font: 10pt; color: #FF0000; text-align: left;\" "
                             "href=\"V31\">&lt;[Отменить]&gt;</a>";
  const std::string notSet =
      "не определён&nbsp;&nbsp;<a STYLE=\"font: 10pt; color: #FF0000; text-align: left;\" href=\"";
  const std::string rows = Head(c) + Row("[Показатели для расчёта заработной платы]", "") +
                           Row("[Показатель для расчёта стоимости временных зданий и сооружений]",
                               notSet + "V2\">&lt;Установить&gt;</a>") +
                           Row("[Показатель для расчёта зимних удорожаний]", winter) +
                           Row("[Показатель для расчёта рисков]", notSet + "V7\">&lt;Установить&gt;</a>");
  EXPECT_EQ(TOptions{}.GetInfoHtml(c), Table(rows));

  c.DocumentUkrainian = true;
  c.RateModes = {0, 0, 2, 0, 0, 0};
  c.K53 = 1;
  c.K54 = 3;
  const std::string html = TOptions{}.GetInfoHtml(c);
  EXPECT_EQ(html.find("зимних"), std::string::npos);
  EXPECT_NE(html.find(" (K53=" + FormatFloatLocale("#,##0.0####", 1) +
                      "; K54=" + FormatFloatLocale("#,##0.0####", 3) + "%)&nbsp;&nbsp;"),
            std::string::npos);
  EXPECT_NE(html.find("href=\"V4\">&lt;Редагувати&gt;</a>"), std::string::npos);
  EXPECT_NE(html.find("href=\"V41\">&lt;Відмінити&gt;</a>"), std::string::npos);
}

}  // namespace
}  // namespace orven
