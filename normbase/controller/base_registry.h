#pragma once
// The registered databases as the controller sees them: rows of DOMENF of
// the settings database with the user's rights from HOSTS. The settings
// tables belong to the users area; the controller reads them only through
// this interface, so that it can be given a registry in memory (tests, the
// first start) or the settings database.

#include <string>
#include <string_view>
#include <vector>

namespace orven {

// DMNTYPE values the controller selects.
inline constexpr int kDmnNormBase = 1;
inline constexpr int kDmnNormBaseAlt = 12;
inline constexpr int kDmnReference = 16;
inline constexpr int kDmnRegion = 17;

// Base kinds (TIP).
inline constexpr int kKindNormBase = 1;
inline constexpr int kKindRegion = 17;
inline constexpr int kKindUserCatalog = 30;

// Special base codes.
inline constexpr std::string_view kResourcesBaseCode = "802000";
inline constexpr std::string_view kAveragedBaseCode = "899000";

// One registered database (a DOMENF row of VERSION 5, not deleted).
struct TRegisteredBase {
  std::string code;  // NAMEU
  std::string name;  // NAMEW
  std::string name_ua;
  std::string alias;
  std::string alias_ua;
  std::string file_name;    // FILENAME: the path on its server
  std::string server_ip;    // SERVERIP
  std::string server_name;  // SERVERNM
  std::string port;         // PORTIP
  int dmn_type = 0;         // DMNTYPE
  int kind = 0;             // TIP
  std::string comment1, comment2, comment3;
};

class TBaseRegistry {
 public:
  virtual ~TBaseRegistry() = default;
  // The registered databases of the given DMNTYPE values, in stored order.
  // Throws EInvalid (or the database's error) when the registry cannot be
  // read.
  virtual std::vector<TRegisteredBase> ListBases(std::initializer_list<int> dmn_types) = 0;
  // The rights letter of a group on a base: the trimmed PRAVA of its HOSTS
  // row, "r" when there is none. Throws as ListBases.
  virtual std::string HostRights(std::string_view group_id, std::string_view base_code) = 0;
  // A stored interface setting of the installation (USERSF.USERFACE by
  // NAMEU); empty when there is none.
  virtual std::string ReadUserFace(std::string_view /*key*/) { return {}; }
};

}  // namespace orven
