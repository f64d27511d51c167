#pragma once
// The row objects of the report datasets. The report adapter makes one line
// per printed row over the layout's records; the report reads each line's
// properties by name as the dataset's fields. Every value is text: amounts
// are formatted here with the layout's formats, option-dependent columns are
// filled or left empty here, and each line answers its own visibility
// (RecVisible). A line never owns the layout's records (a common line may own
// a record made for it alone).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/report/report_data.h"
#include "print/layout/print_line_records.h"

namespace orven {

class TPrintSmetFace;

// Names compared without ASCII case, as the report compares them.
struct TNoCaseLess {
  bool operator()(std::string_view a, std::string_view b) const;
};

// The texts a line keeps of its own: the adapter writes them for rows
// without a record, and computed properties start from them.
class TStoredTexts {
 public:
  const std::string& Get(std::string_view name) const;
  void Set(std::string_view name, std::string text);

 private:
  std::map<std::string, std::string, TNoCaseLess> texts_;
};

// "1" visible, "" hidden: the visibility codes of a row's print parameter.
std::string SmtLineVisibility(const TPrintSmetFace* layout, std::string_view printParam);
std::string ComStrLineVisibility(const TPrintSmetFace* layout, std::string_view printParam);

// A row of a local estimate or resource table: a rate item, a section
// heading or total, a closing total of a calculation form, or a free text.
class TSmtLine {
 public:
  TSmtLine(const TPrintSmetFace* layout, const TKvRascenkaInfo* rate, const TCollectionRascInfo* section,
           const TItogRascenkaInfo* total)
      : Layout(layout), RateRecord(rate), SectionRecord(section), TotalRecord(total) {}

  const TPrintSmetFace* Layout;
  const TKvRascenkaInfo* RateRecord;
  const TCollectionRascInfo* SectionRecord;
  const TItogRascenkaInfo* TotalRecord;
  // 1: the word exchange on the code column, 2: on the name column.
  int WordMode = -1;
  TStoredTexts Stored;

  std::optional<std::string> Property(std::string_view name) const;
  static const report::TPropertyRegistry<TSmtLine>& Properties();

  std::string ShifrINomer() const;
  std::string Naimenovanie() const;
  std::string RecVisible() const { return SmtLineVisibility(Layout, Stored.Get("PrintParam")); }
};

// A row of a summary table: a chapter or an item line.
class TSmtDopLine {
 public:
  TSmtDopLine(const TPrintSmetFace* layout, const TChapterSvodInfo* chapter, const TItemSvodInfo* item);

  const TPrintSmetFace* Layout;
  const TChapterSvodInfo* Chapter;
  const TItemSvodInfo* Item;
  bool ThisRItog = false;  // the total row of its chapter or item
  // The number the adapter gave an item's row; the item's own otherwise.
  std::optional<std::string> NumberText;
  TStoredTexts Stored;

  std::optional<std::string> Property(std::string_view name) const;
  static const report::TPropertyRegistry<TSmtDopLine>& Properties();

  // The amount as the form prints it: hryvnias or thousands, by the item's
  // format kind; empty near zero and on rows that print no amounts.
  std::string AmountText(double value) const;
};

// A row of a common table: a view of one common line.
class TKvComStrLine {
 public:
  TKvComStrLine(const TPrintSmetFace* layout, const TKvCommonString* record, bool ownsRecord);
  ~TKvComStrLine();
  TKvComStrLine(const TKvComStrLine&) = delete;
  TKvComStrLine& operator=(const TKvComStrLine&) = delete;

  const TPrintSmetFace* Layout;
  const TKvCommonString* Record;
  bool SeparatorMark = false;  // the separator reads "*"

  std::optional<std::string> Property(std::string_view name) const;
  std::string RecVisible() const;

 private:
  std::unique_ptr<const TKvCommonString> owned_;
};

// A signature row: role, position, name and the signing date in parts.
class TPodpisLine {
 public:
  std::string RoleID, Role, Dolgn, FIO;
  std::string ddS = "___";
  std::string mmS = "___";
  std::string yyS = "___";
  std::string mmmmS = "______________";
  std::string yyyyS = "20___";

  // A dd.mm.yyyy date after 1 January 2000 fills the date parts; an empty,
  // older or unreadable text leaves them as they are.
  void SetDateSign(std::string_view text);

  static const report::TPropertyRegistry<TPodpisLine>& Properties();
};

// Two signers side by side.
struct TPodpis2Line {
  std::string RoleID1, Role1, Dolgn1, FIO1, RoleID2, Role2, Dolgn2, FIO2;
  static const report::TPropertyRegistry<TPodpis2Line>& Properties();
};

// Three texts of a calculation row.
struct TRaschetLine {
  std::string N1, N2, N3;
  static const report::TPropertyRegistry<TRaschetLine>& Properties();
};

const report::TPropertyRegistry<TSmtStLine>& SmtStLineProperties();

}  // namespace orven
