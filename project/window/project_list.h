#pragma once
// The projects of the projects database as the main window's "open a
// project" list shows them: number, name and id, by number.

#include <cstdint>
#include <string>
#include <vector>

namespace orven {

class TdmPrg;

struct TProjectListEntry {
  std::string Id;
  std::int64_t Number = 0;
  std::string Name;  // the root document's name; empty when it cannot be read
};

// Every project that has its root row, by number and id. Database failures
// propagate; a root that cannot be read is listed without a name.
std::vector<TProjectListEntry> ReadProjectList(TdmPrg& prg);

// "№ 12  Name" as the list shows an entry.
std::string ProjectListText(const TProjectListEntry& entry);

}  // namespace orven
