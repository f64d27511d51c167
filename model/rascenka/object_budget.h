#pragma once
// The memory budget of a read of stored sections and rate items.
//
// A few stored bytes can stand for a large object: an entry of six bytes
// (marker and end mark) makes a section of some 240 KB (four cost
// accumulators and a coefficient set) or a rate item of some 32 KB, two bytes
// an extra resource of 1.2 KB or a correction of 400 bytes. Deflate packs
// runs of such entries about 1000:1, so without a limit a LIST blob of 1 KB
// makes gigabytes of objects. Counts checked against the bytes left do not
// help: each entry is honestly there.
//
// The rule: objects made may not take more memory than the bytes they come
// from describe at the density our records have. Every object a reader makes
// is charged its estimated memory (the object, its coefficient set, its
// place in its list) before it is made. The readers read blocks in place, so
// what a read holds beside its objects is the form itself. One read of one
// document may make at most
//
//     base + per-byte rate x bytes of the form read
//
// Section stream (a LIST blob inflated, or the run read): 1 MB + 40 per
// byte. Written as any writer writes them, a rate item takes 12 KB of stream
// for 32 KB of memory, a resource 390 bytes for 1.2 KB, a correction some 70
// bytes for 400, and even an empty section (whose coefficient set alone is
// 7 KB stored) 7.5 KB for 236 KB: nothing real needs more than 32 bytes per
// byte, so no real estimate, whatever its size or shape, meets the limit.
// Tiny entries do: a blob of 1 KB (at most about 1 MB of stream) may make 41
// MB. The base is small on purpose: a project's documents each have their
// own budget, and what they may make together stays in proportion to the
// bytes stored for them. (A blob inflates to kMaxInflatedCollectionBytes at
// most, from no less than some 500 KB.)
//
// XML form: 64 MB + 64 per byte of text. XML leaves out what is at its
// default value, so a section element without a coefficient set is a few
// dozen bytes; the base pays for some 270 of them, and a position of 1 KB
// of text pays for more than itself.
//
// A budget is per thread: the outermost reader (or the document's collection
// loader) installs it with TObjectBudgetScope, readers nested inside charge
// it. An exceeded budget stays exceeded, so a reader that tolerates damage in
// its own part cannot let the read run on.

#include <cstdint>
#include <optional>
#include <string>

#include "core/errors.h"
#include "model/records/h_properties.h"

namespace orven {

// The allowance of a form: base bytes plus bytes per byte of the form.
struct TObjectBudgetRate {
  std::int64_t BaseBytes;
  std::int64_t PerByte;
};
inline constexpr TObjectBudgetRate kStreamBudgetRate{std::int64_t{1} << 20, 40};
inline constexpr TObjectBudgetRate kXmlBudgetRate{std::int64_t{64} << 20, 64};

// What a coefficient set holds on the heap, beside the object that owns it.
inline constexpr std::int64_t kCoefficientSetHeapBytes =
    static_cast<std::int64_t>(kKoeffCount) * static_cast<std::int64_t>(sizeof(TParamKoefItem));

// The allowance of a read of `formBytes` bytes of a form of that rate.
std::int64_t ObjectBudgetAllowance(std::int64_t formBytes, TObjectBudgetRate rate);

// A read's budget ran out. A stream read error, so that every stream reader
// passes it on as one; the XML reader turns it into EInvalid. The text names
// the memory the read would have made and the bytes it came from.
class EObjectBudgetExceeded : public EReadError {
 public:
  using EReadError::EReadError;
};

class TObjectBudget {
 public:
  TObjectBudget(std::int64_t formBytes, TObjectBudgetRate rate);

  // Adds `bytes` to what the read holds. Throws EObjectBudgetExceeded when
  // that passes the allowance, and from then on at every charge.
  void Charge(std::int64_t bytes);
  // Gives back a charge for an object the read let go at once.
  void Release(std::int64_t bytes) { used_ -= bytes; }

  std::int64_t Allowance() const { return allowance_; }
  std::int64_t Used() const { return used_; }

 private:
  [[noreturn]] void Refuse() const;

  std::int64_t formBytes_;
  std::int64_t allowance_;
  std::int64_t used_ = 0;
  bool exceeded_ = false;
};

// Installs a budget for `formBytes` on this thread while it lives. With
// `fresh` off it joins the budget already installed, if any: a reader called
// by another reader charges its caller's budget. The collection loader
// passes `fresh`, so each document has its own.
class TObjectBudgetScope {
 public:
  explicit TObjectBudgetScope(std::int64_t formBytes, TObjectBudgetRate rate = kStreamBudgetRate,
                              bool fresh = false);
  ~TObjectBudgetScope();
  TObjectBudgetScope(const TObjectBudgetScope&) = delete;
  TObjectBudgetScope& operator=(const TObjectBudgetScope&) = delete;

  // The budget in force on this thread (this scope's own or the one it joined).
  TObjectBudget& Budget() { return *active_; }

 private:
  std::optional<TObjectBudget> own_;
  TObjectBudget* previous_ = nullptr;
  TObjectBudget* active_ = nullptr;
};

// The budget installed on this thread; null outside every scope.
TObjectBudget* CurrentObjectBudget();

// Charges the thread's budget, if one is installed, before an object of
// `bytes` is made. Throws EObjectBudgetExceeded.
inline void ChargeObjectBudget(std::int64_t bytes) {
  if (TObjectBudget* b = CurrentObjectBudget()) b->Charge(bytes);
}

// Gives back a charge of ChargeObjectBudget for an object let go at once.
inline void ReleaseObjectBudget(std::int64_t bytes) {
  if (TObjectBudget* b = CurrentObjectBudget()) b->Release(bytes);
}

}  // namespace orven
