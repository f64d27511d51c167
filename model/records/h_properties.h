#pragma once
// The coefficient set of a document, a section or a rate item: 156 numbered
// coefficients, each with the value inherited from above, the value in force,
// the text the user typed and a note; two season flags; four individual
// norms (profit and administrative costs, in general and for commissioning
// works). A child's set inherits from its parent's.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/new_id.h"
#include "core/stream/stream.h"
#include "core/util/service_slot.h"
#include "model/records/individual.h"

namespace orven {

inline constexpr int kKoeffCount = 156;

// A set of coefficient numbers (0..155).
using TKoeffNumbers = std::bitset<kKoeffCount>;

// The program-wide percents used as reset and neutral values: P1 the single
// social contribution (31, 91, 99), P2 the five-day disability payment (32),
// P3 the contribution on the disability benefit (93). The program installs
// its figures through TKoeffPercentsScope; the defaults are these.
struct TKoeffPercents {
  double P1 = 22.0;
  double P2 = 0.78;
  double P3 = 0.3739;
};
TServiceSlot<TKoeffPercents>& KoeffPercentsSlot();
inline const TKoeffPercents& ProgramKoeffPercents() { return KoeffPercentsSlot().Get(); }
using TKoeffPercentsScope = TServiceScope<TKoeffPercents, &KoeffPercentsSlot>;

class TParamKoefItem {
 public:
  // Places of the four marks.
  static constexpr int kMarkApplied = 0;           // set by ApplyCoefficientPairs
  static constexpr int kMarkValueDiffers = 1;      // multi-set comparison
  static constexpr int kMarkInheritedDiffers = 2;  // multi-set comparison
  static constexpr int kMarkNoteDiffers = 3;       // multi-set comparison

  double InheritedValue = 1.0;  // the parent's value in force, or the reset value
  double Value = 1.0;           // the value in force
  bool Changed = false;         // the value in force was set here
  std::uint8_t Group = 0;       // display group
  std::int32_t Tag = 0;         // copied with the item, not read here
  std::string ValueText;        // the typed expression or the formatted value
  std::array<bool, 4> Marks{};
  std::string Note;
  std::string OriginText;  // the parent's value text the value came from
  bool Hidden = false;     // left out of the coefficient texts of printed forms
};

// One entry of a "K" list.
struct _TRecKoeff {
  int Number = 0;
  double Value = 0;
  std::string Text;
};
using _TListOfKoeffAdd = std::vector<_TRecKoeff>;

// One entry of a pairs text; OldValue is kAnyOldValue when none was given.
struct _TRecKoeff2 {
  static constexpr double kAnyOldValue = -1000.0;
  int Number = 0;
  double OldValue = kAnyOldValue;
  double NewValue = 0;
  std::string Text;
};
using _TListOfKoeffAdd2 = std::vector<_TRecKoeff2>;

// 156 coefficients held together and never changed once made, so that
// many sets can share them.
struct TKoeffTable {
  std::array<TParamKoefItem, kKoeffCount> Items;
  // Every coefficient is in the form a child set takes it in (see
  // THProperties::AssignFrom): a child of a set that holds nothing of its own
  // over this table inherits this very table.
  bool InheritedForm = false;
};

// The four individual norms of a set.
struct TKoeffNorms {
  TIndividualPribul Profit;
  TIndividualPribul Admin;
  TIndividualPribul ProfitP;
  TIndividualPribul AdminP;
};

class THProperties {
 public:
  THProperties();  // a reset set
  // An empty set for a reader about to fill it: LoadFromStream or Reset
  // comes before any other use.
  explicit THProperties(TForReading);
  // False only for a set made for reading and not filled yet.
  bool IsFilled() const { return base_ != nullptr; }
  THProperties(const THProperties& other);
  THProperties& operator=(const THProperties& other);
  THProperties(THProperties&& other) noexcept;
  THProperties& operator=(THProperties&& other) noexcept;
  ~THProperties();

  // --- coefficients ------------------------------------------------------
  // n must lie in 0..155 (std::out_of_range otherwise: a programming error).
  // A set keeps only the coefficients that differ from a table it shares
  // with its parent or its neighbours; the non-const form takes coefficient
  // n into the set's own. The reference stays valid until the next
  // operation on the whole set (Reset, Assign, AssignFrom, the readers).
  TParamKoefItem& Item(int n) { return Own(n); }
  const TParamKoefItem& Item(int n) const { return Get(n); }
  // The value in force of coefficient n ("coef n").
  double Koef(int n) const { return Get(n).Value; }
  int Count() const { return kKoeffCount; }
  int Mode() const { return mode_; }

  // Season flags: bit 0 the first kind, bit 1 the second.
  std::int32_t SeasonFlags() const { return seasonFlags_; }
  void SetSeasonFlags(std::int32_t flags) { seasonFlags_ = flags; }
  bool HasFirstKindOn() const { return (seasonFlags_ & 1) != 0; }
  bool HasSecondKindOn() const { return (seasonFlags_ & 2) != 0; }
  void SetFirstKindOn(bool on);
  void SetSecondKindOn(bool on);

  // --- individual norms --------------------------------------------------
  TIndividualPribul& ProfitNorm() { return OwnNorms().Profit; }
  const TIndividualPribul& ProfitNorm() const { return Norms().Profit; }
  TIndividualPribul& AdminNorm() { return OwnNorms().Admin; }
  const TIndividualPribul& AdminNorm() const { return Norms().Admin; }
  TIndividualPribul& CommissioningProfitNorm() { return OwnNorms().ProfitP; }
  const TIndividualPribul& CommissioningProfitNorm() const { return Norms().ProfitP; }
  TIndividualPribul& CommissioningAdminNorm() { return OwnNorms().AdminP; }
  const TIndividualPribul& CommissioningAdminNorm() const { return Norms().AdminP; }
  // Copy a norm in with its individually-set flag cleared; true when the
  // set's norm differed from it.
  bool SetProfitNorm(const TIndividual& norm);
  bool SetAdminNorm(const TIndividual& norm);
  bool SetCommissioningProfitNorm(const TIndividual& norm);
  bool SetCommissioningAdminNorm(const TIndividual& norm);

  // --- whole-set operations ----------------------------------------------
  // Mode 1, season flags 0, every coefficient at its reset value, norms cleared.
  void Reset();
  // The social-contribution and overhead coefficients back to their reset values.
  void ResetPercents();
  void Assign(const THProperties& other) { *this = other; }
  // Inheritance from the parent's set; `full` takes everything from the parent.
  // The inherited coefficients are shared with the parent's other children,
  // not copied: only those this set changes itself are its own.
  void AssignFrom(const THProperties& parent, bool full);
  void AssignNormsFrom(const THProperties& parent, bool full);
  void AssignGroups();

  // --- "K" lists ---------------------------------------------------------
  // "K<n>=<value>; " for each changed coefficient of a group other than 0
  // whose number is in `numbers` (neutral ones left out when asked).
  std::string GetChangedText(const TKoeffNumbers& numbers, bool skipNeutral) const;
  // "K<n>=(<text>); " for each coefficient of a group other than 0 with a
  // value text.
  std::string GetFormulaText() const;
  // Sets coefficients from a "K" list; false (set unchanged) when the list
  // does not parse.
  bool ApplyCoefficientText(std::string_view text, bool expand);
  // Applies the pairs to coefficients not marked applied yet (and marks
  // them); true when one was set.
  bool ApplyCoefficientPairs(const _TListOfKoeffAdd2& pairs);
  struct TCoefficientFlags {
    bool hidden = false;
    bool changed = false;
  };
  // Sets one coefficient and returns its previous changed flag; setting 31
  // sets 99 the same way. n outside 0..155 does nothing and returns false.
  bool SetCoefficient(int n, std::string_view text, const TCoefficientFlags& flags, double value);

  // --- copying and marks -------------------------------------------------
  void CopyItemsInSet(const THProperties& other, const TKoeffNumbers& numbers);
  void CopyDefaultsFrom(const THProperties& other, const TKoeffNumbers& numbers, const TKoeffNumbers& kept);
  void MarkAllChangedExcept(const TKoeffNumbers& numbers);
  void MarkChangedFrom(const TKoeffNumbers& numbers, const THProperties& other);
  void CopyCheckedFlags(const THProperties& other);
  void ClearMarks();
  // Multi-selection editing: marks the coefficients whose value, inherited
  // value or note differ in any of the sets; applies the changed, unmarked
  // coefficients of this set to every set of the list.
  void CompareWithList(const std::vector<const THProperties*>& sets);
  void ApplyMarkedToList(const std::vector<THProperties*>& sets) const;

  // --- texts of printed forms (language 0 Russian, 1 Ukrainian) ------------
  std::string CoefficientLine(int n, std::string_view numberFormat, std::string_view suffix,
                              int language) const;
  std::string BuildConditionsText(const TKoeffNumbers& numbers, bool all, std::string_view prefix,
                                  int language) const;
  std::string BuildProductionConditionsText(bool all, int language, std::string_view prefix, bool withSummer,
                                            std::string_view startText) const;
  std::string CaptionWithNote(int n, int language) const;

  // --- stored forms ------------------------------------------------------
  // Tags 1 to 7 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Resets, then reads the tags; unknown tags are skipped. A block cut short
  // keeps what was read from it and the reading goes on with the next block.
  // Throws EReadError when the run itself is broken (a block longer than
  // the bytes left, no end mark): the coefficients read so far stay.
  void LoadFromStream(TStream& stream);
  // Adds the child "HKOEFFI" to `parent`; mode 100 or more writes only the
  // four norms.
  void SaveToXml(pugi::xml_node parent, bool all, int mode) const;
  // Reads the child "HKOEFFI" of `parent` when present. Throws EInvalid when
  // a number attribute holds no number.
  void LoadFromXml(const pugi::xml_node& parent, bool keepPercents, int mode);
  // The XML form under a root "U803", windows-1251, as base64 text.
  std::string ToXmlText(bool all, int mode) const;

 private:
  struct TChildCache;
  [[noreturn]] static void ThrowOutOfRange();
  const TParamKoefItem& Get(int n) const {
    if (n < 0 || n >= kKoeffCount || base_ == nullptr) ThrowOutOfRange();
    const auto k = static_cast<std::size_t>(n);
    if (!IsOwn(k)) return base_->Items[k];
    return *own_[OwnRank(k)];
  }
  TParamKoefItem& Own(int n);
  bool IsOwn(std::size_t k) const { return ((ownBits_[k >> 6] >> (k & 63)) & 1u) != 0; }
  std::size_t OwnRank(std::size_t k) const;
  void DropOwn();
  // The stored form itself; SaveToStream and LoadFromStream take a set
  // alike the last one of the thread without forming or parsing it again.
  void WriteRun(TStream& stream) const;
  void ReadRun(TStream& stream);
  // Takes a whole set of coefficients and norms just read, sharing what
  // equals the sets read before it on this thread.
  void AdoptRead(const std::array<TParamKoefItem, kKoeffCount>& items, const TKoeffNorms& norms);
  // What a child takes from this set: each coefficient in its inherited
  // form, and the norms with their individually-set flags cleared.
  std::shared_ptr<const TKoeffTable> ChildTable() const;
  std::shared_ptr<const TKoeffNorms> ChildNorms() const;
  const TKoeffNorms& Norms() const { return normsOwn_ ? *normsOwn_ : *normsShared_; }
  TKoeffNorms& OwnNorms();

  std::int32_t seasonFlags_ = 0;
  int mode_ = 1;
  // The shared table and the coefficients this set holds over it (bit k of
  // ownBits_; own_ in number order).
  std::shared_ptr<const TKoeffTable> base_;
  std::array<std::uint64_t, 3> ownBits_{};
  std::vector<std::unique_ptr<TParamKoefItem>> own_;
  // Norms: shared and unchanged, or this set's own.
  std::shared_ptr<const TKoeffNorms> normsShared_;
  std::unique_ptr<TKoeffNorms> normsOwn_;
  // What the children took last time, made again only when this set changed.
  mutable std::unique_ptr<TChildCache> childCache_;
};

// Neutral-value test; numbers above 155 are never neutral, and with
// `ignorePercents` neither are 31, 32, 93 and 99.
bool IsKoeffAtDefault(int n, bool ignorePercents, double p3, double p2, double p1, double value);
// The value editors show as neutral.
double DefaultKoeffValue(int n);
// Coefficient 153 back to 10.0, unchanged, without note.
void ResetCoefficient153(THProperties& set);

// Parsers of the two list forms; false when the text does not parse (the
// list then holds what was parsed before the fault).
bool ParseCoefficientText(std::string_view text, _TListOfKoeffAdd& list, bool expand);
bool ParseCoefficientPairs(std::string_view text, _TListOfKoeffAdd2& list);

// "(" + origin + ") " when the origin text has at least 2 characters.
std::string GetKoeffNoteText(const TParamKoefItem& item);
// " = (" + origin + ") " when the origin text has at least 2 characters.
std::string GetOriginSuffix(const TParamKoefItem& item);

// Captions of coefficients and display groups (language 0 Russian, 1
// Ukrainian); empty for numbers out of range.
std::string KoeffCaption(int n, int language);
std::string KoeffGroupCaption(int group, int language);
// The display group of coefficient n (0 out of range).
int KoeffGroup(int n);
// The reset value of coefficient n under the program-wide percents.
double KoeffResetValue(int n);

// A page of the coefficient editing window: captions and the set of display
// groups it lists (bit g for group g).
struct TKoeffEditorPage {
  const char* CaptionRu;
  const char* CaptionUa;
  std::uint32_t Groups;
};
inline constexpr int kKoeffEditorPageCount = 7;
const TKoeffEditorPage& KoeffEditorPage(int index);

}  // namespace orven
