#pragma once
// The program's demo project saved into a test's projects database, as the
// window tests and the widget tests open it: project number 12 of a
// building "Будинок" under a root building.

#include <nlohmann/json.hpp>
#include <string>

namespace orven {
class TdmPrg;
}

namespace orven::project_test {

inline constexpr const char* kRootBuilding = "ROOT-BUILDING";

// A project of the demo file's form saved as a new project; its id.
std::string SaveProjectJson(TdmPrg& prg, const nlohmann::json& demo);
// The demo file itself, saved as project 12 with its building rows.
std::string SaveDemoProject(TdmPrg& prg);
// The insert of a building row under the root building.
std::string BuildingRow(const std::string& id, const std::string& name);

}  // namespace orven::project_test
