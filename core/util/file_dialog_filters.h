#pragma once
// The file-dialog filter texts of the archive kinds, in Russian and in
// Ukrainian, chosen by the interface language.

#include <string_view>

namespace orven {

enum class TArchiveFilter {
  EstimateDocs,         // *.wqj
  EstimateDocsWqji,     // *.wqji
  ContractPrice,        // *.wqjd
  ExecutiveDocs,        // *.wqja
  EstimateDocsOpen,     // *.qmv8;*.wqj, the open-document dialog
  PriceCatalogBackups,  // *.psbua
};

// Interface-language index 0 (or below) gives the Russian text, any other
// the Ukrainian one.
std::string_view ArchiveFilterText(TArchiveFilter filter, int interface_language);

}  // namespace orven
