#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/errors.h"
#include "core/util/ini_file.h"
#include "service/scheduler.h"

namespace orven {
namespace {

TEST(TaskList, NumbersBecomeMaskBits) {
  struct Case {
    const char* list;
    int mask;
  };
  const Case cases[] = {{"1,3", 20}, {"0", 2},      {"2", 8},  {"4,5,6,7", 480}, {" 1 , 1 ", 4},
                        {"-1", 1},   {"14", 32768}, {"15", 0}, {"255", 1}};
  for (const Case& c : cases) EXPECT_EQ(ParseTaskList(c.list), c.mask) << c.list;
  for (const char* bad : {"x", "1,,3", "1;3", ""}) EXPECT_THROW(ParseTaskList(bad), EInvalid) << bad;
}

TEST(Schedule, SectionsBecomeEntriesOnlyWhenComplete) {
  const TIniFile ini = TIniFile::FromBytes(
      "[BaseTaskBackUp]\nTaskType=1\nHour=2\nMin=30\n"
      "[BaseTaskService]\nTaskType=2\nWeekDays=1,3,5\nHour=3\nMin=0\n"
      "[BaseTaskDelete]\nTaskType=2\nWeekDays=\nHour=2\nMin=0\n"
      "[BaseTaskRestore]\nTaskType=1\nHour=x\nMin=5\n");
  const TSchedule s = ReadSchedule(ini, "/srv/kvb");
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(s.entries[0].section, "BaseTaskBackUp");
  EXPECT_EQ(s.entries[0].task_mask, 4);
  EXPECT_EQ(s.entries[0].hour, 2);
  EXPECT_EQ(s.entries[0].minute, 30);
  EXPECT_TRUE(s.entries[0].weekdays.empty());
  EXPECT_EQ(s.entries[1].task_mask, 496);
  EXPECT_EQ(s.entries[1].weekdays, (std::set<int>{1, 3, 5}));
  // Without ARCHIV: the schedule writes under the program folder, a run at
  // once under its ARHIV.
  EXPECT_EQ(s.archive.root, "/srv/kvb");
  EXPECT_EQ(s.archive.copies_to_keep, 3);
  EXPECT_EQ(ReadRunNowArchive(ini, "/srv/kvb").root, "/srv/kvb/ARHIV");
  const TIniFile with_archive = TIniFile::FromBytes("[ARCHIV]\nPathArchiv=/backup\nCopyArchiv=5\n");
  EXPECT_EQ(ReadRunNowArchive(with_archive, "/srv/kvb").root, "/backup");
  EXPECT_EQ(ReadRunNowArchive(with_archive, "/srv/kvb").copies_to_keep, 5);
}

std::time_t Local(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(Schedule, NextMomentsByDayAndWeekday) {
  TScheduleEntry daily{"d", 4, 2, 30, {}};
  // 2026-12-17 is a Thursday.
  EXPECT_EQ(NextMoment(daily, Local(2026, 12, 17, 1, 0)), Local(2026, 12, 17, 2, 30));
  EXPECT_EQ(NextMoment(daily, Local(2026, 12, 17, 2, 30)), Local(2026, 12, 18, 2, 30));
  TScheduleEntry weekly{"w", 4, 2, 30, {1, 3, 5}};
  EXPECT_EQ(NextMoment(weekly, Local(2026, 12, 17, 1, 0)), Local(2026, 12, 18, 2, 30));  // Friday
  EXPECT_EQ(NextMoment(weekly, Local(2026, 12, 18, 3, 0)), Local(2026, 12, 21, 2, 30));  // Monday
}

TEST(Scheduler, OneRunAtATimeOnItsOwnThread) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  int runs = 0;
  std::uint16_t seen = 0;
  TScheduler scheduler;
  scheduler.SetRunner([&](std::uint16_t mask, const TArchiveSettings&) {
    std::unique_lock lock(m);
    ++runs;
    seen = mask;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  EXPECT_TRUE(scheduler.RunNow(20, {}));
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return runs == 1; });
  }
  // The caller is not held up, and a second run is refused meanwhile.
  EXPECT_TRUE(scheduler.Busy());
  EXPECT_FALSE(scheduler.RunNow(4, {}));
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  scheduler.Stop();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, 20);
}

}  // namespace
}  // namespace orven
