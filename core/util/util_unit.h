#pragma once
// Start and end of the shared utility unit: process-wide values that are
// written on the main thread at start-up and only read afterwards.

#include <functional>

#include "core/errors.h"
#include "core/util/online_settings.h"

namespace orven {

struct TUtilUnitState {
  // The two handles the contract windows use while reading version-7
  // archives; none at start.
  void* V7LibraryHandle = nullptr;
  void* V7ArchiveHandle = nullptr;
  // Filled by the main window from the settings file.
  TOnlineSettings OnlineSettings;
};

TUtilUnitState& UtilUnitState();

// Runs the start once however often it is called: the handles are reset,
// the steps added with AddUtilUnitStartStep run in the order they were
// added (the code tables of the resource codes are built this way) and the
// unit names are trimmed. Returns true when this call did the start.
bool UtilUnitStart();
// The matching end: the last call resets the state and runs the end steps
// in reverse order. Returns true when this call did the end.
bool UtilUnitEnd();
// How many starts are not yet matched by an end.
int UtilUnitStartCount();

// Steps of other modules, added before UtilUnitStart runs.
void AddUtilUnitStartStep(std::function<void()> step);
void AddUtilUnitEndStep(std::function<void()> step);

}  // namespace orven
