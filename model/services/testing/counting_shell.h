#pragma once
// Test support: a shell that counts every call to its progress window,
// message loop and messages. Work that reports to its own job must leave
// `calls` at 0.

#include <atomic>
#include <string>

#include "model/services/shell_services.h"

namespace orven {

class TCountingShell : public TShellServices {
 public:
  void ShowProgress(const std::string&, int) override { ++calls; }
  void AdvanceProgress() override { ++calls; }
  void SetProgress(int) override { ++calls; }
  void HideProgress(bool) override { ++calls; }
  void ProcessMessages() override { ++calls; }
  void ShowMessage(const std::string&) override { ++calls; }
  std::atomic<int> calls{0};
};

}  // namespace orven
