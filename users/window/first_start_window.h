#pragma once
// The decisions of the first-start dialog (TfmFirstStart): a data folder
// without an installation gets one once the administrator has typed his
// password twice, the same both times and not empty.

#include <string>

namespace orven {

// What is wrong with the two typed passwords, in the interface language;
// empty when they can make the installation.
std::string FirstPasswordProblem(const std::string& password, const std::string& again);

}  // namespace orven
