#pragma once
// Connection names of a database path: the name a single workstation opens
// with its embedded engine, and the name the network edition opens on the
// database server.

#include <string>
#include <string_view>

namespace orven {

// True when the path starts with a server prefix: a server name and a colon
// before the server's own path. Both forms count: "server:C:\data\x.fdb" (the
// text after the first colon holds another colon) and "server:/data/x.fdb" or
// "server/3050:/data/x.fdb" (a name of two or more characters, a colon and an
// absolute path; a single letter before the colon is a drive letter).
bool HasServerPrefix(std::string_view path);

// The path as a single workstation opens it: a server prefix is removed,
// anything else is returned unchanged.
std::string LocalDatabasePath(std::string_view path);

// The path as the network edition opens it: unchanged when the server address
// and name are both blank or the path already names a server; otherwise the
// server put in front, "address/port:path" when a port is set and
// "address:path" when not. A blank address with a server name set takes the
// name as the address.
std::string NetworkDatabasePath(std::string_view path, std::string_view server_name,
                                std::string_view server_address, std::string_view port);

}  // namespace orven
