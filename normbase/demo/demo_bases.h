#pragma once
// The demo bases of a new installation: a region base with two price
// regions of catalog 899, the resources base "802000", one normative base
// and an empty user-catalog base with its four per-kind catalogs. Their
// content is made up for the demo (no real norm, no real price) and says so
// in every base's and region's name and in the files' names; it comes from
// the readable source data/normbase/demo/demo_norms.json, which
// tools/make_demo_norms.py writes. Rate bodies and price texts are
// enciphered here, under this installation's keys.
//
// Source layout (JSON, UTF-8): {"bases": [base...]}, each base with
//   code, kind (1, 17 or 30), dmn_type, file, name, name_ua;
//   catalog (kinds 1 and 17): the catalog number of its tables;
//   books: [{code, type, name, name_ua, chapters: [{code, name, name_ua}]}];
//   rates: [{code, definition, name, name_ua, unit, unit_ua, mass, work,
//            work_ua, items: [{code, type, quantity}]}];
//   code_conversions: [[old code, new code]];
//   registered_books: [[8-character book code, base code]] (OPTIONS 2056);
//   regions: [{code, name, name_ua}]; prices: [{code, region, estimate,
//            release, transport}] (kind-2 breakdowns);
//   valid_norms: [{code, note, note_ua, base}];
//   catalogs (kind 30): [{id (the number times 100000), book_type, name,
//            name_ua}].
//
// A base appears under its file name only whole: it is made under the name
// with ".new" appended and renamed once filled and detached, so a start
// killed half-way leaves at most that file, which the next start removes.
// Starts at the same moment take turns through the lock file
// ".demo-bases.lock" in the normative folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "normbase/controller/base_registry.h"
#include "platform/fb/fb_database.h"

namespace orven {

// One base of the source, read and checked.
struct TDemoBaseSource {
  TRegisteredBase base;  // code, name, name_ua, kind, dmn_type; file_name as in the source
  std::int32_t catalog = 0;
  std::size_t rate_count = 0;
  std::size_t price_count = 0;
};

// The bases a source describes. Throws EInvalid naming what is wrong when
// the text is no such source (a missing field, a kind other than 1, 17, 30,
// a file name with a folder in it, a catalog out of range).
std::vector<TDemoBaseSource> ReadDemoBasesSource(std::string_view json);

struct TDemoBasesParams {
  // The source file (data/normbase/demo/demo_norms.json of the program's
  // data folder).
  std::filesystem::path source;
  // Where the bases go: normative and region bases in `norm_folder`, the
  // user-catalog base in `user_folder`; both exist.
  std::filesystem::path norm_folder;
  std::filesystem::path user_folder;
  // The connection of a database file of the installation: the file itself
  // on the embedded engine, or the server's location and account.
  std::function<FbConnectParams(const std::filesystem::path& file)> connect;
  // Called with a newly made region base before it is renamed into place:
  // the carriage-fee tariffs, which another area owns. What it throws ends
  // the creation as any failure does. Nothing when empty.
  std::function<void(FbDatabase& region_base)> seed_region_base;
};

struct TDemoBasesResult {
  // Every base of the source as it is to be registered: FILENAME the file's
  // full path (also for a base an earlier start made).
  std::vector<TRegisteredBase> bases;
  // The codes of the bases this call made.
  std::vector<std::string> created;
};

// Makes the bases of the source that are missing. Throws EInvalid (a
// damaged source, the lock held too long, a file that cannot be renamed)
// and EFbError; a base that failed is not left under its name, those made
// before it stay.
TDemoBasesResult EnsureDemoBases(const TDemoBasesParams& params);

// The registered databases given in memory: the first start, before a
// settings database lists them, and the command line's list of bases.
// Every group may read every base.
class TMemoryBaseRegistry : public TBaseRegistry {
 public:
  explicit TMemoryBaseRegistry(std::vector<TRegisteredBase> bases) : bases_(std::move(bases)) {}
  std::vector<TRegisteredBase> ListBases(std::initializer_list<int> dmn_types) override;
  std::string HostRights(std::string_view, std::string_view) override { return "r"; }

 private:
  std::vector<TRegisteredBase> bases_;
};

}  // namespace orven
