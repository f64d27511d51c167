#pragma once
// How an area is handed the services of the areas above it. Each area
// declares one services struct (or interface) whose defaults do no harm,
// and one slot for it; the program installs its implementation with a
// scope object, tests install their fakes the same way:
//
//   TShellServicesScope shell(myShell);   // installed from here ...
//   ShellServices().TranslateUiText(..)   // ... read anywhere, any thread
//                                          // ... the previous one back
//                                          //     when `shell` goes
//
// Reading is a single atomic load, so workers may read while the main
// thread installs. Scopes nest like the stack objects they are: the last
// one made is the first one gone. The installed object is not owned and
// must outlive its scope. What belongs to one job (its progress, cancel,
// messages) does not go here but into that job's context object
// (model/services/job_context.h).

#include <atomic>

namespace orven {

template <typename T>
class TServiceSlot {
 public:
  // The installed services, or the defaults. Never throws.
  T& Get() const noexcept {
    T* p = current_.load(std::memory_order_acquire);
    return p != nullptr ? *p : Defaults();
  }
  // Installs `next` (nullptr: the defaults) and returns what was installed.
  // Scopes call this; nothing else should.
  T* Exchange(T* next) noexcept { return current_.exchange(next, std::memory_order_acq_rel); }
  // The struct's own defaults, shared by every reader.
  static T& Defaults() noexcept {
    static T defaults{};
    return defaults;
  }

 private:
  std::atomic<T*> current_{nullptr};
};

// Installs services into a slot for the lifetime of the scope and gives the
// previous ones back when it ends. `Slot` is the area's accessor of its slot.
template <typename T, TServiceSlot<T>& (*Slot)()>
class TServiceScope {
 public:
  explicit TServiceScope(T& services) noexcept : previous_(Slot().Exchange(&services)) {}
  ~TServiceScope() { Slot().Exchange(previous_); }
  TServiceScope(const TServiceScope&) = delete;
  TServiceScope& operator=(const TServiceScope&) = delete;

 private:
  T* previous_;
};

}  // namespace orven
