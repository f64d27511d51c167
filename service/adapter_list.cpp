#include "service/adapter_list.h"

#include <charconv>

#include "core/net/service_settings_names.h"
#include "core/util/ini_file.h"

namespace orven {

TAdapterRec* TAdapterList::AddPort(int port) {
  for (const auto& item : items_)
    if (item->port == port) return nullptr;
  auto rec = std::make_unique<TAdapterRec>();
  rec->state = "**";
  rec->port = port;
  items_.push_back(std::move(rec));
  return items_.back().get();
}

void TAdapterList::RemoveInactive() {
  std::erase_if(items_, [](const auto& item) { return !item->Listening(); });
}

bool TAdapterList::ReleasePort(std::string_view port_text) {
  for (auto& item : items_) {
    if (std::to_string(item->port) == port_text) {
      item->state = "$$";
      return true;
    }
  }
  return false;
}

void TAdapterList::Clear() { items_.clear(); }

const TAdapterRec* TAdapterList::FirstListener() const {
  for (const auto& item : items_)
    if (item->Listening()) return item.get();
  return nullptr;
}

namespace {
// The last port tried when nothing else opens.
constexpr int kLastTriedPort = 64999;

std::optional<int> PortValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}
}  // namespace

void SetupListeningPorts(TAdapterList& list, int first_port,
                         const std::vector<std::pair<std::string, std::string>>& ports_section,
                         const TAdapterList::TOpen& open) {
  list.AddPort(first_port);
  for (const auto& [key, value] : ports_section) {
    (void)key;
    if (const auto port = PortValue(value)) list.AddPort(*port);
  }
  for (std::size_t i = 0; i < list.Count(); ++i) list.Item(i).server = open(list.Item(i).port);
  list.RemoveInactive();
  if (list.FirstListener() != nullptr) return;

  list.Clear();
  TAdapterRec* rec = list.AddPort(first_port);
  while (rec->port < 65000 && rec->port <= kLastTriedPort) {
    rec->server = open(rec->port);
    if (rec->Listening()) return;
    rec->server.reset();
    ++rec->port;
  }
}

std::string RewritePortsSection(std::string_view ini_bytes, const TAdapterList& list) {
  std::string bytes = EraseIniSection(ini_bytes, svc_ini::kPorts);
  int key = 0;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const TAdapterRec& item = list.Item(i);
    if (!item.Listening()) continue;
    bytes = SetIniValue(bytes, svc_ini::kPorts, std::to_string(++key), std::to_string(item.port));
  }
  return bytes;
}

}  // namespace orven
