#include "db/tests/support/shared_fixtures.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "db/dm_prg.h"
#include "db/prg_base_schema.h"

namespace orven::db_test {

namespace fs = std::filesystem;

fs::path SharedFixtureFolder() {
  const char* folder = ::getenv("ORVEN_TEST_FIXTURES");
  return folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path();
}

fs::path ServerStateFile(const fs::path& folder) { return folder / "private_server.state"; }

void WriteServerState(const fs::path& folder, const ServerState& state) {
  const fs::path file = ServerStateFile(folder);
  const fs::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "port " << state.access.port << "\n"
        << "password " << state.access.password << "\n"
        << "watchdog " << state.watchdog_pid << "\n"
        << "why " << state.access.why << "\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, file);
}

ServerState ReadServerState(const fs::path& folder) {
  const fs::path file = ServerStateFile(folder);
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + " is missing: did db.fixture.start run?");
  // One "key value" per line; the value may be empty (no password, no why).
  ServerState state;
  int seen = 0;  // one bit per key
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) break;
    const std::string key = line.substr(0, blank);
    const std::string value = line.substr(blank + 1);
    try {
      if (key == "port") {
        state.access.port = std::stoi(value);
        seen |= 1;
      } else if (key == "password") {
        state.access.password = value;
        seen |= 2;
      } else if (key == "watchdog") {
        state.watchdog_pid = std::stoi(value);
        seen |= 4;
      } else if (key == "why") {
        state.access.why = value;
        seen |= 8;
      } else {
        break;
      }
    } catch (const std::logic_error&) {
      break;  // not a number: the file is damaged, said below
    }
  }
  if (seen != 15) throw std::runtime_error(file.string() + " is damaged");
  return state;
}

FbConnectParams ModeParams(bool server, const ServerAccess& access, const std::string& path) {
  FbConnectParams p;
  p.user = "SYSDBA";
  if (server) {
    p.location = "127.0.0.1/" + std::to_string(access.port) + ":" + path;
    p.password = access.password;
  } else {
    p.location = path;
  }
  return p;
}

TPrgConnectSettings ModeSettings(bool server, const ServerAccess& access) {
  TPrgConnectSettings s;
  s.user_name = "SYSDBA";
  s.pause_ms = 25;
  if (server) {
    s.network_mode = true;
    s.server_address = "127.0.0.1";
    s.server_name = "loopback";
    s.database_port = std::to_string(access.port);
    s.password = access.password;
  }
  return s;
}

fs::path TemplateFile(const fs::path& folder, bool server, Template which) {
  return folder / (std::string(which == Template::kBase ? "base_" : "connected_") +
                   (server ? "server" : "embedded") + ".fdb");
}

void MakeTemplates(const fs::path& folder, bool server, const ServerAccess& access) {
  fs::create_directories(folder);
  const fs::path work = folder / (server ? "making_server.fdb" : "making_embedded.fdb");
  std::error_code ec;
  fs::remove(work, ec);
  { CreateProjectsDatabase(ModeParams(server, access, work.string())); }
  // Without the server the templates stay synced, only slower to use.
  WriteWithoutSync(access, work, folder / "gfix.log");
  fs::copy_file(work, TemplateFile(folder, server, Template::kBase), fs::copy_options::overwrite_existing);

  struct TMessages : TShellServices {
    void ShowMessage(const std::string& text) override { all += text + "\n"; }
    std::string MessageCaption() const override { return "OrvenUA8 test"; }
    std::string all;
  } shell;
  TShellServicesScope shellScope(shell);
  const std::string& messages = shell.all;
  TPrgServices services;
  services.connect_settings = [&] { return ModeSettings(server, access); };
  services.sleep = [](int) {};
  services.now = [] { return 45000.5; };
  {
    TdmPrg dm(services);
    dm.Connect(work.string(), false);
    if (!dm.IsConnected() || !messages.empty()) {
      throw std::runtime_error("the first connect of " + work.string() + " failed: " + messages);
    }
  }
  fs::rename(work, TemplateFile(folder, server, Template::kConnected));
}

}  // namespace orven::db_test
