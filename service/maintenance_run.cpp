#include "service/maintenance_run.h"

#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/file/atomic_file.h"
#include "service/database_registry.h"
#include "service/service_core.h"
#include "users/settings_base_schema.h"

namespace orven {
namespace fs = std::filesystem;

namespace {

std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto it = values.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && it != values.end()) {
      out += *it++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

constexpr std::string_view kArchiveTask = "Создание архивных копий";
constexpr std::string_view kPackTask = "Упаковка баз данных";
constexpr std::string_view kPurgeTask = "Очищать удалённые объекты";
constexpr std::string_view kIndexTask = "Формирование базы поиска";

// The day's log: loaded when it exists, else a new one with its root.
class TLog {
 public:
  explicit TLog(fs::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (fs::exists(file_, ec)) {
      const pugi::xml_parse_result r =
          doc_.load_file(file_.c_str(), pugi::parse_default | pugi::parse_declaration);
      if (!r || !doc_.child("Лог"))
        throw EInvalid(T("Журнал обслуживания повреждён") + ": " + file_.string());
    } else {
      auto decl = doc_.append_child(pugi::node_declaration);
      decl.append_attribute("version") = "1.0";
      decl.append_attribute("encoding") = "UTF-8";
      doc_.append_child("Лог");
    }
  }
  pugi::xml_node Item() {
    pugi::xml_node item = doc_.child("Лог").append_child("ITEM");
    item.append_attribute("Время") = LocalTime("%H:%M").c_str();
    return item;
  }
  // Written whole each time, lines ended by CR LF.
  void Save() {
    std::ostringstream out;
    doc_.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    std::string text;
    for (char c : out.str()) {
      if (c == '\n') text += '\r';
      text += c;
    }
    WriteFileAtomically(file_, text, 0644);
  }

 private:
  fs::path file_;
  pugi::xml_document doc_;
};

void Attr(pugi::xml_node n, const char* name, std::string_view value) {
  n.append_attribute(name) = std::string(value).c_str();
}

void FailedItem(TLog& log, const TClassBaseServiced& s, std::string_view summary,
                std::initializer_list<std::pair<std::string_view, std::string>> tasks) {
  pugi::xml_node item = log.Item();
  Attr(item, "Домен", s.display_name);
  Attr(item, "Итог", summary);
  Attr(item.append_child("Файл"), "БД", s.database_file.string());
  for (const auto& [name, status] : tasks) {
    pugi::xml_node t = item.append_child("Задача");
    Attr(t, "Имя", name);
    Attr(t, "Статус", status);
  }
}

void DoneItem(TLog& log, const TClassBaseServiced& s, std::string_view status, std::string_view task = {}) {
  pugi::xml_node item = log.Item();
  Attr(item, "Домен", s.display_name);
  Attr(item, "БД", s.database_file.string());
  if (!task.empty()) Attr(item, "Задача", task);
  Attr(item, "Статус", status);
}

void WriteItems(TLog& log, const TClassBaseServiced& s, const TTaskResults& r, const TStrErrorRec& e) {
  if (s.task_mask & kTaskCombined) {
    if (r.combined == kTaskDone) {
      DoneItem(log, s, "прошла обслуживание.");
      return;
    }
    pugi::xml_node item = log.Item();
    Attr(item, "Домен", s.display_name);
    Attr(item, "Итог", "База данных не прошла обслуживание.");
    Attr(item.append_child("Файл"), "БД", s.database_file.string());
    auto task = [&](int result, std::string_view name, std::string_view failed, const std::string& error) {
      if (result == kTaskNotRun) return;
      pugi::xml_node t = item.append_child("Задача");
      Attr(t, "Имя", name);
      Attr(t, "Статус", result == kTaskDone ? "Выполнена " : Fill(failed, {error}));
    };
    task(r.archive, kArchiveTask, "Ошибка. %s.", e.archive);
    task(r.pack, kPackTask, "Ошибка. %s.", e.pack);
    task(r.purge, kPurgeTask, "Ошибка. %s. ", e.purge);
    task(r.index, kIndexTask, "Ошибка. %s. ", e.index);
    return;
  }
  if (r.archive == kTaskDone) DoneItem(log, s, "Архив базы данных создан");
  if (r.archive == kTaskFailed)
    FailedItem(log, s, "Архив базы данных не создан.", {{kArchiveTask, Fill("Ошибка. %s.", {e.archive})}});
  if (r.pack == kTaskDone) DoneItem(log, s, "База данных восстановлена");
  if (r.pack == kTaskFailed)
    DoneItem(log, s, Fill("Ошибка: %s . База данных не восстановлена", {e.pack}), kPackTask);
  if (r.purge == kTaskDone) DoneItem(log, s, "База данных от удаленных объектов очищена");
  if (r.purge == kTaskFailed)
    DoneItem(log, s, Fill("Ошибка: %s . База данных от удаленных объектов не очищена", {e.purge}),
             "Очищать удалённые \"объекты\"");
  if (r.index == kTaskDone) DoneItem(log, s, "База данных поиска сформирована");
  if (r.index == kTaskFailed)
    DoneItem(log, s, Fill("Ошибка: %s . База данных поиска не сформирована", {e.index}), kIndexTask);
}

void RunLevelError(const fs::path& folder, const std::string& domain, const std::string& error) {
  try {
    std::error_code ec;
    fs::create_directories(folder, ec);
    TLog log(LogFileName(folder));
    pugi::xml_node item = log.Item();
    Attr(item, "Домен", domain);
    Attr(item, "Статус", Fill("Ошибка: %s .", {error}));
    log.Save();
  } catch (const std::exception&) {
    // A log that cannot be written loses this entry; the service runs on.
  }
}

}  // namespace

int ReadGlobalSettingsXml(std::string_view xml, int fallback) {
  if (Trim(std::string(xml)).empty()) return fallback;
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
  if (!r) throw EInvalid(T("Общие настройки не читаются") + ": " + r.description());
  const pugi::xml_node sostav =
      doc.find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "SOSTAV"; });
  if (!sostav) return fallback;
  const std::string value = Trim(sostav.attribute("FGlobalSaveDeletedMax").value());
  try {
    std::size_t used = 0;
    const int days = std::stoi(value, &used);
    return used == value.size() ? days : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

fs::path LogFileName(const fs::path& folder) {
  return folder / ("LogBase_" + LocalTime("%Y_%m_%d") + ".xml");
}

fs::path ServiceAllDatabases(const TServiceSettings& settings, const TMaintenanceRun& run) {
  const fs::path service_db = run.program_folder / ServiceDatabaseFileName(kEditionUkraine);
  fs::path log_folder = TKVBServiceZRX::GetDataFolders(service_db).log;
  const std::string domain = ServiceConnectParams(settings, service_db).location;
  std::vector<std::unique_ptr<TClassBaseServiced>> list;
  std::string run_error;
  // No common-settings row means the default age, not 0: a missing row
  // must not purge everything deleted before this very moment.
  int purge_age = kDefaultPurgeDays;
  try {
    FbDatabase db = FbDatabase::Attach(ServiceConnectParams(settings, service_db));
    FbTransaction tr(db, ServiceTxParams());
    {
      FbStatement st(tr, "SELECT USERFACE FROM USERSF WHERE NAMEU = :NAMEU AND VERSION = :VERSION");
      st.Param("NAMEU").SetString(kCommonSettingsKey);
      st.Param("VERSION").SetInt32(kRegisterVersion);
      st.Execute();
      if (st.Fetch()) purge_age = ReadGlobalSettingsXml(st.Column(0).AsString(), kDefaultPurgeDays);
    }
    FbStatement st(
        tr,
        "SELECT NAMEU, NAMEW, FILENAME, SERVERIP, PORTIP, DMNTYPE FROM DOMENF WHERE VERSION = :VERSION "
        "AND DMNTYPE IN (2, 12, 16, 18) AND (FSCHED IS NULL OR FSCHED <> 'N')");
    st.Param("VERSION").SetInt32(kRegisterVersion);
    st.Execute();
    const std::string stamp = LocalTime("%Y_%m_%d_%H_%M_");
    while (st.Fetch()) {
      auto s = std::make_unique<TClassBaseServiced>(settings);
      s->key = st.Column(0).AsString();
      s->display_name = st.Column(1).AsString();
      s->database_file = Trim(st.Column(2).AsString());
      const std::string server_ip = Trim(st.Column(3).AsString());
      const std::string port = Trim(st.Column(4).AsString());
      s->database_type = st.Column(5).AsInt32();
      if (server_ip.empty()) {
        if (!port.empty()) s->server = "127.0.0.1/" + port;
      } else {
        s->server = port.empty() ? server_ip : server_ip + "/" + port;
      }
      s->task_mask = run.task_mask;
      if (s->database_type == kDomainUsers) s->task_mask = kTaskArchive;
      if (s->database_type != kDomainProjects)
        s->task_mask &=
            static_cast<std::uint16_t>(~(kTaskPurgeAndIndex | kTaskCombinedPurge | kTaskCombinedIndex));
      s->purge_age = purge_age;
      s->copies_to_keep = run.copies_to_keep;
      fs::path folder;
      std::string ext;
      if (s->database_type == kDomainUserNorms) {
        folder = run.archive_root / "USER";
        ext = ".gbp";
      } else if (s->database_type == kDomainCompany || s->database_type == kDomainUsers) {
        folder = run.archive_root / "USER";
        ext = ".gbс";  // Cyrillic es, as the program's archives have it
      } else {
        folder = run.archive_root / "PROJECT";
        ext = ".gbx";
      }
      for (const fs::path& f : {folder, run.archive_root / "BASE_LOG"}) {
        std::error_code ec;
        fs::create_directories(f, ec);
        if (!fs::is_directory(f, ec)) throw EInvalid(T("Ошибка создания папки") + ": " + f.string());
      }
      log_folder = run.archive_root / "BASE_LOG";
      s->archive_file = folder / (stamp + s->database_file.stem().string() + ext);
      list.push_back(std::move(s));
    }
    tr.Commit();
  } catch (const EFbError& e) {
    run_error = DatabaseErrorText(e, "Ошибка подключения к серверу");
  } catch (const std::exception& e) {
    run_error = e.what();
  }
  if (!run_error.empty()) {
    RunLevelError(log_folder, domain, run_error);
    return {};
  }
  try {
    TLog log(LogFileName(log_folder));
    for (auto& s : list) {
      TStrErrorRec errors;
      try {
        WriteItems(log, *s, s->RunTasks(errors), errors);
      } catch (const std::exception& e) {
        pugi::xml_node item = log.Item();
        Attr(item, "Домен", s->display_name);
        Attr(item, "Статус",
             Fill("Ошибка выполнения обслуживания базы: %s. %s %s %s ",
                  {e.what(), errors.archive, errors.pack, errors.purge}));
      }
      log.Save();
    }
    if (list.empty()) log.Save();
    return LogFileName(log_folder);
  } catch (const std::exception&) {
    // A day's log that cannot be read stops the run before any database is
    // serviced; nothing is written over it.
    return {};
  }
}

}  // namespace orven
