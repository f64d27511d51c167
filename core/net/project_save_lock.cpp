#include "core/net/project_save_lock.h"

#include <exception>

#include "core/net/service_link.h"

namespace orven {

TSaveLockResult TServiceSaveLock::Lock(std::string_view project_id) {
  TSaveLockResult result;
  try {
    const TLockAnswer a = link_.LockProject(project_id);
    if (a.state == TLockAnswer::TState::kHeld) {
      result.state = TSaveLockResult::TState::kHeld;
      result.holder = a.holder;
    }
  } catch (const std::exception& e) {
    result.state = TSaveLockResult::TState::kUnavailable;
    result.error = e.what();
  }
  return result;
}

void TServiceSaveLock::Unlock(std::string_view project_id) { link_.UnlockProject(project_id); }

}  // namespace orven
