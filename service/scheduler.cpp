#include "service/scheduler.h"

namespace orven {

TScheduler::TScheduler() : thread_([this] { Run(); }) {}

TScheduler::~TScheduler() { Stop(); }

void TScheduler::LoadSchedule(const std::filesystem::path& settings_file) {
  (void)settings_file;  // the maintenance tasks and their schedule come later
  {
    std::lock_guard lock(m_);
    changed_ = true;
  }
  scheduled_.store(true);
  loads_.fetch_add(1);
  cv_.notify_all();
}

void TScheduler::ClearTimers() {
  {
    std::lock_guard lock(m_);
    changed_ = true;
  }
  scheduled_.store(false);
  cv_.notify_all();
}

void TScheduler::Stop() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TScheduler::Run() {
  std::unique_lock lock(m_);
  while (!stop_) {
    // No task has a time yet: the thread waits for a new schedule or the end.
    cv_.wait(lock, [&] { return stop_ || changed_; });
    changed_ = false;
  }
}

}  // namespace orven
