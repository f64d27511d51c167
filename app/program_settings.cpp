#include "app/program_settings.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/text/text_util.h"
#include "core/util/ini_file.h"
#include "model/profile/user_settings_file.h"
#include "platform/file/atomic_file.h"

namespace orven {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return TrimText(name);
}

// The first IPv4 address the name resolves to; empty when it does not.
std::string FirstAddressOf(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
  char text[INET_ADDRSTRLEN] = {};
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
  ::freeaddrinfo(found);
  return ok ? std::string(text) : std::string();
}

}  // namespace

TSwitchMatch ApplySwitch(std::string_view argument, TProgramSwitches& switches) {
  if (argument == "R145") return TSwitchMatch::NoEffect;
  const std::string word = Upper(argument);
  if (word == "ONLYMAIN")
    switches.OnlyMain = true;
  else if (word == "DEBUGGER")
    switches.Debugger = true;
  else if (word == "UNASDESIGNER")
    switches.ServiceMode = true;
  else if (word == "BASIS")
    switches.Basis = true;
  else if (word == "PONIZITBUILDER")
    switches.PonizitBuilder = true;
  else if (word == "NC")
    switches.NcMode = true;
  else if (word == "R145" || word == "RENAME" || word == "NOTUSEREESTR")
    return TSwitchMatch::NoEffect;
  else
    return TSwitchMatch::None;
  return TSwitchMatch::Applied;
}

int ProgramEditionFor(const TProgramSwitches& switches, int own_edition) {
  return switches.PonizitBuilder ? 64 : own_edition;
}

std::vector<std::string> IniSectionLines(std::string_view ini_bytes, std::string_view section) {
  std::vector<std::string> lines;
  bool inside = false;
  std::size_t pos = 0;
  while (pos < ini_bytes.size()) {
    std::size_t end = ini_bytes.find('\n', pos);
    if (end == std::string_view::npos) end = ini_bytes.size();
    const std::string line = TrimText(ini_bytes.substr(pos, end - pos));
    pos = end + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      inside = Upper(TrimText(std::string_view(line).substr(1, line.size() - 2))) == Upper(section);
      continue;
    }
    if (inside && !line.empty() && line.front() != ';') lines.push_back(line);
  }
  return lines;
}

TProgramSettings ReadProgramSettings(std::string_view program_bytes, std::string_view user_bytes) {
  const TIniFile program = TIniFile::FromBytes(program_bytes);
  const TIniFile user = TIniFile::FromBytes(user_bytes);
  TProgramSettings s;
  s.HostIp = program.ReadString("HOST", "IP");
  s.HostName = program.ReadString("HOST", "NAME");
  s.HostPort = program.ReadInteger("HOST", "PORT", 0);
  if (s.HostIp.empty()) s.HostIp = user.ReadString("HOST", "IP");
  if (s.HostName.empty()) s.HostName = user.ReadString("HOST", "NAME");
  if (s.HostPort == 0) s.HostPort = user.ReadInteger("HOST", "PORT", 0);

  s.GlobalRecycled = program.ReadString("RECYCLED", "GlobalRecycled");
  if (user.ValueExists("RECYCLED", "GlobalRecycled"))
    s.GlobalRecycled = user.ReadString("RECYCLED", "GlobalRecycled");
  s.TempPath = program.ReadString("PROFILE", "TEMPPATH", "*");
  s.ConnectTimeout = program.ReadInteger("CONNECTATTR", "TIMEOUT", 1500);
  s.ConnectAttempts = program.ReadInteger("CONNECTATTR", "ATTEMPTS", 5);
  s.ConnectAttrSet =
      program.ValueExists("CONNECTATTR", "TIMEOUT") || program.ValueExists("CONNECTATTR", "ATTEMPTS");
  s.ListHost = IniSectionLines(program_bytes, "LISTHOST");
  s.InetRss = program.ReadString("INET", "RSS", "***");
  s.GlobalNc = program.ReadString("GLOBAL", "GlobalnC", "***");
  s.Online = LoadOnlineSettings(program);
  return s;
}

std::string ReadOrCreateSettingsFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    try {
      (void)CreateFileAtomically(path, "  \r\n", 0600);
    } catch (const std::exception&) {
      // An unwritable folder: every key takes its default.
      return {};
    }
  }
  if (std::filesystem::file_size(path, ec) > TIniFile::kMaxSize || ec) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TSystemValues ReadSystemValues() {
  TSystemValues v;
  v.WindowsUserName = LoginNameFromPlatform();
  v.ComputerName = HostName();
  if (v.ComputerName.empty()) v.ComputerName = "localhost";
  v.LocalAddress = "127.0.0.1";
  if (const std::string first = FirstAddressOf(v.ComputerName); !first.empty()) v.LocalAddress = first;
  return v;
}

TMainFormPlacement PlaceMainWindow(std::string_view user_bytes, const TWindowRect& work_area) {
  const TIniFile user = TIniFile::FromBytes(user_bytes);
  TMainFormPlacement p;
  const int st = user.ReadInteger("MAINFORM", "ST", 2);
  if (st == 1) {
    p.Kind = TPlacementKind::Keep;
    return p;
  }
  if (st == 2) {
    p.Kind = TPlacementKind::WorkArea;
    p.Bounds = work_area;
    return p;
  }
  p.Kind = TPlacementKind::Bounds;
  TWindowRect& r = p.Bounds;
  r.Width = user.ReadInteger("MAINFORM", "WIDTH", work_area.Width);
  r.Height = user.ReadInteger("MAINFORM", "HEIGHT", work_area.Height);
  r.Left = user.ReadInteger("MAINFORM", "XPOS", work_area.Left);
  r.Top = user.ReadInteger("MAINFORM", "YPOS", work_area.Top);
  // A window without size cannot be found again by its user.
  if (r.Width <= 0) r.Width = work_area.Width;
  if (r.Height <= 0) r.Height = work_area.Height;
  // Widened to 64 bits: stored values near the integer's limits must not
  // wrap into "inside".
  if (std::int64_t{r.Left} + r.Width > std::int64_t{work_area.Left} + work_area.Width) {
    r.Left = work_area.Left;
    r.Width = work_area.Width;
  }
  if (std::int64_t{r.Top} + r.Height > std::int64_t{work_area.Top} + work_area.Height) {
    r.Top = work_area.Top;
    r.Height = work_area.Height;
  }
  return p;
}

std::string WithMainFormState(std::string_view ini_bytes, const TMainFormState& state) {
  std::string text(ini_bytes);
  text = SetIniValue(text, "MAINFORM", "WIDTH", std::to_string(state.Bounds.Width));
  text = SetIniValue(text, "MAINFORM", "HEIGHT", std::to_string(state.Bounds.Height));
  text = SetIniValue(text, "MAINFORM", "XPOS", std::to_string(state.Bounds.Left));
  text = SetIniValue(text, "MAINFORM", "YPOS", std::to_string(state.Bounds.Top));
  text = SetIniValue(text, "MAINFORM", "ST", std::to_string(state.St));
  return text;
}

}  // namespace orven
