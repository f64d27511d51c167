#pragma once
// Program-wide values that are set once at start-up, before a user logs in,
// and that new project options take as their defaults: the default and the
// default calculation price regions, the default signers, the default
// chapter composition, the fonts, the program's id, the standard folders,
// the missing-database messages and the signature layouts of the 28
// printed-form groups. The profile settings (model/profile/user_profile.h,
// among them the document language, the switch that turns automatic
// numbering off and the proxy parameters) get their initial values here too.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/region_type.h"

namespace orven {

struct TStartupFont {
  std::string Name;
  int Size = 0;
};

// One line of a signature layout. One-column lines use Signer, Caption and
// Flag1, Flag2; two-column lines also Signer2, Caption2, Flag3, Flag4.
// Signer 0 is a caption without a signer.
struct TSignLayoutLine {
  int Signer = 0;
  std::string Caption;
  int Flag1 = 0;
  int Flag2 = 0;
  int Signer2 = 0;
  std::string Caption2;
  int Flag3 = 0;
  int Flag4 = 0;
  bool operator==(const TSignLayoutLine&) const = default;
};

inline constexpr int kSignLayoutOneColumn = 0;
inline constexpr int kSignLayoutTwoColumn = 1;
inline constexpr int kPrintedFormGroupCount = 28;

struct TSignLayout {
  int Kind = kSignLayoutOneColumn;
  std::vector<TSignLayoutLine> Lines;
};

// One default signer slot.
struct TDefaultSigner {
  std::string Key;
  std::string UserId;
  std::string Position;
  std::string FullName;
  std::string RoleName;
};

struct TStartupDefaults {
  bool Initialized = false;
  std::int32_t DefaultSummaryKind = 0;  // chapter composition of new projects
  std::array<TStartupFont, 4> Fonts;
  std::string ProgramId;  // a fresh GUID text per run
  _TRegionType DefaultCalcRegion;
  std::vector<TDefaultSigner> Signers;  // keys "1" to "14"
  std::string PagesFolder;
  std::string DataFolder;
  std::string DocumentsFolder;
  std::string ArchiveFolder;
  std::string SharedFilesFolder;
  std::array<std::string, 3> MissingBaseMessages;
  std::array<TSignLayout, kPrintedFormGroupCount> SignLayouts;
};

// The program-wide values. Before InitStartupDefaults they hold the values a
// fresh start gives, without folders.
TStartupDefaults& StartupDefaults();

// Fills the program-wide values once per process: the profile settings'
// initial values, fonts, id, regions, signers, layouts, messages and, given
// the folders, the standard folders (the page folder is removed with its content; a failure is
// ignored). Empty folder arguments leave the folders empty.
void InitStartupDefaults(const std::string& tempFolder = {}, const std::string& dataFolder = {},
                         const std::string& programFolder = {});
// Frees what InitStartupDefaults made and clears the texts.
void FreeStartupDefaults();

// The default calculation region (the program's default at start-up).
_TRegionType& DefaultCalcRegion();
// The stored run of the default signer list (tagged blocks 1 and 2 of a
// signer list and the end mark); project options reset their two signer
// lists to it.
std::string DefaultSignersRun();
// The layout of a printed-form group built at start-up; groups outside 0 to
// 27 get an empty one-column layout.
TSignLayout DefaultSignLayout(int group);

}  // namespace orven
