// The program's start: a window of 500 controls translated by
// TranslateComponents beside bare look-ups of the same texts in the same
// dictionary (aim: the bare time / the translation's >= 0.3, so the walk
// over the widgets costs at most about three look-ups per text).
//
// Beside it, the session start's and close's work on the projects database
// (the edition row, the journal's row opened, the used files read; at the
// close the used files written back and the journal closed) through the
// program's routines, against the same statements through the bare client
// API (aim: bare / ours >= 0.8).
//
// It lives under bench/ui because it needs Qt Widgets, which only ui/
// folders may use; its QApplication is made in its own main().

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "app/cli_texts.h"
#include "app/program_start.h"
#include "app/ui/translate_components.h"
#include "app/used_files.h"
#include "bench/alternate.h"
#include "bench/bare_isc.h"
#include "bench/bench_projects_db.h"
#include "core/dict/dictionary.h"
#include "db/dm_prg.h"
#include "users/session_journal.h"

namespace orven::bench {
namespace {

// The Russian texts of the program's dictionary, as windows show them.
std::vector<std::string> DictionaryTexts() {
  std::vector<std::string> texts;
  const TDictionary& d = GlobalDictionary();
  for (int i = 0; i < d.Count(); ++i)
    if (!d[i].TextA.empty() && d[i].TextA.find('\n') == std::string::npos) texts.push_back(d[i].TextA);
  return texts;
}

// 500 controls in groups of ten: labels, buttons, check boxes and combo
// boxes of three items, each captioned with a text of the dictionary.
struct TBenchWindow {
  std::unique_ptr<QWidget> root;
  std::vector<std::string> texts;  // every text the window shows, once per place
};

TBenchWindow MakeWindow(const std::vector<std::string>& source) {
  TBenchWindow w;
  w.root = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(w.root.get());
  std::size_t next = 0;
  auto text = [&]() -> const std::string& {
    const std::string& t = source[next++ % source.size()];
    w.texts.push_back(t);
    return t;
  };
  QGroupBox* group = nullptr;
  QVBoxLayout* inner = nullptr;
  for (int i = 0; i < 500; ++i) {
    if (i % 10 == 0) {
      group = new QGroupBox(QString::fromStdString(text()), w.root.get());
      inner = new QVBoxLayout(group);
      layout->addWidget(group);
    }
    QWidget* control = nullptr;
    switch (i % 4) {
      case 0:
        control = new QLabel(QString::fromStdString(text()), group);
        break;
      case 1:
        control = new QPushButton(QString::fromStdString(text()), group);
        break;
      case 2:
        control = new QCheckBox(QString::fromStdString(text()), group);
        break;
      default: {
        auto* combo = new QComboBox(group);
        for (int k = 0; k < 3; ++k) combo->addItem(QString::fromStdString(text()));
        control = combo;
        break;
      }
    }
    control->setToolTip(QString::fromStdString(text()));
    inner->addWidget(control);
  }
  return w;
}

void BM_TranslateWindow(benchmark::State& state) {
  const std::vector<std::string> source = DictionaryTexts();
  if (source.empty()) {
    state.SkipWithError("no dictionary");
    return;
  }
  TBenchWindow window = MakeWindow(source);
  TDictionary& d = GlobalDictionary();
  std::size_t found = 0;
  TSide bare{"lookups", [&] {
               return TimeIt([&] {
                 for (const std::string& t : window.texts) found += d.Lookup(t, 'A', 'B').size();
               });
             }};
  // Each run translates a new window from Russian to Ukrainian, as a
  // window does when it is made under the Ukrainian interface; making it
  // is not timed.
  TSide translate{"translate", [&] {
                    TBenchWindow fresh = MakeWindow(source);
                    return TimeIt([&] { TranslateComponents(*fresh.root, 1); });
                  }};
  RunAlternating(state, "TranslateComponents of 500 controls", bare, translate, ">= 0.3");
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_TranslateWindow)->Iterations(Repetitions(9))->UseManualTime()->Unit(benchmark::kMillisecond);

// The user's 14 used files, as a session closes with them.
std::vector<TUsedFile> UsedFiles() {
  std::vector<TUsedFile> files;
  for (int i = 0; i < kMaxUsedFiles; ++i)
    files.push_back({"/home/u/p" + std::to_string(i) + ".qmv8", 45000.5 - i});
  return files;
}

constexpr const char* kComputer = "PC1[127.0.0.1]";
constexpr const char* kUser = "U1";
constexpr const char* kRun = "RUN-1";

void BM_SessionDatabaseWork(benchmark::State& state) {
  TempProjectsDatabase base("orven_start_bench");
  TdmPrg prg(QuietServices());
  prg.Connect(base.params.location, false);
  if (!prg.IsConnected()) {
    state.SkipWithError("the projects database did not connect");
    return;
  }
  const std::vector<TUsedFile> files = UsedFiles();
  std::vector<std::string> texts;
  for (const TUsedFile& f : files) texts.push_back(UsedFileText(f));
  std::size_t seen = 0;

  TSide ours{"ours", [&] {
               return TimeIt([&] {
                 seen += CheckProjectsEdition(prg.dbProjects(), kProgramEdition, kProgramEditionDate).stored;
                 OpenJournalSession(prg, kComputer, "Smetchik");
                 seen += LoadUsedFiles(prg.dbProjects(), kUser).size();
                 SaveUsedFiles(prg.dbProjects(), kUser, files);
                 CloseAllSessions(prg, kComputer, kRun);
               });
             }};

  BareIsc bare(base.params.location);
  isc_tr_handle tr = 0;
  tr = bare.Start();
  BareIsc::Statement edition(bare, &tr,
                             "SELECT VALUEI, VALUESTR FROM OPTIONS2 WHERE COED = ? AND USERNAME = ?");
  BareIsc::Statement journal_count(bare, &tr, "SELECT COUNT(*) FROM JURNAL WHERE PGUID = ? AND NAMEUSER = ?");
  BareIsc::Statement journal_open(
      bare, &tr,
      "UPDATE JURNAL SET DOSTUP = 1, CLOSES = ?, OPENS = ?, NAMECU = ? WHERE PGUID = ? AND NAMEUSER = ?");
  BareIsc::Statement used_read(
      bare, &tr, "SELECT VALUESTR FROM OPTIONS2 WHERE USERNAME = ? AND COED > 3100 AND COED < 3115");
  BareIsc::Statement used_delete(bare, &tr,
                                 "DELETE FROM OPTIONS2 WHERE USERNAME = ? AND COED > 3100 AND COED < 3115");
  BareIsc::Statement used_insert(
      bare, &tr,
      "INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI, VALUESTR, VALUEDOUBLE) VALUES (?, ?, 0, ?, 0)");
  BareIsc::Statement journal_close(
      bare, &tr, "UPDATE JURNAL SET DOSTUP = 3, CLOSES = ? WHERE NAMEUSER = ? AND DOSTUP IS DISTINCT FROM 3");
  BareIsc::Statement projects_close(
      bare, &tr,
      "UPDATE JURNAL2 SET DOSTUP = 3, CLOSES = ? WHERE NAMECOMP = ? AND DOSTUP IS "
      "DISTINCT FROM 3 AND SESSIONID = ?");
  bare.Commit(&tr);
  const std::string guid(kJournalSessionGuid);
  const std::string admin = "\xC0\xC4\xCC\xC8\xCD\xC8\xD1\xD2\xD0\xC0\xD2\xCE\xD0";  // АДМИНИСТРАТОР
  const std::string now = "18.12.2026 10:00:00";
  TSide bare_side{"bare", [&] {
                    return TimeIt([&] {
                      tr = bare.Start();
                      edition.Int(0, 40000);
                      edition.Bind(1, admin);
                      edition.Execute();
                      while (edition.Fetch()) seen += static_cast<std::size_t>(edition.Integer(0));
                      bare.Commit(&tr);
                      tr = bare.Start();
                      journal_count.Bind(0, guid);
                      journal_count.Bind(1, kComputer);
                      journal_count.Execute();
                      while (journal_count.Fetch())
                        seen += static_cast<std::size_t>(journal_count.Integer(0));
                      journal_open.Bind(0, now);
                      journal_open.Bind(1, now);
                      journal_open.Bind(2, "Smetchik");
                      journal_open.Bind(3, guid);
                      journal_open.Bind(4, kComputer);
                      journal_open.Execute();
                      bare.Commit(&tr);
                      tr = bare.Start();
                      used_read.Bind(0, kUser);
                      used_read.Execute();
                      while (used_read.Fetch()) seen += used_read.Text(0).size();
                      bare.Commit(&tr);
                      tr = bare.Start();
                      used_delete.Bind(0, kUser);
                      used_delete.Execute();
                      for (std::size_t i = 0; i < texts.size(); ++i) {
                        used_insert.Bind(0, kUser);
                        used_insert.Int(1, static_cast<ISC_LONG>(kFirstUsedFileCode + i));
                        used_insert.Bind(2, texts[i]);
                        used_insert.Execute();
                      }
                      bare.Commit(&tr);
                      tr = bare.Start();
                      journal_close.Bind(0, now);
                      journal_close.Bind(1, kComputer);
                      journal_close.Execute();
                      projects_close.Bind(0, now);
                      projects_close.Bind(1, kComputer);
                      projects_close.Bind(2, kRun);
                      projects_close.Execute();
                      bare.Commit(&tr);
                    });
                  }};
  RunAlternating(state, "Session start and close on the projects database", bare_side, ours, ">= 0.8", 2);
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_SessionDatabaseWork)
    ->Iterations(Repetitions(15))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orven::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  (void)orven::LoadDictionaryFile(orven::CliTermDictionaryFile().string());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
