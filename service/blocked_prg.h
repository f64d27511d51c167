#pragma once
// Project locks and connected clients, kept in memory only: a restart of
// the service forgets them.
//
// `TSessions` holds both lists under one lock, held for the whole of one
// request step (the search and the change of a lock request form one
// step), since a request may run beside another after a queue time-out.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

// One lock.
struct TitemBlockedProject {
  std::string project_id;   // as the client sent it; compared exactly
  std::string holder_id;    // the holder's client id in upper case
  std::string holder_text;  // the holder's user text when it locked
};

class TBlockedPrg {
 public:
  // No lock of the project: one is added (holder id upper-cased, the text
  // given); `current_holder` becomes the holder id as passed; true.
  // A lock exists: `current_holder` and `holder_text` become the lock's;
  // true when its holder id equals `holder_id` without regard to case.
  bool LockProject(std::string_view project_id, std::string_view holder_id, std::string& current_holder,
                   std::string& holder_text);
  // Removes every lock of the project, whoever holds it.
  void UnlockProject(std::string_view project_id);
  // Removes the locks of the project held by the holder (case ignored).
  // True when one was removed.
  bool UnlockProjectOf(std::string_view project_id, std::string_view holder_id);
  // Removes every lock of the holder (case ignored).
  void UnlockAllOf(std::string_view holder_id);
  void Clear() { items_.clear(); }
  std::size_t Count() const { return items_.size(); }
  const std::vector<TitemBlockedProject>& Items() const { return items_; }

 private:
  std::vector<TitemBlockedProject> items_;
};

// A logged-in client program.
struct TConnectedInfo {
  std::string client_text;  // the client as it named itself (computer and address)
  std::string client_id;    // the run's GUID text; compared exactly
  char edition = 0;
  std::string user_text;  // empty until request 128 sets it
  std::string address;
  int port = 0;
  int process_id = 0;
  double login_time = 0;
};

// The connected-clients list: one entry per client text, compared in
// upper case.
class TConnectedClients {
 public:
  // Makes or replaces the entry of info.client_text.
  void Login(TConnectedInfo info);
  // The first entry with exactly this client id.
  const TConnectedInfo* FindById(std::string_view client_id) const;
  TConnectedInfo* FindById(std::string_view client_id);
  bool HasClientText(std::string_view client_text) const;
  // Whether a client of that id, compared without regard to case, is in.
  bool HasIdIgnoringCase(std::string_view client_id) const;
  // Frees the entry of the client id; true when there was one.
  bool LogoutById(std::string_view client_id);
  std::size_t Count() const { return items_.size(); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TConnectedInfo> items_;
};

// The answer of a lock request.
struct TLockReply {
  std::uint8_t code = 126;  // 126, or 117 when another connected client holds it
  std::string holder_text;
};

struct TSessions {
  std::mutex m;
  TConnectedClients clients;
  TBlockedPrg locks;

  // The lock request of a logged-in client (`client_id` is one): the rules
  // of request 126. Takes the lock itself.
  TLockReply Lock(std::string_view computer_name, std::string_view project_id, std::string_view client_id,
                  bool locking_enabled);
};

}  // namespace orven
