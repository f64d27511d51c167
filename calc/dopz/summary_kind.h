#pragma once
// The kinds of summary estimate: how many chapters a summary has, the names
// of its total lines and running totals (the variables its formulas use),
// the captions, short titles and full chapter names of the printed forms,
// and the mappings between chapter numbers and columns. A project's kind
// comes from its chapter composition number (TProjectOptions::TipSvodChN).
//
// Numbering of the total positions of the seven-chapter kinds: 1-7 the
// object chapters, 8 the additional costs of construction and installation
// works, 9-13 the chapters 8-12, 14 part B, 15 part C; of the railway kind
// 1-9 the chapters, 10 the additional costs, 11-15 the chapters 10-14, 16
// part B, 17 part C.

#include <cstdint>
#include <memory>
#include <string>

namespace orven {

// A variable name and a number; empty for an index out of range.
struct TListVar {
  std::string Name;
  std::int32_t Number = 0;
  bool operator==(const TListVar&) const = default;
};

class TTipSvCom {
 public:
  virtual ~TTipSvCom() = default;

  // The base class holds zeros; each kind sets its own.
  std::int32_t FirstVarIndex = 0;
  std::int32_t LastVarIndex = 0;
  std::int32_t FirstTitleIndex = 0;
  std::int32_t LastTitleIndex = 0;
  std::int32_t LastPosition = 0;
  std::int32_t ObjectChapters = 0;
  std::int32_t AdditionalCostsPosition = 0;
  std::int32_t OtherWorksPosition = 0;
  std::int32_t OtherWorksPosition2 = 0;

  // The kind number: 0 capital, 1 railway, 2 road, 3 housing, 5 industrial
  // repair, 6 road maintenance.
  virtual int KindNumber() const { return 0; }
  virtual TListVar GetChapterVarList(int index) const;
  virtual std::string GetChapterTotalName(int number) const;
  virtual std::string GetRunningTotalName(int number) const;
  virtual std::string GetChapterCode(int number) const;
  virtual TListVar GetRowVarList(int rowType) const;
  // In the interface language.
  virtual std::string GetChapterTotalCaption(int index) const;
  virtual std::string GetChapterTitle(int index) const;
  // Row 0 Russian, 1 Ukrainian; the edition picks the current or the older
  // names where a kind has two.
  virtual std::string GetCellText(int languageRow, int column, int edition) const;
  virtual int GetChapterCount() const { return 10; }
  virtual int MapChapterToColumn(int n) const;
  virtual int GetTotalsChapter() const { return 9; }
  // n up to the additional costs; one less above them up to the last
  // position; n beyond.
  int MapChapterIndex(int n) const;
};

// What tells the five kinds of seven object chapters apart, one row per
// kind in the table of summary_kind.cpp.
struct TSevenChapterKindRow;

// The five kinds of seven object chapters: one class, its kind's row of
// the table giving the number, the wording of running totals, the edition
// that asks for the current names and the chapter names.
class TTipSvSevenChapters : public TTipSvCom {
 public:
  // 0, 2, 3, 5 or 6; any other number is capital construction (0).
  explicit TTipSvSevenChapters(int kindNumber);
  int KindNumber() const override;
  TListVar GetChapterVarList(int index) const override;
  std::string GetChapterTotalName(int number) const override;
  std::string GetRunningTotalName(int number) const override;
  std::string GetChapterCode(int number) const override;
  TListVar GetRowVarList(int rowType) const override;
  std::string GetChapterTotalCaption(int index) const override;
  std::string GetChapterTitle(int index) const override;
  std::string GetCellText(int languageRow, int column, int edition) const override;
  int MapChapterToColumn(int n) const override;

 private:
  // Running totals in Ukrainian read "Разом по главах" instead of "Разом за главами".
  bool RunningTotalsPo() const;
  // Whether the edition value asks for the current names.
  bool CurrentEdition(int edition) const;

  const TSevenChapterKindRow* row_;
};

// The kinds by their names.
class TTipSvCap : public TTipSvSevenChapters {
 public:
  TTipSvCap() : TTipSvSevenChapters(0) {}
};
class TTipSvAuto : public TTipSvSevenChapters {
 public:
  TTipSvAuto() : TTipSvSevenChapters(2) {}
};
class TTipSvZKH : public TTipSvSevenChapters {
 public:
  TTipSvZKH() : TTipSvSevenChapters(3) {}
};
class TTipSvMinProm : public TTipSvSevenChapters {
 public:
  TTipSvMinProm() : TTipSvSevenChapters(5) {}
};
class TTipSvAutoSod : public TTipSvSevenChapters {
 public:
  TTipSvAutoSod() : TTipSvSevenChapters(6) {}
};

class TTipSvZhelezo : public TTipSvCom {
 public:
  TTipSvZhelezo();
  int KindNumber() const override { return 1; }
  TListVar GetChapterVarList(int index) const override;
  std::string GetChapterTotalName(int number) const override;
  std::string GetRunningTotalName(int number) const override;
  std::string GetChapterCode(int number) const override;
  TListVar GetRowVarList(int rowType) const override;
  std::string GetChapterTotalCaption(int index) const override;
  std::string GetChapterTitle(int index) const override;
  std::string GetCellText(int languageRow, int column, int edition) const override;
  int GetChapterCount() const override { return 12; }
  int MapChapterToColumn(int n) const override;
  int GetTotalsChapter() const override { return 14; }
};

// The kind of a chapter composition number (4 and unknown numbers: capital
// construction).
std::unique_ptr<TTipSvCom> NewSummaryKind(std::int32_t kindNumber);

// 14 for the railway kind (number 1), 9 for the others.
int GetTotalsChapterOfKindNumber(std::int32_t kindNumber);
int GetTotalsChapterOfKind(const TTipSvCom& kind);

// A document's chapter position converted from the numbering of the old
// kind to that of the new one, when a project changes its summary kind.
int ConvertChapterNumber(std::int32_t oldKind, std::int32_t newKind, int position);

// The chapter of the summary that an additional-cost item's chapter index
// falls into under the kind.
int ChapterIndexToSummaryChapter(int chapterIndex, const TTipSvCom& kind);

}  // namespace orven
