#pragma once
// The rate-item filter of the project window's grid (_TFilterKVB): which
// position kinds and which norm sources the grid shows while the filter is
// in force.
//
// Kind switches: work (position kind 0), materials (1), equipment (4),
// machines (2, 5), transport (3, 9, 11). Source switches: lines priced from
// a user catalog (ShowUserNorms), other lines with a norm source other than
// 31 (ShowSnbNorms), lines of norm source 31 (ShowText). A line shows when
// its kind's switch is on and a source switch that fits it is on.

#include <cstdint>
#include <string>

namespace orven {

class TKvRascenka;

class _TFilterKVB {
 public:
  bool ShowWork = false;
  bool ShowMaterial = false;
  bool ShowEquipment = false;
  bool ShowMachine = false;
  bool ShowTransport = false;
  bool ShowText = false;
  bool ShowUserNorms = false;
  bool ShowSnbNorms = false;
  std::string Caption;
  std::int32_t Active = 0;

  void Clear() { *this = _TFilterKVB(); }
  void Assign(const _TFilterKVB& other) { *this = other; }
  // No source switch or no kind switch on.
  bool IsIncomplete() const;
  // The filter's words in their order (work, materials, equipment,
  // transport, machines, text, user norms, СНБ norms), translated and
  // joined by ", ".
  std::string ComposeCaption() const;
  // What the dialog's answer does to the window's filter: accepted (the
  // edited copy taken, in force unless incomplete) gives 1 or 0, cancelled
  // 2 (the window's filter kept, out of force when incomplete).
  int TakeDialogResult(const _TFilterKVB& edited, bool accepted);
  // The line passes the switches (the window shows only rate items while
  // the filter is in force).
  bool Admits(const TKvRascenka& item) const;
};

}  // namespace orven
