#include "service/scheduler.h"

#include <chrono>
#include <limits>

#include "core/errors.h"
#include "core/net/net_texts.h"
#include "core/util/ini_file.h"

namespace orven {
namespace fs = std::filesystem;

namespace {

bool WholeNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  try {
    std::size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

}  // namespace

TSchedule ReadSchedule(const TIniFile& ini, const fs::path& program_folder) {
  struct Section {
    const char* name;
    std::uint16_t mask;
  };
  static constexpr Section kSections[] = {
      {"BaseTaskBackUp", 4}, {"BaseTaskService", 496}, {"BaseTaskDelete", 2}, {"BaseTaskRestore", 8}};
  TSchedule schedule;
  schedule.archive.root = program_folder;
  for (const Section& s : kSections) {
    if (!ini.SectionExists(s.name)) continue;
    const int type = ini.ReadInteger(s.name, "TaskType", 0);
    if (type == 0) continue;
    schedule.archive.root = ini.ReadString("ARCHIV", "PathArchiv", program_folder.string());
    schedule.archive.copies_to_keep = ini.ReadInteger("ARCHIV", "CopyArchiv", 3);
    TScheduleEntry e;
    e.section = s.name;
    e.task_mask = s.mask;
    if (type == 2) {
      const std::string days = ini.ReadString(s.name, "WeekDays");
      if (days.empty()) continue;
      std::size_t start = 0;
      bool ok = true;
      while (start <= days.size()) {
        const std::size_t comma = std::min(days.find(',', start), days.size());
        int day = 0;
        if (WholeNumber(Trim(days.substr(start, comma - start)), day) && day >= 0 && day <= 6) {
          e.weekdays.insert(day);
        } else {
          ok = false;
        }
        start = comma + 1;
      }
      if (!ok || e.weekdays.empty()) continue;
    }
    if (!WholeNumber(ini.ReadString(s.name, "Hour"), e.hour) ||
        !WholeNumber(ini.ReadString(s.name, "Min"), e.minute))
      continue;
    schedule.entries.push_back(std::move(e));
  }
  return schedule;
}

TArchiveSettings ReadRunNowArchive(const TIniFile& ini, const fs::path& program_folder) {
  TArchiveSettings a;
  a.root = ini.ReadString("ARCHIV", "PathArchiv", (program_folder / "ARHIV").string());
  a.copies_to_keep = ini.ReadInteger("ARCHIV", "CopyArchiv", 3);
  return a;
}

std::uint16_t ParseTaskList(std::string_view text) {
  std::uint16_t mask = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = Trim(text.substr(start, comma - start));
    int n = 0;
    if (!WholeNumber(item, n))
      throw EInvalid(NetFormat("Неверный номер задачи обслуживания: \"%1\"", {item}));
    const unsigned bit = static_cast<unsigned>(n + 1) & 0xFFu;
    if (bit <= 15) mask = static_cast<std::uint16_t>(mask | (1u << bit));
    start = comma + 1;
  }
  return mask;
}

std::time_t NextMoment(const TScheduleEntry& entry, std::time_t after) {
  std::tm day{};
  ::localtime_r(&after, &day);
  // Today and the following week: a moment of the entry lies among them.
  for (int d = 0; d <= 8; ++d) {
    std::tm t = day;
    t.tm_mday += d;
    t.tm_hour = entry.hour;
    t.tm_min = entry.minute;
    t.tm_sec = 0;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    if (when == -1 || when <= after) continue;
    if (!entry.weekdays.empty() && entry.weekdays.count(t.tm_wday) == 0) continue;
    return when;
  }
  return -1;
}

TScheduler::TScheduler() : thread_([this] { Run(); }) {}

TScheduler::~TScheduler() { Stop(); }

void TScheduler::SetRunner(Runner runner) {
  std::lock_guard lock(m_);
  runner_ = std::move(runner);
}

void TScheduler::LoadSchedule(const fs::path& settings_file, const fs::path& program_folder) {
  TSchedule schedule = ReadSchedule(TIniFile::FromFile(settings_file.string()), program_folder);
  {
    std::lock_guard lock(m_);
    schedule_ = std::move(schedule);
    changed_ = true;
  }
  scheduled_.store(true);
  loads_.fetch_add(1);
  cv_.notify_all();
}

void TScheduler::ClearTimers() {
  {
    std::lock_guard lock(m_);
    schedule_.entries.clear();
    changed_ = true;
  }
  scheduled_.store(false);
  cv_.notify_all();
}

bool TScheduler::RunNow(std::uint16_t task_mask, TArchiveSettings archive) {
  {
    std::lock_guard lock(m_);
    if (stop_ || busy_.load() || pending_) return false;
    pending_ = Job{task_mask, std::move(archive)};
  }
  cv_.notify_all();
  return true;
}

std::vector<TScheduleEntry> TScheduler::Entries() const {
  std::lock_guard lock(m_);
  return schedule_.entries;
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
  std::time_t checked = std::time(nullptr);
  while (!stop_) {
    // The earliest moment of the schedule after the last check.
    std::time_t next = -1;
    for (const auto& e : schedule_.entries) {
      const std::time_t t = NextMoment(e, checked);
      if (t != -1 && (next == -1 || t < next)) next = t;
    }
    auto ready = [&] { return stop_ || changed_ || pending_.has_value(); };
    if (next == -1) {
      cv_.wait(lock, ready);
    } else {
      cv_.wait_until(lock, std::chrono::system_clock::from_time_t(next), ready);
    }
    if (stop_) break;
    changed_ = false;
    std::vector<std::pair<std::uint16_t, TArchiveSettings>> due;
    if (pending_) {
      due.emplace_back(pending_->mask, pending_->archive);
      pending_.reset();
    }
    const std::time_t now = std::time(nullptr);
    // Entries due at the same moment run one after another, in section
    // order; moments that pass during a run are not made up.
    if (next != -1 && now >= next) {
      for (const auto& e : schedule_.entries)
        if (NextMoment(e, checked) == next) due.emplace_back(e.task_mask, schedule_.archive);
      checked = next;
    }
    if (due.empty()) continue;
    Runner runner = runner_;
    busy_.store(true);
    lock.unlock();
    for (const auto& [mask, archive] : due) {
      try {
        if (runner) runner(mask, archive);
      } catch (const std::exception&) {
        // A run reports into its log; anything else it throws ends only
        // that run, never the thread.
      }
    }
    lock.lock();
    busy_.store(false);
    checked = std::max(checked, std::time(nullptr));
  }
}

}  // namespace orven
