#pragma once
// The listening ports of the service and their set-up: the first port
// (32021 unless told otherwise) and every port of [PORTS] in the settings
// file are opened; when none opens, the ports from the first one upward
// are tried until one does (the last tried is 64999). The ports that
// listen are written back to [PORTS] as 1=, 2=, ... in that order, and the
// first of them is published.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/tcp_server.h"

namespace orven {

struct TAdapterRec {
  std::string address = "127.0.0.1";
  // "**" once added for a port, "$$" once request 129 released it.
  std::string state;
  int port = 0;
  std::unique_ptr<TPortServer> server;

  bool Listening() const { return server && server->Listening(); }
};

class TAdapterList {
 public:
  // Opens a server on the port; the server it returns listens when the
  // port could be opened (or nothing on failure).
  using TOpen = std::function<std::unique_ptr<TPortServer>(int port)>;

  // The new entry, or null when the port has one already.
  TAdapterRec* AddPort(int port);
  // Frees every entry without a listening server; the rest keep their order.
  void RemoveInactive();
  // The first entry whose port written in decimal equals the text gets the
  // state "$$"; its server goes on listening. True when one did.
  bool ReleasePort(std::string_view port_text);
  void Clear();
  std::size_t Count() const { return items_.size(); }
  TAdapterRec& Item(std::size_t i) { return *items_[i]; }
  const TAdapterRec& Item(std::size_t i) const { return *items_[i]; }
  // The first entry that listens, or null.
  const TAdapterRec* FirstListener() const;

 private:
  std::vector<std::unique_ptr<TAdapterRec>> items_;
};

// Opens the ports: `first_port`, then every [PORTS] value in file order
// that reads as a non-zero integer (each port once); then, when none
// listens, the first port and upward until one does, below 65000.
void SetupListeningPorts(TAdapterList& list, int first_port,
                         const std::vector<std::pair<std::string, std::string>>& ports_section,
                         const TAdapterList::TOpen& open);

// The settings file's bytes with [PORTS] rewritten: 1=, 2=, ... for the
// entries that listen, in list order.
std::string RewritePortsSection(std::string_view ini_bytes, const TAdapterList& list);

}  // namespace orven
