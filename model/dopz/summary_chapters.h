#pragma once
// The chapters of the summary estimate as the additional-cost items see
// them: a chapter index 0..9 of an item's chapter data mapped to a chapter
// number of the summary, and the chapter-group tables whose rows name the
// chapter of an index for the dialogs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

// The chapter number of the summary that a chapter index falls into, by the
// summary kind's totals chapter (14 for the railway kind, 9 for the others).
int ChapterIndexToSummaryChapter(int chapterIndex, int totalsChapter);

// One row of a chapter-group table.
struct TRecItemsListChapter {
  std::uint16_t chapters = 0;  // set of chapter indexes, bit n for index n
  std::string NameRu;
  std::string Label;
  std::string NameUa;
  std::string Label2;
};
using TArrayOfTListChapter = std::vector<TRecItemsListChapter>;

void AddChapterGroupRow(TArrayOfTListChapter& table, std::uint16_t chapters, std::string_view nameRu,
                        std::string_view nameUa, std::string_view label);

// The six tables: 1 general, 2 housing and utilities, 3 railway, 4 road
// construction, 5 road construction under pricing method 2, 6 mining.
enum class TChapterGroupVariant {
  General = 1,
  Housing = 2,
  Railway = 3,
  Road = 4,
  RoadMethod2 = 5,
  Mining = 6
};
// Built once on first use, read-only afterwards.
const TArrayOfTListChapter& ChapterGroupTable(TChapterGroupVariant variant);
// The first row whose set holds the index; nullptr when none does (indexes
// above 15 match no row).
const TRecItemsListChapter* FindChapterGroupRow(const TArrayOfTListChapter& table, int chapterIndex);

}  // namespace orven
