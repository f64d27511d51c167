#include "db/database_path.h"

#include "core/text/text_util.h"

namespace orven {

bool HasServerPrefix(std::string_view path) {
  const auto colon = path.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view rest = path.substr(colon + 1);
  if (rest.find(':') != std::string_view::npos) return true;
  return colon >= 2 && path.front() != '/' && path.front() != '.' && !rest.empty() && rest.front() == '/';
}

std::string LocalDatabasePath(std::string_view path) {
  if (!HasServerPrefix(path)) return std::string(path);
  return std::string(path.substr(path.find(':') + 1));
}

std::string NetworkDatabasePath(std::string_view path, std::string_view server_name,
                                std::string_view server_address, std::string_view port) {
  if (IsEmptyOrSpaces(server_address) && IsEmptyOrSpaces(server_name)) return std::string(path);
  if (HasServerPrefix(path)) return std::string(path);
  // A prefix without a host (":path") can never connect; the server's name
  // reaches the same machine.
  const std::string_view host = IsEmptyOrSpaces(server_address) ? server_name : server_address;
  std::string name(host);
  if (!port.empty()) {
    name += '/';
    name += port;
  }
  name += ':';
  name += path;
  return name;
}

}  // namespace orven
