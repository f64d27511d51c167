#include "service/base_serviced.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "core/ids/new_id.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "service/database_registry.h"
#include "service/service_utils.h"

namespace orven {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCaptionConnect = "Ошибка подключения к серверу";

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string GuidWithoutBraces() {
  std::string id = GetNewId();
  id.erase(std::remove(id.begin(), id.end(), '{'), id.end());
  id.erase(std::remove(id.begin(), id.end(), '}'), id.end());
  return id;
}

// The nearest folder that exists, for the free space of a folder still to
// be made.
fs::path ExistingFolder(fs::path p) {
  std::error_code ec;
  while (!p.empty() && !fs::is_directory(p, ec)) {
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return p.empty() ? fs::path(".") : p;
}

}  // namespace

std::string DatabaseErrorText(const EFbError& error, std::string_view caption) {
  std::string text = FirebirdErrorText(static_cast<std::int32_t>(error.GdsCode()), "");
  if (!caption.empty()) text.append("\n").append(caption);
  if (!error.StatusText().empty()) text.append("\n").append(error.StatusText());
  return text;
}

bool EnoughFreeSpace(std::uintmax_t free_bytes, std::uintmax_t size, int factor) {
  if (factor <= 0) return true;
  const auto f = static_cast<std::uintmax_t>(factor);
  if (size > UINTMAX_MAX / f) return false;
  return free_bytes >= size * f;
}

bool IsArchiveCopyName(std::string_view name, std::string_view stem, std::string_view ext) {
  constexpr std::string_view kPattern = "DDDD_DD_DD_DD_DD_";
  if (name.size() != kPattern.size() + stem.size() + ext.size()) return false;
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (kPattern[i] == 'D' ? !std::isdigit(c) : c != '_') return false;
  }
  return Upper(name.substr(kPattern.size())) == Upper(std::string(stem) + std::string(ext));
}

TClassBaseServiced::TClassBaseServiced(TServiceSettings settings) : settings_(std::move(settings)) {}

FbConnectParams TClassBaseServiced::SqlParams() const {
  if (server.empty()) return ServiceConnectParams(settings_, database_file);
  FbConnectParams p;
  p.location = server + ":" + database_file.string();
  p.user = settings_.firebird_user;
  p.password = settings_.firebird_password;
  return p;
}

FbServiceParams TClassBaseServiced::ManagerParams() const {
  FbServiceParams p = ServiceManagerParams(settings_);
  if (!server.empty()) p.server = server;
  return p;
}

TTaskResults TClassBaseServiced::RunTasks(TStrErrorRec& errors) {
  TTaskResults r;
  if (task_mask & kTaskPurgeAndIndex) {
    r.purge = PurgeDeletedObjects(errors.purge);
    r.index = BuildSearchIndex(errors.index);
  }
  if (task_mask & kTaskArchive) r.archive = MakeArchiveCopy(errors.archive) ? kTaskDone : kTaskFailed;
  if (task_mask & kTaskPack) {
    if (r.archive == kTaskNotRun) r.archive = MakeArchiveCopy(errors.archive) ? kTaskDone : kTaskFailed;
    if (r.archive != kTaskFailed) r.pack = Pack(errors);
  }
  if (task_mask & kTaskCombined) {
    auto combined = [&] {
      return (r.purge == kTaskFailed || r.archive == kTaskFailed || r.pack == kTaskFailed) ? kTaskFailed
                                                                                           : kTaskDone;
    };
    try {
      if (task_mask & kTaskCombinedPurge) r.purge = PurgeDeletedObjects(errors.purge);
      if (task_mask & kTaskCombinedIndex) r.index = BuildSearchIndex(errors.index);
      if (r.archive == kTaskNotRun && (task_mask & kTaskCombinedArchive)) {
        r.archive = MakeArchiveCopy(errors.archive) ? kTaskDone : kTaskFailed;
        if (r.archive == kTaskFailed) {
          r.combined = combined();
          return r;
        }
      }
      if (task_mask & kTaskCombinedPack) r.pack = Pack(errors);
    } catch (...) {
      r.combined = combined();
      throw;
    }
    r.combined = combined();
  }
  return r;
}

int TClassBaseServiced::Pack(TStrErrorRec& errors) {
  fs::path moved;
  if (!MoveDatabaseAside(moved, errors.pack)) return kTaskFailed;
  errors.pack.clear();
  return RestoreFromArchive(moved, errors.pack) ? kTaskDone : kTaskFailed;
}

bool TClassBaseServiced::MakeArchiveCopy(std::string& error) {
  if (!CheckFreeSpace(database_file, error, 2)) return false;
  if (CountOtherAttachments(error) > 0) {
    error += "К базе данных подключены пользователи. ";
    error += "Сохранение в архив невозможно!";
    return false;
  }
  const fs::path folder = archive_file.parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    error += "Ошибка создания папки: " + folder.string();
    return false;
  }
  error.clear();
  if (!BackupToFile(error)) return false;
  RotateArchiveCopies(folder);
  return true;
}

bool TClassBaseServiced::BackupToFile(std::string& error) {
  const fs::path folder = archive_file.parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    error = "Ошибка создания папки: " + folder.string();
    return false;
  }
  try {
    FbServices::Backup(ManagerParams(), database_file.string(), archive_file.string());
    return true;
  } catch (const EFbError& e) {
    error = DatabaseErrorText(e, kCaptionConnect);
    return false;
  }
}

bool TClassBaseServiced::CheckFreeSpace(const fs::path& file, std::string& error, int factor) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = "Файл " + file.string() + " не существует";
    return false;
  }
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    error += ec.message();
    return true;
  }
  const fs::space_info space = fs::space(ExistingFolder(archive_file.parent_path()), ec);
  if (ec) {
    // Space that cannot be measured does not stop the copy: the backup
    // itself reports a full disk.
    error += ec.message();
    return true;
  }
  if (!EnoughFreeSpace(space.free, size, factor)) {
    error = "Для проведения архивации и восстановления базы данных не достаточно места на диске";
    return false;
  }
  return true;
}

int TClassBaseServiced::CountOtherAttachments(std::string& error) {
  try {
    FbDatabase db = FbDatabase::Attach(SqlParams());
    try {
      FbTransaction tr(db, ServiceTxParams());
      // Our own attachment and the engine's system ones do not count; the
      // remote process name is empty for the embedded engine's users.
      FbStatement st(tr,
                     "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                     "AND MON$SYSTEM_FLAG = 0");
      st.Execute();
      const int count = st.Fetch() ? st.Column(0).AsInt32() : -1;
      st.Close();
      tr.Commit();
      return count;
    } catch (const std::exception& e) {
      error += e.what();
      return -1;
    }
  } catch (const EFbError& e) {
    error += " " + DatabaseErrorText(e, kCaptionConnect);
    return -1;
  }
}

bool TClassBaseServiced::ShutdownDatabase(std::string& error) {
  try {
    FbServices::Shutdown(ManagerParams(), database_file.string());
    return true;
  } catch (const EFbError& e) {
    error = DatabaseErrorText(e, "Ошибка отключения базы данных");
    return false;
  }
}

bool TClassBaseServiced::BringDatabaseOnline(std::string& error) {
  try {
    FbServices::BringOnline(ManagerParams(), database_file.string());
    return true;
  } catch (const EFbError& e) {
    error = DatabaseErrorText(e, "Ошибка включения базы данных");
    return false;
  }
}

bool TClassBaseServiced::MoveDatabaseAside(fs::path& moved, std::string& error) {
  if (!CheckFreeSpace(database_file, error, 1)) return false;
  // On this system a file moves even while an engine has it open, and what
  // is written after that is lost with the moved-aside file: nobody may be
  // attached while it moves.
  if (!ShutdownDatabase(error)) return false;
  moved = database_file;
  moved.replace_extension(".bak");
  std::error_code ec;
  fs::remove(moved, ec);
  fs::rename(database_file, moved, ec);
  if (ec) {
    std::string ignored;
    BringDatabaseOnline(ignored);
    error = "Не удалось создать архив базы данных";
    return false;
  }
  return true;
}

bool TClassBaseServiced::PutDatabaseBack(const fs::path& moved) {
  std::error_code ec;
  if (!fs::exists(moved, ec)) return false;
  fs::remove(database_file, ec);
  fs::rename(moved, database_file, ec);
  if (ec) return false;
  // It was shut down before it moved.
  std::string ignored;
  BringDatabaseOnline(ignored);
  return true;
}

bool TClassBaseServiced::RestoreFromArchive(const fs::path& moved, std::string& error) {
  const fs::path target =
      database_file.parent_path() / (GuidWithoutBraces() + database_file.extension().string());
  try {
    FbServices::Restore(ManagerParams(), archive_file.string(), target.string());
  } catch (const EFbError& e) {
    if (!moved.empty()) PutDatabaseBack(moved);
    error = DatabaseErrorText(e,
                              "Формат базы данных не поддерживается текущей версией СУБД. "
                              "Обратитесь к разработчикам!");
    return false;
  }
  std::error_code ec;
  fs::rename(target, database_file, ec);
  if (ec) {
    PutDatabaseBack(moved);
    error = "Неизвестная ошибка во время восстановления архива:  " + archive_file.string();
    return false;
  }
  fs::remove(moved, ec);
  return true;
}

int TClassBaseServiced::RotateArchiveCopies(const fs::path& folder) {
  const std::string stem = database_file.stem().string();
  const std::string ext = archive_file.extension().string();
  std::vector<std::string> found;
  FindFiles(folder, ext, found, "*" + stem + "*.*");
  std::vector<fs::path> copies;
  for (const auto& f : found) {
    const fs::path p(f);
    if (p.parent_path() == folder && IsArchiveCopyName(p.filename().string(), stem, ext)) copies.push_back(p);
  }
  std::sort(copies.begin(), copies.end(),
            [](const fs::path& a, const fs::path& b) { return Upper(a.string()) < Upper(b.string()); });
  const int count = static_cast<int>(copies.size());
  const int keep = std::max(copies_to_keep, 0);
  for (int i = 0; i < count - keep; ++i) {
    std::error_code ec;
    // A copy that cannot be deleted is passed over; the next run tries again.
    fs::remove(copies[static_cast<std::size_t>(i)], ec);
  }
  return count;
}

}  // namespace orven
