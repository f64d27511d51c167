#include "platform/fb/fb_services.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/fb/fb_api.h"
#include "platform/fb/fb_engine.h"
#include "platform/text/cp1251.h"

namespace orven {

using fb_detail::CheckStatus;
using fb_detail::ThrowLayerError;

namespace {

// Attach block: one-byte lengths.
std::string AttachBlock(const FbServiceParams& p) {
  std::string b;
  b.push_back(static_cast<char>(isc_spb_version));
  b.push_back(static_cast<char>(isc_spb_current_version));
  auto add = [&](char tag, std::string_view v) {
    if (v.size() > 255) ThrowLayerError("Service parameter too long");
    b.push_back(tag);
    b.push_back(static_cast<char>(v.size()));
    b.append(v);
  };
  if (!p.user.empty()) add(isc_spb_user_name, Utf8ToCp1251(p.user));
  if (!p.password.empty()) add(isc_spb_password, Utf8ToCp1251(p.password));
  // Without a server the embedded engine answers itself: never a loop-back
  // server that happens to listen.
  if (p.server.empty()) add(isc_spb_config, "Providers=Engine12");
  // File names are this system's UTF-8 bytes: the server takes them as they
  // are instead of transliterating them from its own character set.
  add(isc_spb_utf8_filename, "");
  return b;
}

// Start block: an action followed by items with two-byte lengths.
class StartBlock {
 public:
  explicit StartBlock(char action) { b_.push_back(action); }
  void Text(char tag, std::string_view v) {
    if (v.size() > 65535) ThrowLayerError("Service parameter too long");
    b_.push_back(tag);
    b_.push_back(static_cast<char>(v.size() & 0xFF));
    b_.push_back(static_cast<char>((v.size() >> 8) & 0xFF));
    b_.append(v);
  }
  void Int(char tag, std::uint32_t v) {
    b_.push_back(tag);
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void Byte(char tag, char v) {
    b_.push_back(tag);
    b_.push_back(v);
  }
  void Flag(char tag) { b_.push_back(tag); }
  const std::string& Bytes() const { return b_; }

 private:
  std::string b_;
};

class ServiceHandle {
 public:
  explicit ServiceHandle(const FbServiceParams& p) {
    const std::string name = p.server.empty() ? "service_mgr" : p.server + ":service_mgr";
    const std::string spb = AttachBlock(p);
    ISC_STATUS_ARRAY status;
    isc_service_attach(status, static_cast<unsigned short>(name.size()), name.c_str(), &handle_,
                       static_cast<unsigned short>(spb.size()), spb.data());
    CheckStatus(status);
  }
  ~ServiceHandle() {
    ISC_STATUS_ARRAY status;
    if (handle_ != 0) isc_service_detach(status, &handle_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;

  void Start(const StartBlock& block) {
    ISC_STATUS_ARRAY status;
    const std::string& b = block.Bytes();
    isc_service_start(status, &handle_, nullptr, static_cast<unsigned short>(b.size()), b.data());
    CheckStatus(status);
  }

  // Reads the output until the service reports its end; the action's
  // failure arrives as the error of a query.
  std::vector<std::string> ReadToEnd() {
    std::vector<std::string> lines;
    const char items[] = {isc_info_svc_line};
    char buffer[16384];
    for (;;) {
      ISC_STATUS_ARRAY status;
      isc_service_query(status, &handle_, nullptr, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
      CheckStatus(status);
      const char* p = buffer;
      const char* end = buffer + sizeof buffer;
      if (*p != isc_info_svc_line || end - p < 3) ThrowLayerError("Unexpected service reply");
      const auto length = static_cast<std::size_t>(isc_vax_integer(p + 1, 2));
      if (length > static_cast<std::size_t>(end - p - 3)) ThrowLayerError("Unexpected service reply");
      if (length == 0) break;
      lines.push_back(Cp1251ToUtf8(std::string_view(p + 3, length)));
    }
    return lines;
  }

 private:
  isc_svc_handle handle_ = 0;
};

}  // namespace

std::vector<std::string> FbServices::Run(const FbServiceParams& params, const void* start_block) {
  // The client reads its configuration at its first call, as for a database.
  FbEngine::MarkStarted();
  const StartBlock& block = *static_cast<const StartBlock*>(start_block);
  const fb_detail::Utf8FileNames utf8;
  ServiceHandle svc(params);
  svc.Start(block);
  return svc.ReadToEnd();
}

namespace {

bool Ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

// A server on this computer: it sees our files. (The embedded engine takes
// UTF-8 names whatever this process's locale: Utf8FileNames.)
bool LocalServer(const FbServiceParams& params) {
  return params.server.starts_with("127.0.0.1") || params.server.starts_with("localhost");
}

// A server converts file names through its own locale, which may know no
// letters beyond ASCII: a backup file whose own name has them is written
// and read under an ASCII name beside it.
std::string AsciiNameBeside(const std::string& file) {
  const std::filesystem::path p(file);
  static std::atomic<unsigned> counter{0};
  return (p.parent_path() /
          (".fbsvc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp"))
      .string();
}

}  // namespace

std::vector<std::string> FbServices::Backup(const FbServiceParams& params, const std::string& database,
                                            const std::string& backup_file) {
  const bool local_rename =
      LocalServer(params) && !Ascii(std::filesystem::path(backup_file).filename().string());
  const std::string target = local_rename ? AsciiNameBeside(backup_file) : backup_file;
  StartBlock b(isc_action_svc_backup);
  b.Text(isc_spb_dbname, database);
  b.Text(isc_spb_bkp_file, target);
  b.Flag(isc_spb_verbose);
  std::vector<std::string> lines;
  try {
    lines = Run(params, &b);
    if (local_rename) std::filesystem::rename(target, backup_file);
  } catch (...) {
    std::error_code ec;
    if (local_rename) std::filesystem::remove(target, ec);
    throw;
  }
  return lines;
}

std::vector<std::string> FbServices::Restore(const FbServiceParams& params, const std::string& backup_file,
                                             const std::string& database) {
  const bool local_link =
      LocalServer(params) && !Ascii(std::filesystem::path(backup_file).filename().string());
  std::string source = backup_file;
  if (local_link) {
    source = AsciiNameBeside(backup_file);
    std::error_code ec;
    std::filesystem::create_hard_link(backup_file, source, ec);
    if (ec) source = backup_file;  // the restore then reports the name
  }
  StartBlock b(isc_action_svc_restore);
  b.Text(isc_spb_bkp_file, source);
  b.Text(isc_spb_dbname, database);
  b.Int(isc_spb_options, isc_spb_res_create);
  b.Flag(isc_spb_verbose);
  std::vector<std::string> lines;
  try {
    lines = Run(params, &b);
  } catch (...) {
    std::error_code ec;
    if (source != backup_file) std::filesystem::remove(source, ec);
    throw;
  }
  std::error_code ec;
  if (source != backup_file) std::filesystem::remove(source, ec);
  return lines;
}

void FbServices::Shutdown(const FbServiceParams& params, const std::string& database) {
  StartBlock b(isc_action_svc_properties);
  b.Text(isc_spb_dbname, database);
  b.Byte(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full);
  b.Int(isc_spb_prp_force_shutdown, 0);
  Run(params, &b);
}

void FbServices::BringOnline(const FbServiceParams& params, const std::string& database) {
  StartBlock b(isc_action_svc_properties);
  b.Text(isc_spb_dbname, database);
  b.Byte(isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
  Run(params, &b);
}

}  // namespace orven
