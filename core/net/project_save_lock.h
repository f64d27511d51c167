#pragma once
// The save lock of a project: before a user may edit a project the window
// asks for its lock, and gives it back when it closes. The project window
// takes the interface; the network edition plugs in the service's locks,
// and anything that has no service (tests, a tool) the default that grants
// every lock.

#include <string>
#include <string_view>

namespace orven {

class TServiceLink;

struct TSaveLockResult {
  enum class TState {
    kGranted,      // the project is ours to edit
    kHeld,         // another user edits it: `holder` names him
    kUnavailable,  // the lock could not be asked for: `error` says why
  };
  TState state = TState::kGranted;
  std::string holder;
  std::string error;
};

class TProjectSaveLock {
 public:
  virtual ~TProjectSaveLock() = default;
  // Never throws.
  virtual TSaveLockResult Lock(std::string_view project_id) = 0;
  // Gives back our lock; never throws.
  virtual void Unlock(std::string_view project_id) = 0;
};

// Grants every lock: a program without a service edits alone.
class TNoSaveLock final : public TProjectSaveLock {
 public:
  TSaveLockResult Lock(std::string_view) override { return {}; }
  void Unlock(std::string_view) override {}
};

// The locks of the network service (requests 126 and 127). The link must
// outlive the object.
class TServiceSaveLock final : public TProjectSaveLock {
 public:
  explicit TServiceSaveLock(TServiceLink& link) : link_(link) {}
  TSaveLockResult Lock(std::string_view project_id) override;
  void Unlock(std::string_view project_id) override;

 private:
  TServiceLink& link_;
};

}  // namespace orven
