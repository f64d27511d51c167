#pragma once
// The normative-base controller of the program's session: opened after the
// login, closed at the session's end. Every area that needs the bases while
// a session runs reaches it here; outside a session (the command line, the
// tests that install none) there is none.
//
// Main thread only, like the controller itself; the scope is made and ended
// by the program's session start and close.

namespace orven {

class TDBcontroller;

// The session's controller, or nullptr outside a session.
TDBcontroller* SessionBaseController() noexcept;

// Makes `controller` the session's for the scope's life; the previous one
// (none in the program) is back when the scope ends.
class TSessionControllerScope {
 public:
  explicit TSessionControllerScope(TDBcontroller& controller) noexcept;
  ~TSessionControllerScope();
  TSessionControllerScope(const TSessionControllerScope&) = delete;
  TSessionControllerScope& operator=(const TSessionControllerScope&) = delete;

 private:
  TDBcontroller* previous_;
};

}  // namespace orven
