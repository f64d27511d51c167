#pragma once
// The service's own scheduler: one thread that sleeps until the next
// scheduled maintenance. It knows no tasks yet: loading the schedule reads
// nothing and running tasks now does nothing; both are the hooks the
// maintenance will use. A run never goes through the request queue.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace orven {

class TScheduler {
 public:
  TScheduler();
  // Stop().
  ~TScheduler();
  TScheduler(const TScheduler&) = delete;
  TScheduler& operator=(const TScheduler&) = delete;

  // Reads the schedule of the settings file (none yet) and wakes the
  // thread to wait for its next time.
  void LoadSchedule(const std::filesystem::path& settings_file);
  // Forgets the schedule.
  void ClearTimers();
  // Ends the thread.
  void Stop();

  bool Scheduled() const { return scheduled_.load(); }
  // How many times the schedule was loaded, for tests.
  int Loads() const { return loads_.load(); }

 private:
  void Run();

  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool changed_ = false;
  std::atomic<bool> scheduled_{false};
  std::atomic<int> loads_{0};
  std::thread thread_;
};

}  // namespace orven
