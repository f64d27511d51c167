#include "service/service_core.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/errors.h"
#include "core/net/net_texts.h"
#include "core/net/service_settings_names.h"
#include "core/net/system_settings.h"
#include "core/util/ini_file.h"
#include "platform/file/atomic_file.h"
#include "service/edition_preparation.h"
#include "service/maintenance_run.h"
#include "service/normative_registration.h"
#include "service/service_requests.h"

namespace orven {
namespace fs = std::filesystem;

std::string_view ServiceDatabaseFileName(char letter) {
  switch (letter) {
    case 'S':
      return "KvSVCUA.GDB";
    case 'Q':
      return "KvSVCRU.GDB";
    case 'R':
      return "KvSVCKZ.GDB";
    case 'A':
      return "KvSVCPIRRU.GDB";
    case 'B':
      return "KvSVCPIRKZ.GDB";
    default:
      return {};
  }
}

void TRegisteredBooksStore::Replace(std::string bytes) {
  std::lock_guard lock(m_);
  bytes_ = std::move(bytes);
}

void TRegisteredBooksStore::AppendTo(TMemoryStream& stream) const {
  std::lock_guard lock(m_);
  stream.WriteBuffer(bytes_.data(), bytes_.size());
}

TKVBServiceZRX::TKVBServiceZRX(TServiceOptions options)
    : options_(std::move(options)), settings_(std::make_shared<TServiceSettings>()) {
  // Runs happen on the scheduler's thread, one at a time; while one lasts
  // the log-in answers 138.
  scheduler_.SetRunner([this](std::uint16_t mask, const TArchiveSettings& archive) {
    struct Active {
      TKVBServiceZRX& s;
      explicit Active(TKVBServiceZRX& svc) : s(svc) { s.SetMaintenanceActive(true); }
      ~Active() { s.SetMaintenanceActive(false); }
    } active(*this);
    ServiceAllDatabases(*Settings(), {options_.root, archive.root, archive.copies_to_keep, mask});
  });
}

TKVBServiceZRX::~TKVBServiceZRX() { Destroy(); }

fs::path TKVBServiceZRX::SettingsFile() const { return options_.root / kServiceSettingsFileName; }

std::shared_ptr<const TServiceSettings> TKVBServiceZRX::Settings() const {
  std::lock_guard lock(settings_m_);
  return settings_;
}

void TKVBServiceZRX::ReadComputer() {
  char name[257] = {};
  computer_name_ = ::gethostname(name, sizeof name - 1) == 0 && name[0] != '\0' ? name : "localhost";
  host_address_ = "127.0.0.1";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(computer_name_.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) != nullptr) host_address_ = text;
    ::freeaddrinfo(found);
  }
}

void TKVBServiceZRX::SetupWithoutPorts() {
  auto settings = std::make_shared<TServiceSettings>(ReadServiceSettings(options_.root));
  if (!settings->exists)
    throw EInvalid(NetFormat("В папке службы %1 нет файла настроек %2: выполните kvbsvczrx --init --root %1",
                             {options_.root.string(), kServiceSettingsFileName}));
  if (settings->protocol_key.empty())
    throw EInvalid(
        NetFormat("В файле настроек %1 нет ключа протокола [PROTOCOL] KEY: выполните kvbsvczrx --init",
                  {SettingsFile().string()}));
  {
    // The editions are known from here on, stopped until the work starts:
    // the ports answer as soon as they open, and a program that logs in
    // before the work has started is served, not told its edition is not.
    std::lock_guard lock(editions_m_);
    editions_.clear();
    for (char letter : settings->editions) editions_.push_back({letter, TEditionState::kStopped});
  }
  {
    std::lock_guard lock(settings_m_);
    settings_ = std::move(settings);
  }
  ReadComputer();
}

void TKVBServiceZRX::Setup() {
  SetupWithoutPorts();
  OpenPorts();
  Publish();
}

template <typename Edit>
void TKVBServiceZRX::EditSettingsFile(Edit edit) {
  std::lock_guard lock(file_m_);
  try {
    const fs::path file = SettingsFile();
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    WriteFileAtomically(file, edit(bytes), 0600);
  } catch (const std::exception&) {
    // The ports listen all the same; the file keeps its former content.
  }
}

void TKVBServiceZRX::OpenPorts() {
  const auto settings = Settings();
  TServerConfig config;
  config.frames.idle = settings->idle_timeout;
  config.frames.read = settings->read_timeout;
  config.frames.write = settings->write_timeout;
  config.frames.max_body = kMaxRequestBytes;
  config.max_connections = options_.max_connections;
  config.wait_per_request = options_.wait_per_request;
  config.allow = [this](const std::string& peer) { return Settings()->allow.Allows(peer); };
  config.before_queue = [this](TMemoryStream& buffer, const std::string& local, const std::string& peer) {
    return AnswerBeforeQueue(*this, buffer, local, peer);
  };
  // The handler is in place before the first port opens: no request meets
  // a server without it.
  hub_ = std::make_unique<TServerHub>(
      config, [this](TMemoryStream& buffer, const std::string& local, const std::string& peer) {
        AnswerQueuedRequest(*this, buffer, local, peer);
      });
  const std::string bind = options_.bind.empty() ? settings->bind : options_.bind;
  const TIniFile ini = TIniFile::FromFile(SettingsFile().string());
  std::lock_guard lock(adapters_m_);
  SetupListeningPorts(adapters_, options_.first_port, ini.ReadSectionValues(svc_ini::kPorts),
                      [&](int port) -> std::unique_ptr<TPortServer> {
                        auto server = std::make_unique<TMyServer>(*hub_, port);
                        server->Start(bind);
                        return server;
                      });
  EditSettingsFile([&](const std::string& bytes) { return RewritePortsSection(bytes, adapters_); });
  const TAdapterRec* first = adapters_.FirstListener();
  listen_port_ = first != nullptr ? first->port : 0;
  listen_address_ = "127.0.0.1";
  if (bind != "0.0.0.0" && bind != "::" && !bind.empty()) listen_address_ = bind;
}

void TKVBServiceZRX::Publish() {
  if (listen_port_ == 0) return;
  EditSettingsFile([&](const std::string& bytes) {
    std::string out =
        SetIniValue(bytes, svc_ini::kProtocol, svc_ini::kFactPort, std::to_string(listen_port_));
    return SetIniValue(out, svc_ini::kProtocol, svc_ini::kFactIp, listen_address_);
  });
  try {
    const fs::path file =
        options_.system_settings.empty() ? SystemSettingsFile(options_.root) : options_.system_settings;
    PublishService(file, {options_.root.string(), listen_address_, listen_port_});
  } catch (const std::exception&) {
    // As a registry that cannot be written: the clients probe the ports.
  }
}

std::vector<int> TKVBServiceZRX::ListeningPorts() const {
  std::lock_guard lock(adapters_m_);
  std::vector<int> ports;
  for (std::size_t i = 0; i < adapters_.Count(); ++i)
    if (adapters_.Item(i).Listening()) ports.push_back(adapters_.Item(i).port);
  return ports;
}

fs::path TKVBServiceZRX::GetServiceDatabaseName(char letter) const {
  return options_.root / ServiceDatabaseFileName(letter);
}

TDataFolders TKVBServiceZRX::GetDataFolders(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return {folder / "DATA" / "PROJECT", folder / "DATA" / "NORM", folder / "DATA" / "USER",
          folder / "DATA" / "BASE_LOG"};
}

std::vector<TEdition> TKVBServiceZRX::Editions() const {
  std::lock_guard lock(editions_m_);
  return editions_;
}

bool TKVBServiceZRX::ServesEdition(char letter) const {
  std::lock_guard lock(editions_m_);
  for (const auto& e : editions_)
    if (e.letter == letter) return true;
  return false;
}

void TKVBServiceZRX::CheckEditions() {
  std::vector<TEdition> editions;
  try {
    std::error_code ec;
    if (!fs::exists(SettingsFile(), ec)) {
      state_.store(TServiceState::kSettingsMissing);
    } else {
      auto settings = std::make_shared<TServiceSettings>(ReadServiceSettings(options_.root));
      // The key, once set up, stays: the clients keep using it.
      if (settings->protocol_key.empty()) settings->protocol_key = Settings()->protocol_key;
      {
        std::lock_guard lock(settings_m_);
        settings_ = settings;
      }
      state_.store(TServiceState::kChecking);
      {
        std::lock_guard lock(editions_m_);
        // Editions named again keep their state until looked at.
        for (char letter : settings->editions) {
          TEdition e{letter, TEditionState::kStopped};
          for (const auto& old : editions_)
            if (old.letter == letter) e.state = old.state;
          editions.push_back(e);
        }
      }
      for (auto& e : editions) {
        e.state = TEditionState::kChecking;
        std::error_code fe;
        if (!fs::is_regular_file(GetServiceDatabaseName(e.letter), fe)) {
          e.state = TEditionState::kNoServiceDatabase;
          // The first missing service database ends the look.
          break;
        }
        e.state = TEditionState::kReady;
      }
      std::lock_guard lock(editions_m_);
      editions_ = editions;
    }
  } catch (const std::exception&) {
    // A settings file that cannot be used leaves the work stopped; the
    // ports and the requests go on with the settings read before.
  }
  std::lock_guard lock(editions_m_);
  if (!editions_.empty() && editions_.front().state == TEditionState::kReady)
    state_.store(TServiceState::kWorking);
}

void TKVBServiceZRX::StartWork() {
  CheckEditions();
  if (State() != TServiceState::kWorking) return;
  for (const auto& e : Editions()) PrepareEditionDatabases(e);
  // The normative databases named by the description files, and the list
  // of their books that request 150 hands out.
  if (ServesEdition(kEditionUkraine))
    RegisterFolderDatabases(*Settings(), GetServiceDatabaseName(kEditionUkraine), DesFolder(), "DES", books_);
  ScheduleTasks();
}

void TKVBServiceZRX::PrepareEditionDatabases(const TEdition& edition) {
  if (edition.state != TEditionState::kReady) return;
  PrepareEdition(*Settings(), GetServiceDatabaseName(edition.letter));
}

void TKVBServiceZRX::StopWork() {
  StopScheduledTasks();
  {
    std::lock_guard lock(editions_m_);
    for (auto& e : editions_) e.state = TEditionState::kStopped;
  }
  state_.store(TServiceState::kStopped);
}

void TKVBServiceZRX::PauseEdition(TEdition* edition) {
  if (edition != nullptr) edition->state = TEditionState::kStopped;
  state_.store(TServiceState::kStopped);
}

void TKVBServiceZRX::PauseAll() {
  std::lock_guard lock(editions_m_);
  for (auto& e : editions_) PauseEdition(&e);
  if (editions_.empty()) PauseEdition(nullptr);
}

void TKVBServiceZRX::ScheduleTasks() {
  if (!ServesEdition(kEditionUkraine)) return;
  StopScheduledTasks();
  try {
    scheduler_.LoadSchedule(SettingsFile(), options_.root);
  } catch (const std::exception&) {
    // A settings file too large to read schedules nothing; runs at once
    // are still served.
  }
}

void TKVBServiceZRX::StopScheduledTasks() {
  if (scheduler_.Scheduled()) scheduler_.ClearTimers();
}

bool TKVBServiceZRX::RunTasksNow(std::string_view task_list) {
  const std::uint16_t mask = ParseTaskList(task_list);
  return scheduler_.RunNow(mask,
                           ReadRunNowArchive(TIniFile::FromFile(SettingsFile().string()), options_.root));
}

void TKVBServiceZRX::ReleasePort(std::string_view port_text) {
  if (port_text.empty()) return;
  std::error_code ec;
  if (fs::exists(SettingsFile(), ec)) {
    EditSettingsFile([&](const std::string& bytes) {
      const TIniFile ini = TIniFile::FromBytes(bytes);
      std::string out = bytes;
      for (const auto& [key, value] : ini.ReadSectionValues(svc_ini::kPorts))
        if (value == port_text) out = DeleteIniKey(out, svc_ini::kPorts, key);
      return out;
    });
  }
  std::lock_guard lock(adapters_m_);
  adapters_.ReleasePort(port_text);
}

void TKVBServiceZRX::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  {
    std::lock_guard lock(adapters_m_);
    adapters_.Clear();
  }
  if (hub_) hub_->Shutdown();
  scheduler_.Stop();
  std::lock_guard lock(sessions_.m);
  sessions_.clients.Clear();
  sessions_.locks.Clear();
}

}  // namespace orven
