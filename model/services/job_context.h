#pragma once
// What belongs to one job (saving a document tree, a calculation, a load):
// where its progress goes, whether it was asked to stop and where its
// messages for the user go. Each job is handed its own context, so that two
// jobs on two threads never share a progress window or a cancel flag
// through a process-wide slot. The defaults show nothing, never cancel and
// drop the messages (a headless caller takes failures from the job's
// result). A windowed shell makes one per job and forwards what it receives
// to its progress dialog by queued signals; the calls come from the job's
// thread.

#include <string>

namespace orven {

class TJobContext {
 public:
  virtual ~TJobContext() = default;

  // The progress window's text ("Документ  <title>").
  virtual void ShowText(const std::string& /*text*/) {}
  // How many parts the step the job starts now has, when it knows (a
  // database read, a save); the Advance calls after it count towards them.
  virtual void SetParts(int /*parts*/) {}
  // One part of the job done (a document saved or calculated).
  virtual void Advance() {}
  // True once the user asked the job to stop; the job checks it between
  // steps and ends as its contract says (see each job's header).
  virtual bool Cancelled() const { return false; }
  // Something the user should be told when the job ends (documents that
  // failed); the job goes on.
  virtual void Message(const std::string& /*text*/) {}
};

// A shared context that does nothing, for callers without a job of their own.
TJobContext& NoJob() noexcept;

}  // namespace orven
