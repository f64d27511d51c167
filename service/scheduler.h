#pragma once
// The service's maintenance thread: it starts the runs of the schedule in
// the settings file (four sections, each a time of day and optionally days
// of the week) and the runs a client asks for at once, one run at a time.
// Requests never wait for a run: it happens on this thread, outside the
// request queue, and a run asked for while one is under way is refused.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orven {

class TIniFile;

// Where a run writes its archive copies and log, and how many copies of a
// database it keeps.
struct TArchiveSettings {
  std::filesystem::path root;
  int copies_to_keep = 3;
};

struct TScheduleEntry {
  std::string section;
  std::uint16_t task_mask = 0;
  int hour = 0;
  int minute = 0;
  // Days of the week, 0 Sunday to 6 Saturday; empty: every day.
  std::set<int> weekdays;
};

struct TSchedule {
  std::vector<TScheduleEntry> entries;  // in section order
  TArchiveSettings archive;
};

// The sections BaseTaskBackUp (mask 4), BaseTaskService (496),
// BaseTaskDelete (2) and BaseTaskRestore (8): TaskType 0 or missing gives
// no entry; 2 takes WeekDays (none listed: no entry); Hour and Min must be
// whole numbers. ARCHIV PathArchiv (default: the program folder) and
// CopyArchiv (3).
TSchedule ReadSchedule(const TIniFile& ini, const std::filesystem::path& program_folder);

// The archive settings of a run asked for at once: PathArchiv with the
// program folder's ARHIV as default.
TArchiveSettings ReadRunNowArchive(const TIniFile& ini, const std::filesystem::path& program_folder);

// The task mask of a comma-separated list of task numbers: item n sets bit
// n + 1 when n + 1, taken as a byte, is 0 to 15 ("1,3" gives 20); other
// numbers are passed over. Throws EInvalid on an item that is no number.
std::uint16_t ParseTaskList(std::string_view text);

// The first moment after `after` (local time, whole seconds) at which the
// entry is due; -1 when it never is.
std::time_t NextMoment(const TScheduleEntry& entry, std::time_t after);

class TScheduler {
 public:
  using Runner = std::function<void(std::uint16_t task_mask, const TArchiveSettings& archive)>;

  TScheduler();
  // Stop().
  ~TScheduler();
  TScheduler(const TScheduler&) = delete;
  TScheduler& operator=(const TScheduler&) = delete;

  // What a run does; set before the first schedule or run.
  void SetRunner(Runner runner);
  // Reads the schedule of the settings file in place of the one before.
  void LoadSchedule(const std::filesystem::path& settings_file, const std::filesystem::path& program_folder);
  // Forgets the schedule.
  void ClearTimers();
  // Queues one run at once; false when a run is under way or queued.
  bool RunNow(std::uint16_t task_mask, TArchiveSettings archive);
  // Ends the thread (a run under way is finished first).
  void Stop();

  bool Scheduled() const { return scheduled_.load(); }
  bool Busy() const { return busy_.load(); }
  // How many times the schedule was loaded, for tests.
  int Loads() const { return loads_.load(); }
  // The entries of the schedule loaded last.
  std::vector<TScheduleEntry> Entries() const;

 private:
  void Run();

  mutable std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool changed_ = false;
  Runner runner_;
  TSchedule schedule_;
  struct Job {
    std::uint16_t mask;
    TArchiveSettings archive;
  };
  std::optional<Job> pending_;
  std::atomic<bool> scheduled_{false};
  std::atomic<bool> busy_{false};
  std::atomic<int> loads_{0};
  std::thread thread_;
};

}  // namespace orven
