#pragma once
// The readable source of the carriage-fee tariff editions a new region base
// is seeded with (data/demo/carriage_tariffs.json, our own demo figures):
// one entry per edition with its comments and cargo groups. It becomes the
// rows of TARIFTR as the region base keeps them.

#include <filesystem>
#include <string_view>
#include <vector>

#include "prices/transport/carriage_tariff_store.h"
#include "prices/transport/tarif_gruza.h"

namespace orven {

struct TCarriageTariffEdition {
  TTarifGruza Set;
  std::string Comment;
  std::string CommentUa;
};

// The editions of the source text. Throws EInvalid naming what is wrong
// when the text is no such source.
std::vector<TCarriageTariffEdition> ReadCarriageTariffSource(std::string_view json);
std::vector<TCarriageTariffEdition> ReadCarriageTariffSourceFile(const std::filesystem::path& file);

// The TARIFTR row of an edition: current (LCODE 1), PARAM4 the masked zlib
// blob of the set.
TCarriageTariffRow CarriageTariffRowOf(const TCarriageTariffEdition& edition, const TRandomWord& random);

// Adds to the region base's TARIFTR the editions of the source it lacks
// (by FCODE; rows already there, the user's own among them, stay as they
// are), in one transaction: all of them land or none. Returns the number
// of rows added. Throws EInvalid for a damaged source (nothing added) and
// the database's errors.
int SeedCarriageTariffs(FbDatabase& regionBase, const std::vector<TCarriageTariffEdition>& editions,
                        const TRandomWord& random);
// The hook the creation of a demo region base calls: the editions of
// `dataDir`/demo/carriage_tariffs.json seeded with random header masks.
int SeedDemoCarriageTariffs(FbDatabase& regionBase, const std::filesystem::path& dataDir);

}  // namespace orven
