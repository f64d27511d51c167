// The constant list of old-to-new code pairs supplied with the program. The
// list proper runs series by series (Е10->ЕН10, Е11->ЕН11, ... ЕД6->ЕН6); only
// the pairs known here are listed, a full list is installed through
// InstallResourceCodePairs.
#include "core/codes/resource_code_map.h"

namespace orven {
namespace {

const TCodePair kPairs[] = {
    {"Е10-1-1", "ЕН10-1-1"},
    {"ЕД6-66-18", "ЕН6-59-3"},
};

}  // namespace

std::span<const TCodePair> BuiltInResourceCodePairs() { return kPairs; }

}  // namespace orven
