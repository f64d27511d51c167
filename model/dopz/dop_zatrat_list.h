#pragma once
// The additional-cost list of a document: its items in chapter order and the
// contract-price settings that belong to it, with the stream forms kept in
// the project options and in the templates of the additional-cost dialog.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "model/dopz/dop_zatrat.h"

namespace orven {

// The five settings of the additional-cost dialog kept in its templates, in
// the order the dialog gives them.
struct TDopTemplateSettings {
  std::int32_t Value1 = 0;
  std::int32_t Value2 = 0;
  bool Flag1 = false;
  bool Flag2 = false;
  bool Flag3 = false;
  bool operator==(const TDopTemplateSettings&) const = default;
};

class DopZatratList {
 public:
  // The stream forms count items in 16 bits.
  static constexpr int kMaxStoredItems = 32767;

  DopZatratList() = default;
  DopZatratList(const DopZatratList&) = delete;
  DopZatratList& operator=(const DopZatratList&) = delete;

  double DOGOV = 0;       // contract amount of "ИТОГОДС"
  bool DOGOVP = false;    // the formula of "ИТОГОДС" is fixed
  double DOGOVOB = 0;     // contract amount of "ИТОГОДСОБ"
  bool DOGOVPOB = false;  // the formula of "ИТОГОДСОБ" is fixed

  int Count() const { return static_cast<int>(items_.size()); }
  // nullptr outside 0 .. Count() - 1.
  TDopZatrat* GetItem(int index) const;
  // The first item whose code equals the text exactly; nullptr when none.
  TDopZatrat* FindByCode(std::string_view code) const;
  // The same among the switched-on items.
  TDopZatrat* FindEnabledByCode(std::string_view code) const;
  TDopZatrat* FindByCodeAndStd(std::string_view code, int std) const;

  // Appends an item at the end, as the readers do.
  TDopZatrat& Add(std::unique_ptr<TDopZatrat> item);
  // Inserts into chapter order: an item of a chapter no item has goes in
  // front of the first item of a greater chapter (at the end when there is
  // none); otherwise at a `position` above 0 (past the end: at the end),
  // else just before the first item of its chapter. Returns the item.
  TDopZatrat& InsertItem(int position, std::unique_ptr<TDopZatrat> item);
  // Moves the item at the index in front of the first item whose chapter is
  // greater (chapters compared as signed bytes), or to the end; returns its
  // new index, -1 for an index outside the list.
  int MoveItemToChapterOrder(int index);
  // Orders the items by `less` (a stable sort: equal items keep their order).
  void SortItems(const std::function<bool(const TDopZatrat&, const TDopZatrat&)>& less);
  // Removes every item and clears the settings.
  void Clear();
  // Removes the lines a formula-text build generated (Std 2, 4, 5 or 6),
  // keeping the order of the rest; returns how many went.
  int RemoveGeneratedItems();

  // The settings and a copy (through the stream form) of every item.
  void Assign(const DopZatratList& other);

  // Blocks 1, 2 and 4 and the end mark. Throws EInvalid when the list has
  // more items than the form can count.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark; block 3 and unknown blocks
  // are skipped. Throws EReadError when the stream is cut short or announces
  // more items than its bytes can hold, EInvalid for damaged chapter data;
  // the items read before stay.
  void LoadFromStream(TStream& stream);
  // The template form: blocks 1, 2, 3 (the settings) and 4.
  void SaveTemplateStream(TStream& stream, const TDopTemplateSettings& settings) const;
  // As LoadFromStream, and returns the settings (all 0 without block 3).
  TDopTemplateSettings LoadTemplateStream(TStream& stream);

  // The three overhead values of the list's XML form ("SOSTAVWER").
  struct TOverheadFigures {
    double ZTOPR = 0;   // labour within the overheads
    double ZPOPR = 0;   // wages within the overheads
    double ZPMASH = 0;  // wages of machine operators
  };
  // The document's cost by kind of works (construction, installation,
  // mining, commissioning, other costs, equipment, design and survey, total)
  // now and in previous periods: the sections "SOSTAVWER" and
  // "SOSTAVWERPRED" of the list's XML text.
  struct TWorkComposition {
    std::array<double, 8> current{};
    std::array<double, 8> previous{};
  };
  // The commercial composition of a contract price ("SOSTAVCOMM").
  struct TCommercialComposition {
    double DAll = 0, DMT = 0, Work = 0, Trud = 0, DEN = 0, DDS = 0, NDS = 0, DCUST = 0, INSHI = 0;
    std::string POKEN, POKDS, POKNDS;
  };
  // What the caller adds to the list's XML text.
  struct TXmlFigures {
    TWorkComposition work;
    TOverheadFigures overheads;
    bool withCommercial = false;
    TCommercialComposition commercial;
  };
  // The list's XML text ("LISTDOPZ", windows-1251 bytes): the version
  // attributes, the switched-on items under "SOSTAVR" with the contract
  // settings, the work composition and, when asked, the commercial one.
  std::string SaveToXml(const TXmlFigures& figures) const;

  // Rebuilds the items from the list's XML text ("LISTDOPZ"), given as its
  // stored bytes (the declaration names their encoding). A blank text or
  // one without "SOSTAVR" gives an empty list. Throws EInvalid for a text
  // that does not parse; the list is then empty.
  TOverheadFigures LoadFromXmlText(std::string_view text);

  // The sections of a list's XML text; all zero and empty for a blank text,
  // a text without the section or one that does not parse.
  static TWorkComposition ReadWorkComposition(std::string_view text);
  static TCommercialComposition ReadCommercialComposition(std::string_view text);

  // Clears the previous-period input of every item.
  void ResetPreviousPeriods();
  // True when some switched-on item with a code, marked MsProjectProperty,
  // is not one of the late-chapter codes and its chapter index is neither 7
  // nor 8.
  bool HasOtherMarkedItems() const;
  struct TDisableRules {
    bool byChapterIndex = false;      // items of chapter index 8 or 9 too
    bool alsoContractTotals = false;  // "ИТОГОДДС" and "ИТОГОДС" too
  };
  // Switches off every switched-on item with a code that is marked (or, by
  // the rules, has chapter index 8 or 9), the contract totals "ИТОГОДДС" and
  // "ИТОГОДС" only when the rules say so.
  void DisableContractTotals(const TDisableRules& rules);

 private:
  void Write(TStream& stream, const TDopTemplateSettings* settings) const;
  TDopTemplateSettings Read(TStream& stream);

  std::vector<std::unique_ptr<TDopZatrat>> items_;
};

}  // namespace orven
