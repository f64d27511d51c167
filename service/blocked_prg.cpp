#include "service/blocked_prg.h"

#include <algorithm>

#include "platform/text/cp1251.h"

namespace orven {

namespace {
bool SameHolder(std::string_view a, std::string_view b) { return CompareTextCp1251(a, b) == 0; }
}  // namespace

bool TBlockedPrg::LockProject(std::string_view project_id, std::string_view holder_id,
                              std::string& current_holder, std::string& holder_text) {
  for (const auto& item : items_) {
    if (item.project_id != project_id) continue;
    current_holder = item.holder_id;
    holder_text = item.holder_text;
    return SameHolder(item.holder_id, holder_id);
  }
  items_.push_back({std::string(project_id), AnsiUpperCase(holder_id), holder_text});
  current_holder = std::string(holder_id);
  return true;
}

void TBlockedPrg::UnlockProject(std::string_view project_id) {
  std::erase_if(items_, [&](const auto& item) { return item.project_id == project_id; });
}

bool TBlockedPrg::UnlockProjectOf(std::string_view project_id, std::string_view holder_id) {
  return std::erase_if(items_, [&](const auto& item) {
           return item.project_id == project_id && SameHolder(item.holder_id, holder_id);
         }) > 0;
}

void TBlockedPrg::UnlockAllOf(std::string_view holder_id) {
  std::erase_if(items_, [&](const auto& item) { return SameHolder(item.holder_id, holder_id); });
}

void TConnectedClients::Login(TConnectedInfo info) {
  for (auto& item : items_) {
    if (SameHolder(item.client_text, info.client_text)) {
      item = std::move(info);
      return;
    }
  }
  items_.push_back(std::move(info));
}

const TConnectedInfo* TConnectedClients::FindById(std::string_view client_id) const {
  for (const auto& item : items_)
    if (!client_id.empty() && item.client_id == client_id) return &item;
  return nullptr;
}

TConnectedInfo* TConnectedClients::FindById(std::string_view client_id) {
  for (auto& item : items_)
    if (!client_id.empty() && item.client_id == client_id) return &item;
  return nullptr;
}

bool TConnectedClients::HasClientText(std::string_view client_text) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const auto& item) { return SameHolder(item.client_text, client_text); });
}

bool TConnectedClients::HasIdIgnoringCase(std::string_view client_id) const {
  return !client_id.empty() && std::any_of(items_.begin(), items_.end(), [&](const auto& item) {
    return SameHolder(item.client_id, client_id);
  });
}

bool TConnectedClients::LogoutById(std::string_view client_id) {
  return std::erase_if(
             items_, [&](const auto& item) { return !client_id.empty() && item.client_id == client_id; }) > 0;
}

TLockReply TSessions::Lock(std::string_view computer_name, std::string_view project_id,
                           std::string_view client_id, bool locking_enabled) {
  TLockReply reply;
  if (!locking_enabled) return reply;
  const TConnectedInfo* requester = clients.FindById(client_id);
  if (requester == nullptr) return reply;
  std::string holder_id;
  std::string holder_text = requester->user_text;
  if (locks.LockProject(project_id, client_id, holder_id, holder_text)) {
    reply.holder_text = AnsiUpperCase(computer_name);
    return reply;
  }
  // The lock keeps its holder's id upper-cased: a client whose id has
  // lower-case letters is still the holder, and its lock is not taken over.
  if (clients.HasIdIgnoringCase(holder_id)) {
    reply.code = 117;
    reply.holder_text = holder_text;
    return reply;
  }
  // The holder has gone without giving the lock back: the lock passes on.
  locks.UnlockProject(project_id);
  std::string ignored_holder;
  std::string text = requester->user_text;
  locks.LockProject(project_id, client_id, ignored_holder, text);
  reply.holder_text = AnsiUpperCase(computer_name);
  return reply;
}

}  // namespace orven
