#pragma once
// The user interface profile: the program-wide settings of the current user
// (interface switches, colours, languages, folders, grid layouts, automatic
// update and proxy, access data of outside services) and their XML texts in
// the settings database's table USERSF. One profile per process, written on
// the main thread and read everywhere without locks.
//
// Every XML text has the root "USERFACE" (attribute FROM) and one child
// "SOSTAV" whose attributes carry the values; it is windows-1251 in its
// stored form and UTF-8 in memory (the database layer converts). Switches are
// written 1 or 0 and read as on only for 1; colours are "$" and eight
// upper-case hex digits.
//
// The secrets of the profile (FPSWKRV, the proxy password, the tokens of
// "SVC_VCHASNO", "SVC_TARQUEL", tokenuser) are written enciphered under the
// installation's profile key (model/profile/profile_secret.h), each bound to
// its name and to the user of its row (no user for the common row), so that
// a cipher text moved to another field or user reads as unreadable. A value
// an older version stored in clear or under the former built-in key is read
// and written in the current form at the next save.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

inline constexpr int kUserFaceVersion = 5;
inline constexpr int kColorRascCount = 34;
// The key of the row of the settings common to all users.
inline constexpr std::string_view kCommonSettingsKey = "ZWQ57F759D1-E37B-4985-BC82-F00B54061D81";
// The domain a user who never chose one starts in.
inline constexpr std::string_view kDefaultDomainName = "ПРОЕКТЫ";
// The options window offers 1 to 6 collection workers; the loader keeps a
// stored value inside that range so the worker pool stays bounded.
inline constexpr int kMinThreadCount = 1;
inline constexpr int kMaxThreadCount = 6;

// The program's proxy parameters, used by its HTTP requests.
struct TProxyParams {
  bool UseProxy = false;  // useproxy
  std::string Server;     // server
  int Port = 0;           // port
  std::string UserName;   // username
  std::string Password;   // password (a secret)

  bool operator==(const TProxyParams&) const = default;
};

// The program's default region as the last "COLORRASC" child carries it;
// written for older readers, read by none.
struct TProfileRegionStamp {
  int tFRegion = 0;
  int tFRegionZonesMax = 0;
  std::string tFIDBase;
  std::string tRegionName;
  std::string tFZonaName;

  bool operator==(const TProfileRegionStamp&) const = default;
};

// Row "ZWQ" + user: the layout texts of the grids (opaque texts of the grid
// layout routines), folders, the default font and splitter positions.
struct TUserGridLayouts {
  std::string psCustomGreedTrud, psCustomGreedMash, psCustomGreedPerev, psCustomGreedOther, psCustomGreedAvto,
      psCustomGreedMt, psCustomGreedOB;
  std::string psCustomGreedTrudV, psCustomGreedMashV, psCustomGreedPerevV, psCustomGreedOtherV,
      psCustomGreedAvtoV, psCustomGreedMtV, psCustomGreedOBV;
  // Written, not read back.
  std::string UserPathToSourceData, UserPathToXMLData, UserPathToArhivs, Pathnastroykigroup;
  std::string vDefFontName;
  int vDefFontSize = 9;
  std::string psCustomgrdPost, psCustomgrdUserPost, psCustomgrdUserNorms, psCustomGreedRasc, psCustomGreedPrg,
      psCustomGreedDorMat, psCustomGreedRascOB, psCustomGreedUsred, psCustomGridReestrFm3,
      psCustomGridReestrDog;
  int ProjSplitter1 = -1;
  int ProjSplitter2 = -2;
  std::string psCustomGreedResurses, psdxTreePrgHistory, psdxTreePrgCompare, psRzTreePrgCompare, psZVResurs2,
      psZVResurs3, psZVResurs4, psCustomGreedComparedResurs, psCustomGreedComparedRes,
      psCustomGreedComparedPos, StringSetBuildGrid, psCustomGreedComparedDOP, psCustomGreedComparedDOPE,
      psCustomGreedComparedResurs4, psZVRasc2, psZVRasc1, psZVResursRasc2, psCompanyGrid,
      psCustomGreedParamSfrg;
  int RzSplitter3Position = 0;
  int RzSplitter3PositionC = 0;
  std::string SetSearchStr;
  std::string psClassifierGrid, psClassifierList;

  bool operator==(const TUserGridLayouts&) const = default;
};

// The initial colour table of rate-item rows (font and background in pairs).
const std::array<std::uint32_t, kColorRascCount>& DefaultColorRasc();

// The profile settings. The member initialisers are the start-up values the
// program has before any profile is read.
struct TUserProfile {
  // Main profile (row named after the user).
  bool Privedenie = true;
  bool FCalckBeforeSave = true;
  bool FGetRSS = true;
  bool FIamCool = true;
  std::string FArhivOverLoads;
  std::string FDocumentsOverload;
  bool ShowGrid = true;
  bool fShowGrid = true;
  bool LikeLook = true;
  bool ShowFooterNew = false;
  bool LikeDark = false;
  bool AutoClc = false;
  bool FGlobalCanUseClassifiers = false;
  bool FGlobalshowexcell = true;
  int AutoSaveFlag = 0;       // minutes; 0 off
  int PageSizeRascenok = 25;  // 0: no paging
  bool chAvtoDoc = false;     // on: automatic numbering of estimates is off
  int ThreadCount = 1;        // collection workers, kMinThreadCount..kMaxThreadCount
  int LineGridCount = 3;
  bool SaveReservOnOpen = true;
  int DefaultLanguage = 1;  // documents: 0 Russian, 1 Ukrainian
  int InterfaceLang = 1;    // 0 Russian, 1 Ukrainian
  std::string DefBaseId;
  std::string DefZone;  // "$"-separated
  std::string fLastRegionByUser;
  std::string SetSmtStr, SetInvStr, SetTndStr;
  std::string FIsShownBuild = "A";
  std::uint32_t GrdColorNotSumm = 0x00000080;
  std::uint32_t GrdColorNotSummBk = 0x00F0FBFF;
  std::uint32_t GrdColor1stLevelBK = 0x00F2E4D7;
  std::uint32_t GrdColor1stLevelFG = 0;
  std::uint32_t GrdColorFromArhivBK = 0x00C0DCC0;
  std::uint32_t GrdColorFromArhiv = 0;
  std::array<std::uint32_t, kColorRascCount> ColorRasc = DefaultColorRasc();
  std::string ShowStatus;  // comma-separated status ids the registers leave out
  // Child "UPDATES".
  bool AutoUpdate = true;  // automatic update over the Internet
  TProxyParams Proxy;      // the proxy applies when Proxy.UseProxy
  // Children "SVC_VCHASNO", "SVC_ESIGN", "SVC_TARQUEL".
  std::string VchasnoToken;  // a secret
  std::string ESignUserEmail;
  std::string ESignUserFIO;
  std::string TarquelToken;  // a secret

  // Common settings (row kCommonSettingsKey).
  int FGlobalSaveDeletedMax = 30;  // days; -1 keeps deleted objects always
  std::string tokenuser;           // a secret
  std::string CompanyID;
  std::string CompanyName;
  std::string EDRPOU;

  // Access data of the online normative-documents service (row "KRO" + user).
  std::string FLGKRV;
  std::string FPSWKRV;  // a secret

  // Row "ZWQ" + user.
  TUserGridLayouts Grids;

  // Written with the main profile, never read: the FROM attribute of every
  // text (the program's title line for reports) and the default region.
  std::string ReportTitleLine;
  TProfileRegionStamp DefaultRegion;

  // The program-wide user option switch behind IsUserFlagAllowed.
  bool UserFlag = false;

  // Names of the secrets whose stored cipher text could not be deciphered
  // under the installation key at the last parse (they read as empty).
  std::vector<std::string> UnreadableSecrets;

  bool operator==(const TUserProfile&) const = default;
};

// The process's profile.
TUserProfile& UserProfile();

// --- XML texts --------------------------------------------------------------
// The Parse functions apply a text to the profile: an empty or blank text, or
// one without the child "SOSTAV", changes nothing. They throw EInvalid for an
// unreadable XML text (the profile is then unchanged) and for a text over
// kMaxProfileTextSize. The error text never holds a value of the profile.
inline constexpr std::size_t kMaxProfileTextSize = 8u << 20;

// `user` is the program user whose row the text is (the secrets are bound
// to it); the common settings belong to no user.
void ParseMainProfile(std::string_view text, std::string_view user, TUserProfile& p = UserProfile());
void ParseCommonSettings(std::string_view text, TUserProfile& p = UserProfile());
void ParseGridLayouts(std::string_view text, TUserProfile& p = UserProfile());
void ParseServiceLogin(std::string_view text, std::string_view user, TUserProfile& p = UserProfile());

// The XML texts of the profile (UTF-8 with a windows-1251 declaration; a
// character windows-1251 lacks is written as '?'). Throw EInvalid, saying
// that the secret is not stored and why, when a secret is to be written and
// no installation key can be had; texts without secrets need no key.
std::string BuildUserFaceXml(std::string_view user, const TUserProfile& p = UserProfile());
std::string BuildCommonSettingsXml(const TUserProfile& p = UserProfile());
std::string BuildUserGridLayoutsXml(const TUserProfile& p = UserProfile());
std::string BuildServiceLoginXml(std::string_view user, const TUserProfile& p = UserProfile());

// --- Settings database rows (through ProfileServices()) ---------------------
// A failure of the database while reading leaves the profile unchanged and is
// not reported (as a settings database that cannot be reached); a damaged
// XML text throws EInvalid after everything else readable was applied.
void LoadCommonSettings(TUserProfile& p = UserProfile());
void LoadUserGridLayouts(std::string_view user, TUserProfile& p = UserProfile());
void LoadServiceLogin(std::string_view user, TUserProfile& p = UserProfile());
// The full log-in load: common settings, the clearing of the per-load texts,
// the program folder's default profile file "User/UA/Default.userface"
// (copied once to "Настройки по умолчанию.userface" in the user's data
// folder, mode 0600), then the user's own row. Throws EInvalid naming the
// damaged file or row after applying the rest.
void LoadUserProfile(std::string_view user, TUserProfile& p = UserProfile());
// The text of the row "ZGTARIFZZ" + name; empty when there is none.
std::string LoadUserGrades(std::string_view name);

// The writes do nothing when the settings database has no name configured.
// Database failures propagate (EInvalid / the database layer's error).
// A secret is never lost to a key that cannot be had: when no installation
// key can be had, the row is written with every other value and the secret
// keeps the form the row already holds, then ENoProfileKey (an EInvalid,
// model/profile/profile_secret.h)
// says that the secret was not stored and why. A secret that could not be
// read (UnreadableSecrets) and was left empty likewise keeps its stored form.
void SaveCommonUserSettings(const TUserProfile& p = UserProfile());
// SaveCommonUserSettings, then the main profile under the user's name.
void SaveUserFace(std::string_view user, const TUserProfile& p = UserProfile());
void SaveUserGridLayouts(std::string_view user, const TUserProfile& p = UserProfile());
void SaveServiceLogin(std::string_view user, const TUserProfile& p = UserProfile());
void SaveUserGrades(std::string_view name, std::string_view text);

// The last chosen domain (table OPTIONS, blob OPT2): kDefaultDomainName when
// the user has no row or a damaged or blank one.
std::string GetUserLastDomain(std::string_view user);
void SaveUserLastDomain(std::string_view user, std::string_view domain);
// The stored form of OPT2: 32-bit 1, then the domain as a string field.
std::string BuildLastDomainBlob(std::string_view domain);
std::string ParseLastDomainBlob(std::string_view blob);

// --- Small services ---------------------------------------------------------
// DefZone split at "$" (the list is cleared first; empty parts are kept out).
void LoadDefZoneList(std::vector<std::string>& list, const TUserProfile& p = UserProfile());
// Pixels per inch / 96; 1.0 when the platform reports 0 or 96.
double GetScreenScale();
// The grid line colour ApplyGridLineColor sets: the button-shadow system
// colour $FF000010 when LikeDark is on, else the button face $FF00000F.
std::uint32_t GridLineColor(const TUserProfile& p = UserProfile());
// UserFlag, off when the current user has a role whose rights text of group
// "0" lacks "0rp".
bool IsUserFlagAllowed(const TUserProfile& p = UserProfile());
// ThreadCount kept within kMinThreadCount..kMaxThreadCount.
int EffectiveThreadCount(const TUserProfile& p = UserProfile());

// The stored form of a colour ("$" and eight upper-case hex digits) and its
// reading ("$"/"0x" hex or decimal; the fallback when it is neither).
std::string ColorToText(std::uint32_t color);
std::uint32_t ColorFromText(std::string_view text, std::uint32_t fallback);

}  // namespace orven
