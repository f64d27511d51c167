#include "platform/fb/fb_engine.h"

#include <dlfcn.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "platform/fb/fb_api.h"
#include "platform/file/atomic_file.h"

namespace orven {

namespace fs = std::filesystem;
using fb_detail::ThrowLayerError;

namespace {

std::mutex g_mutex;
std::atomic<bool> g_started{false};
fs::path g_config_dir;
fs::path g_lock_dir;

// The Debian layout keeps the engine's files in firebird/3.0 beside the client
// library; the usual Debian path is the fall-back.
fs::path InstalledRoot() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&isc_attach_database), &info) != 0 && info.dli_fname) {
    std::error_code ec;
    const fs::path lib = fs::canonical(info.dli_fname, ec);
    if (!ec) {
      fs::path root = lib.parent_path() / "firebird" / "3.0";
      if (fs::exists(root / "intl", ec)) return root;
    }
  }
  return "/usr/lib/x86_64-linux-gnu/firebird/3.0";
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ThrowLayerError("Cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Another process of the installation may set up the same folder at the same
// moment: the atomic writer puts each file in place whole, so that no process
// ever reads a half-written one.
void WriteIfDifferent(const fs::path& path, const std::string& content) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec) && !fs::is_symlink(path, ec) &&
      fs::file_size(path, ec) == content.size() && ReadWhole(path) == content) {
    return;
  }
  WriteFileAtomically(path, content, 0644);
}

void MakeFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) ThrowLayerError("Cannot create the folder " + dir.string());
}

constexpr const char* kFirebirdConf =
    "# Written by the program: every process of the installation opens the\n"
    "# same database files, which the embedded engine allows only in the\n"
    "# SuperClassic server mode.\n"
    "ServerMode = SuperClassic\n";

}  // namespace

void FbEngine::PrepareEmbeddedEngine(const fs::path& config_dir, const fs::path& lock_dir) {
  PrepareEmbeddedEngine(FbEngineSetup{config_dir, lock_dir, {}});
}

void FbEngine::PrepareEmbeddedEngine(const FbEngineSetup& setup) {
  std::lock_guard lock(g_mutex);
  if (setup.config_dir.empty() || setup.lock_dir.empty()) {
    ThrowLayerError("The Firebird configuration and lock folders must be given");
  }
  const fs::path config_dir = fs::absolute(setup.config_dir);
  const fs::path lock_dir = fs::absolute(setup.lock_dir);
  const fs::path root = setup.firebird_root.empty() ? InstalledRoot() : setup.firebird_root;
  const fs::path intl = root / "intl";
  std::error_code ec;
  if (!fs::exists(intl / "libfbintl.so", ec) || !fs::exists(intl / "fbintl.conf", ec)) {
    ThrowLayerError("Firebird character sets not found in " + intl.string());
  }
  if (g_started) {
    if (config_dir == g_config_dir && lock_dir == g_lock_dir) return;
    ThrowLayerError("The Firebird engine already runs with another configuration");
  }
  MakeFolder(config_dir / "intl");
  MakeFolder(lock_dir);
  WriteIfDifferent(config_dir / "firebird.conf", kFirebirdConf);
  // ReadWhole follows the symlinks of the installed files: the copies must be
  // real files, or the engine does not load the WIN1251 character set.
  WriteIfDifferent(config_dir / "intl" / "fbintl.conf", ReadWhole(intl / "fbintl.conf"));
  WriteIfDifferent(config_dir / "intl" / "libfbintl.so", ReadWhole(intl / "libfbintl.so"));
  if (::setenv("FIREBIRD", config_dir.c_str(), 1) != 0 ||
      ::setenv("FIREBIRD_LOCK", lock_dir.c_str(), 1) != 0) {
    ThrowLayerError("Cannot set the Firebird environment");
  }
  g_config_dir = config_dir;
  g_lock_dir = lock_dir;
}

bool FbEngine::Started() { return g_started; }

namespace fb_detail {

namespace {
locale_t Utf8Locale() {
  // C.UTF-8 is built into the C library: no installed locale is needed.
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return utf8;
}
}  // namespace

Utf8FileNames::Utf8FileNames() {
  if (const locale_t utf8 = Utf8Locale()) previous_ = ::uselocale(utf8);
}

Utf8FileNames::~Utf8FileNames() {
  if (previous_ != nullptr) ::uselocale(static_cast<locale_t>(previous_));
}

}  // namespace fb_detail

namespace {

// An attachment of the embedded engine to a file that cannot exist, with a
// name beyond ASCII: the client library and the engine convert it, and so
// fix their file-name character set as UTF-8. Its failure is the expected
// outcome (no such file).
void FixFileNameCharacterSet() {
  const fb_detail::Utf8FileNames utf8;
  const std::string name = "/proc/orven-\xd0\xb8\xd0\xbc\xd1\x8f/none.fdb";
  std::string dpb;
  dpb.push_back(static_cast<char>(isc_dpb_version1));
  const std::string_view config = "Providers=Engine12";
  dpb.push_back(static_cast<char>(isc_dpb_config));
  dpb.push_back(static_cast<char>(config.size()));
  dpb.append(config);
  ISC_STATUS_ARRAY status;
  isc_db_handle handle = 0;
  isc_attach_database(status, static_cast<short>(name.size()), name.c_str(), &handle,
                      static_cast<short>(dpb.size()), dpb.data());
  if (handle != 0) isc_detach_database(status, &handle);
}

}  // namespace

void FbEngine::MarkStarted() {
  if (g_started.load(std::memory_order_acquire)) return;
  std::lock_guard lock(g_mutex);
  if (g_started.load(std::memory_order_relaxed)) return;
  FixFileNameCharacterSet();
  g_started.store(true, std::memory_order_release);
}

}  // namespace orven
