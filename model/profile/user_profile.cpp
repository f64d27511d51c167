// The user interface profile: its XML texts and its rows of the settings
// database.

#include "model/profile/user_profile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <system_error>
#include <variant>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/profile/profile_secret.h"
#include "model/profile/profile_services.h"
#include "model/profile/user_settings_file.h"
#include "model/services/shell_services.h"
#include "platform/file/atomic_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

constexpr std::string_view kDefaultProfileFile = "User/UA/Default.userface";
constexpr std::string_view kDefaultProfileCopy = "Настройки по умолчанию.userface";

// --- value texts ------------------------------------------------------------

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  const std::string t = TrimText(text);
  std::string_view s = t;
  int base = 10;
  bool negative = false;
  if (s.starts_with('$')) {
    s.remove_prefix(1);
    base = 16;
  } else if (s.starts_with("0x") || s.starts_with("0X")) {
    s.remove_prefix(2);
    base = 16;
  } else if (s.starts_with('-')) {
    s.remove_prefix(1);
    negative = true;
  } else if (s.starts_with('+')) {
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (base == 16) {
    if (v > 0xFFFFFFFFull) return std::nullopt;
    // Hexadecimal texts are 32-bit patterns, as colours are.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  if (v > 0x80000000ull || (!negative && v > 0x7FFFFFFFull)) return std::nullopt;
  return negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
}

// --- reading SOSTAV ---------------------------------------------------------

// The names of the secrets: how UnreadableSecrets names them and what their
// cipher texts are bound to (with the user of the row).
constexpr const char* kProxyPasswordSecret = "password";
constexpr const char* kVchasnoSecret = "SVC_VCHASNO";
constexpr const char* kTarquelSecret = "SVC_TARQUEL";
constexpr const char* kCommonTokenSecret = "tokenuser";
constexpr const char* kServicePasswordSecret = "FPSWKRV";

// How a reader takes the secrets: deciphered, or as the row stores them
// (to write them back unchanged).
enum class TSecretForms { kDeciphered, kAsStored };

class TReader {
 public:
  // user: the program user the row belongs to; empty for the row common to
  // every user.
  TReader(const pugi::xml_node& node, TUserProfile& p, std::string_view user = {},
          TSecretForms forms = TSecretForms::kDeciphered)
      : node_(node), p_(p), user_(user), forms_(forms) {}

  bool Has(const char* name) const { return node_.attribute(name) != nullptr; }
  std::string Text(const char* name, std::string_view missing = {}) const {
    const pugi::xml_attribute a = node_.attribute(name);
    return a ? std::string(a.value()) : std::string(missing);
  }
  int Int(const char* name, int missing) const { return IntOf(node_, name, missing); }
  bool Switch(const char* name, bool missing) const {
    const pugi::xml_attribute a = node_.attribute(name);
    return a ? ParseInteger(a.value()) == 1 : missing;
  }
  std::uint32_t Color(const char* name, std::uint32_t missing) const {
    const pugi::xml_attribute a = node_.attribute(name);
    return a ? ColorFromText(a.value(), missing) : missing;
  }
  // A secret of the node: a clear value of an older version as it is, a
  // cipher text deciphered; one that cannot be deciphered (another key,
  // another field's or user's value, damage) reads as empty and is named in
  // UnreadableSecrets.
  std::string Secret(const pugi::xml_node& node, const char* attr, const std::string& name) const {
    const pugi::xml_attribute a = node.attribute(attr);
    if (forms_ == TSecretForms::kAsStored) return a.value();
    auto& bad = p_.UnreadableSecrets;
    bad.erase(std::remove(bad.begin(), bad.end(), name), bad.end());
    if (!a) return {};
    std::optional<std::string> value = DecipherSecret(a.value(), TSecretField{name, user_});
    if (!value) {
      bad.push_back(name);
      return {};
    }
    return *value;
  }
  std::string Secret(const char* attr) const { return Secret(node_, attr, attr); }

  static int IntOf(const pugi::xml_node& node, const char* name, int missing) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return missing;
    const auto v = ParseInteger(a.value());
    return v ? static_cast<int>(*v) : missing;
  }

 private:
  pugi::xml_node node_;
  TUserProfile& p_;
  std::string_view user_;
  TSecretForms forms_;
};

// Parses a profile text; the child "SOSTAV" of its root, or an empty node
// when the text is blank or has none. Throws EInvalid for bad XML.
pugi::xml_node ParseText(std::string_view text, pugi::xml_document& doc) {
  if (text.size() > kMaxProfileTextSize) throw EInvalid(T("Слишком большой текст настроек пользователя"));
  if (TrimText(text).empty()) return {};
  // In memory the text is the UTF-8 form of windows-1251 characters; the
  // reader takes the bytes the database holds and follows the declaration.
  LoadXmlFromBytes(doc, Utf8ToCp1251(text));
  return doc.document_element().child("SOSTAV");
}

void ApplyMainProfile(const pugi::xml_node& s, std::string_view user, TUserProfile& p,
                      TSecretForms forms = TSecretForms::kDeciphered) {
  const TReader r(s, p, user, forms);
  p.Privedenie = r.Switch("Privedenie", false);
  // Calculation before saving is always on whatever the text says.
  p.FCalckBeforeSave = true;
  p.FGetRSS = r.Switch("FGetRSS", true);
  p.FIamCool = r.Switch("FIamCool", true);
  p.FArhivOverLoads = r.Text("FArhivOverLoads");
  p.FDocumentsOverload = r.Text("FDocumentsOverload");
  p.ShowGrid = p.fShowGrid = p.LikeLook = true;
  p.ShowFooterNew = r.Switch("ShowFooterNew", false);
  p.LikeDark = r.Switch("LikeDark", false);
  // AutoClc is read by older versions only; the current value stays.
  p.FGlobalCanUseClassifiers = r.Switch("FGlobalCanUseClassifiers", false);
  p.FGlobalshowexcell = r.Switch("FGlobalshowexcell", true);
  p.AutoSaveFlag = r.Int("AutoSaveFlag", 0);
  p.PageSizeRascenok = ProfileServices().IsRemoteDesktop() ? 20 : r.Int("PageSizeRascenok", 20);
  p.chAvtoDoc = r.Switch("chAvtoDoc", false);
  p.ThreadCount = std::clamp(r.Int("ThreadCount", 1), kMinThreadCount, kMaxThreadCount);
  p.LineGridCount = r.Int("LineGridCount", 3);
  p.SaveReservOnOpen = r.Switch("SaveReservOnOpen", false);
  p.DefaultLanguage = r.Int("DefaultLanguage", p.DefaultLanguage);
  p.InterfaceLang = r.Int("InterfaceLang", 0);
  p.DefBaseId = r.Text("DefBaseId", p.DefBaseId);
  p.DefZone = r.Text("DefZone", p.DefZone);
  p.SetSmtStr = r.Text("SetSmtStr", p.SetSmtStr);
  p.SetInvStr = r.Text("SetInvStr", p.SetInvStr);
  p.SetTndStr = r.Text("SetTndStr", p.SetTndStr);
  p.FIsShownBuild = r.Text("FIsShownBuild", p.FIsShownBuild);
  p.GrdColorNotSumm = r.Color("GrdColorNotSumm", p.GrdColorNotSumm);
  p.GrdColorNotSummBk = r.Color("GrdColorNotSummBk", p.GrdColorNotSummBk);
  p.GrdColor1stLevelBK = r.Color("GrdColor1stLevelBK", p.GrdColor1stLevelBK);
  // Two backgrounds of older versions give way to the current one.
  if (p.GrdColor1stLevelBK == 0x00B9D1EA || p.GrdColor1stLevelBK == 0x00EAD1B9)
    p.GrdColor1stLevelBK = 0x00F2E4D7;
  p.GrdColor1stLevelFG = r.Color("GrdColor1stLevelFG", p.GrdColor1stLevelFG);
  p.GrdColorFromArhivBK = r.Color("GrdColorFromArhivBK", p.GrdColorFromArhivBK);
  p.GrdColorFromArhiv = r.Color("GrdColorFromArhiv", p.GrdColorFromArhiv);
  for (const pugi::xml_node c : s.children("COLORRASC")) {
    const pugi::xml_attribute idn = c.attribute("IDN");
    const pugi::xml_attribute color = c.attribute("Color");
    if (!idn || !color) continue;
    const auto index = ParseInteger(idn.value());
    if (!index || *index < 0 || *index >= kColorRascCount) continue;
    auto& slot = p.ColorRasc[static_cast<std::size_t>(*index)];
    slot = ColorFromText(color.value(), slot);
  }
  p.ShowStatus = r.Text("ShowStatus");

  const pugi::xml_node updates = s.child("UPDATES");
  if (!updates) {
    p.AutoUpdate = true;
    p.Proxy = TProxyParams{};
    std::erase(p.UnreadableSecrets, std::string(kProxyPasswordSecret));
  } else {
    const pugi::xml_node au = updates.child("AutoUpdate");
    const pugi::xml_node app = updates.child("AutoUpdateApp");
    const int via_proxy = au ? TReader::IntOf(au, "enabled", 0) : 0;
    const int direct = app ? TReader::IntOf(app, "enabled", 1) : 1;
    p.AutoUpdate = via_proxy == 1 || direct == 1;
    const pugi::xml_node pp = updates.child("ProxyParams");
    p.Proxy.UseProxy = TReader::IntOf(pp, "useproxy", 0) == 1 && direct != 1;
    p.Proxy.Server = pp.attribute("server").value();
    p.Proxy.Port = TReader::IntOf(pp, "port", 0);
    p.Proxy.UserName = pp.attribute("username").value();
    p.Proxy.Password = r.Secret(pp, "password", kProxyPasswordSecret);
  }
  p.VchasnoToken = r.Secret(s.child("SVC_VCHASNO"), "Token", kVchasnoSecret);
  const pugi::xml_node esign = s.child("SVC_ESIGN");
  p.ESignUserEmail = esign.attribute("UserEmail").value();
  p.ESignUserFIO = esign.attribute("UserFIO").value();
  p.TarquelToken = r.Secret(s.child("SVC_TARQUEL"), "Token", kTarquelSecret);
}

void ApplyCommonSettings(const pugi::xml_node& s, TUserProfile& p,
                         TSecretForms forms = TSecretForms::kDeciphered) {
  const TReader r(s, p, {}, forms);
  p.FGlobalSaveDeletedMax = r.Int("FGlobalSaveDeletedMax", 30);
  p.tokenuser = r.Secret(kCommonTokenSecret);
  p.CompanyID = r.Text("CompanyID");
  p.CompanyName = r.Text("CompanyName");
  p.EDRPOU = r.Text("EDRPOU");
}

void ApplyServiceLogin(const pugi::xml_node& s, std::string_view user, TUserProfile& p,
                       TSecretForms forms = TSecretForms::kDeciphered) {
  const TReader r(s, p, user, forms);
  p.FLGKRV = r.Text("FLGKRV");
  p.FPSWKRV = r.Secret(kServicePasswordSecret);
}

// The value of the secret of that name.
const std::string& SecretOf(const TUserProfile& p, std::string_view name) {
  if (name == kProxyPasswordSecret) return p.Proxy.Password;
  if (name == kVchasnoSecret) return p.VchasnoToken;
  if (name == kTarquelSecret) return p.TarquelToken;
  if (name == kCommonTokenSecret) return p.tokenuser;
  return p.FPSWKRV;
}

// What a row holds for its secrets, written back where the profile cannot
// write a value of its own: no installation key can be had, or the stored
// value could not be read and no new one was entered. Either way the stored
// form stays as it was rather than being lost.
struct TKeptSecrets {
  TUserProfile stored;                   // the row's secrets as stored, not deciphered
  std::optional<ENoProfileKey> refused;  // the first secret refused for want of a key
};

// --- writing ----------------------------------------------------------------

class TWriter {
 public:
  // user: as for TReader. Without kept, a secret that cannot be enciphered
  // throws ENoProfileKey.
  explicit TWriter(const TUserProfile& p, std::string_view user = {}, TKeptSecrets* kept = nullptr)
      : p_(p), user_(user), kept_(kept) {
    pugi::xml_node root = doc_.append_child("USERFACE");
    root.append_attribute("FROM").set_value(p.ReportTitleLine.c_str());
    sostav_ = root.append_child("SOSTAV");
    sostav_.append_attribute("LV").set_value(1);
  }
  pugi::xml_node& Node() { return sostav_; }

  static void Text(pugi::xml_node n, const char* name, const std::string& v) {
    n.append_attribute(name).set_value(v.c_str());
  }
  static void Int(pugi::xml_node n, const char* name, int v) { n.append_attribute(name).set_value(v); }
  void Secret(pugi::xml_node n, const char* attr, const char* secret, const std::string& v) const {
    Text(n, attr, StoredSecret(secret, v));
  }

  void Text(const char* name, const std::string& v) { Text(sostav_, name, v); }
  void Int(const char* name, int v) { Int(sostav_, name, v); }
  void Switch(const char* name, bool v) { Int(sostav_, name, v ? 1 : 0); }
  void Color(const char* name, std::uint32_t v) { Text(sostav_, name, ColorToText(v)); }
  void Secret(const char* name, const std::string& v) const { Secret(sostav_, name, name, v); }

  // The text as the database stores it (windows-1251 characters), in UTF-8.
  std::string Finish() const { return Cp1251ToUtf8(SaveXmlToBytes(doc_, TXmlEncoding::kWindows1251, false)); }

 private:
  std::string StoredSecret(const char* secret, const std::string& v) const {
    const auto& unreadable = p_.UnreadableSecrets;
    if (kept_ != nullptr && v.empty() &&
        std::find(unreadable.begin(), unreadable.end(), secret) != unreadable.end())
      return SecretOf(kept_->stored, secret);
    try {
      return EncipherSecret(v, TSecretField{secret, user_});
    } catch (const ENoProfileKey& e) {
      if (kept_ == nullptr) throw;
      if (!kept_->refused) kept_->refused = e;
      return SecretOf(kept_->stored, secret);
    }
  }

  const TUserProfile& p_;
  std::string_view user_;
  TKeptSecrets* kept_;
  pugi::xml_document doc_;
  pugi::xml_node sostav_;
};

// --- grid layouts -----------------------------------------------------------

struct TGridText {
  const char* name;
  std::string TUserGridLayouts::*member;
  bool read_back;
};
struct TGridInt {
  const char* name;
  int TUserGridLayouts::*member;
  int missing;
};
using TGridField = std::variant<TGridText, TGridInt>;

#define ORVEN_GT(n) \
  TGridText { #n, &TUserGridLayouts::n, true }
#define ORVEN_GF(n) \
  TGridText { #n, &TUserGridLayouts::n, false }
#define ORVEN_GI(n, m) \
  TGridInt { #n, &TUserGridLayouts::n, m }
// In the order written.
const std::vector<TGridField>& GridFields() {
  static const std::vector<TGridField> fields = {
      ORVEN_GT(psCustomGreedTrud),
      ORVEN_GT(psCustomGreedMash),
      ORVEN_GT(psCustomGreedPerev),
      ORVEN_GT(psCustomGreedOther),
      ORVEN_GT(psCustomGreedAvto),
      ORVEN_GT(psCustomGreedMt),
      ORVEN_GT(psCustomGreedOB),
      ORVEN_GT(psCustomGreedTrudV),
      ORVEN_GT(psCustomGreedMashV),
      ORVEN_GT(psCustomGreedPerevV),
      ORVEN_GT(psCustomGreedOtherV),
      ORVEN_GT(psCustomGreedAvtoV),
      ORVEN_GT(psCustomGreedMtV),
      ORVEN_GT(psCustomGreedOBV),
      ORVEN_GF(UserPathToSourceData),
      ORVEN_GF(UserPathToXMLData),
      ORVEN_GF(UserPathToArhivs),
      ORVEN_GF(Pathnastroykigroup),
      ORVEN_GT(vDefFontName),
      ORVEN_GI(vDefFontSize, 0),
      ORVEN_GT(psCustomgrdPost),
      ORVEN_GT(psCustomgrdUserPost),
      ORVEN_GT(psCustomgrdUserNorms),
      ORVEN_GT(psCustomGreedRasc),
      ORVEN_GT(psCustomGreedPrg),
      ORVEN_GT(psCustomGreedDorMat),
      ORVEN_GT(psCustomGreedRascOB),
      ORVEN_GT(psCustomGreedUsred),
      ORVEN_GT(psCustomGridReestrFm3),
      ORVEN_GT(psCustomGridReestrDog),
      ORVEN_GI(ProjSplitter1, -1),
      ORVEN_GI(ProjSplitter2, -1),
      ORVEN_GT(psCustomGreedResurses),
      ORVEN_GT(psdxTreePrgHistory),
      ORVEN_GT(psdxTreePrgCompare),
      ORVEN_GT(psRzTreePrgCompare),
      ORVEN_GT(psZVResurs2),
      ORVEN_GT(psZVResurs3),
      ORVEN_GT(psZVResurs4),
      ORVEN_GT(psCustomGreedComparedResurs),
      ORVEN_GT(psCustomGreedComparedRes),
      ORVEN_GT(psCustomGreedComparedPos),
      ORVEN_GT(StringSetBuildGrid),
      ORVEN_GT(psCustomGreedComparedDOP),
      ORVEN_GT(psCustomGreedComparedDOPE),
      ORVEN_GT(psCustomGreedComparedResurs4),
      ORVEN_GT(psZVRasc2),
      ORVEN_GT(psZVRasc1),
      ORVEN_GT(psZVResursRasc2),
      ORVEN_GT(psCompanyGrid),
      ORVEN_GT(psCustomGreedParamSfrg),
      ORVEN_GI(RzSplitter3Position, 0),
      ORVEN_GI(RzSplitter3PositionC, 0),
      ORVEN_GT(SetSearchStr),
      ORVEN_GT(psClassifierGrid),
      ORVEN_GT(psClassifierList),
  };
  return fields;
}
#undef ORVEN_GT
#undef ORVEN_GF
#undef ORVEN_GI

// --- rows -------------------------------------------------------------------

// The row's text; nothing when there is none. A database that fails or
// cannot be reached leaves the settings as they are, as the log-in goes on
// without the settings database.
std::optional<std::string> ReadRow(const std::string& key) {
  try {
    return ProfileServices().ReadUserFaceRow(key, kUserFaceVersion);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void WriteRow(const std::string& key, const std::string& text) {
  auto& services = ProfileServices();
  if (!services.HasSettingsDatabase()) return;
  services.WriteUserFaceRow(key, kUserFaceVersion, text);
}

std::string Key(std::string_view prefix, std::string_view user) {
  std::string key(prefix);
  key += user;
  return key;
}

// Names a damaged row in the error the parser gave.
[[noreturn]] void RethrowForRow(const std::exception& e) {
  throw EInvalid(T("Настройки пользователя повреждены") + ": " + e.what());
}

void LoadRow(const std::string& key, const std::function<void(std::string_view)>& parse) {
  const auto text = ReadRow(key);
  if (!text) return;
  try {
    parse(*text);
  } catch (const EInvalid& e) {
    RethrowForRow(e);
  }
}

std::optional<std::string> ReadFileCapped(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buf[65536];
  while (in) {
    in.read(buf, sizeof buf);
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > limit) throw EInvalid(T("Файл слишком велик") + ": " + path.string());
  }
  if (in.bad()) throw EReadError(T("Ошибка чтения файла") + ": " + path.string());
  return bytes;
}

// The program folder's default profile, applied and copied once to the
// user's data folder. Throws EInvalid when it is damaged or too large.
void ApplyDefaultProfileFile(TUserProfile& p) {
  const std::filesystem::path file = std::filesystem::path(GetProgramFolder()) / kDefaultProfileFile;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  std::optional<std::string> bytes;
  try {
    bytes = ReadFileCapped(file, kMaxProfileTextSize);
    if (!bytes) return;
    pugi::xml_document doc;
    if (!TrimText(*bytes).empty()) {
      LoadXmlFromBytes(doc, *bytes);
      // The file is shared by every user: its secrets belong to none.
      if (const pugi::xml_node s = doc.document_element().child("SOSTAV")) ApplyMainProfile(s, {}, p);
    }
  } catch (const std::exception& e) {
    throw EInvalid(T("Файл настроек по умолчанию повреждён") + " " + file.string() + ": " + e.what());
  }
  const std::filesystem::path copy = std::filesystem::path(GetUserDataFolder()) / kDefaultProfileCopy;
  if (std::filesystem::exists(copy, ec)) return;
  try {
    // A profile file may hold secrets: it is for the user's eyes only.
    WriteFileAtomically(copy, *bytes, 0600);
  } catch (const std::exception&) {
    // The copy only lets the user start from the default settings by hand;
    // the log-in does not depend on it.
  }
}

}  // namespace

const std::array<std::uint32_t, kColorRascCount>& DefaultColorRasc() {
  static const std::array<std::uint32_t, kColorRascCount> colors = {
      0x00800000, 0xFF000018, 0x00008000, 0xFF000018, 0xFF000008, 0xFF000005, 0xFF000008,
      0xFF000005, 0x00000080, 0xFF000005, 0x00800000, 0xFF000005, 0x00A4A0A0, 0xFF000005,
      0xFF000017, 0xFF000018, 0xFF000008, 0xFF000005, 0xFF000008, 0xFF000005, 0xFF000008,
      0xFF000005, 0xFF000008, 0xFF000005, 0xFF000008, 0xFF000005, 0xFF000008, 0xFF000005,
      0x00A4A0A0, 0xFF000005, 0x0000FFFF, 0x00000080, 0x00000080, 0x1FFFFFFF};
  return colors;
}

TUserProfile& UserProfile() {
  static TUserProfile profile;
  return profile;
}

std::string ColorToText(std::uint32_t color) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", color);
  return buf;
}

std::uint32_t ColorFromText(std::string_view text, std::uint32_t fallback) {
  const auto v = ParseInteger(text);
  return v ? static_cast<std::uint32_t>(static_cast<std::int32_t>(*v)) : fallback;
}

// --- parse ------------------------------------------------------------------

void ParseMainProfile(std::string_view text, std::string_view user, TUserProfile& p) {
  pugi::xml_document doc;
  if (const pugi::xml_node s = ParseText(text, doc)) ApplyMainProfile(s, user, p);
}

void ParseCommonSettings(std::string_view text, TUserProfile& p) {
  pugi::xml_document doc;
  if (const pugi::xml_node s = ParseText(text, doc)) ApplyCommonSettings(s, p);
}

void ParseGridLayouts(std::string_view text, TUserProfile& p) {
  pugi::xml_document doc;
  const pugi::xml_node s = ParseText(text, doc);
  if (!s) return;
  for (const TGridField& f : GridFields()) {
    if (const auto* t = std::get_if<TGridText>(&f)) {
      if (t->read_back) p.Grids.*(t->member) = s.attribute(t->name).value();
    } else {
      const auto& i = std::get<TGridInt>(f);
      p.Grids.*(i.member) = TReader::IntOf(s, i.name, i.missing);
    }
  }
}

void ParseServiceLogin(std::string_view text, std::string_view user, TUserProfile& p) {
  pugi::xml_document doc;
  if (const pugi::xml_node s = ParseText(text, doc)) ApplyServiceLogin(s, user, p);
}

// --- build ------------------------------------------------------------------

namespace {

std::string BuildUserFace(std::string_view user, const TUserProfile& p, TKeptSecrets* kept) {
  TWriter w(p, user, kept);
  w.Switch("Privedenie", p.Privedenie);
  w.Switch("FCalckBeforeSave", p.FCalckBeforeSave);
  w.Switch("FGetRSS", p.FGetRSS);
  w.Switch("FIamCool", p.FIamCool);
  w.Text("FArhivOverLoads", p.FArhivOverLoads);
  w.Text("FDocumentsOverload", p.FDocumentsOverload);
  w.Switch("ShowGrid", p.ShowGrid);
  w.Switch("fShowGrid", p.fShowGrid);
  w.Switch("LikeLook", p.LikeLook);
  w.Switch("ShowFooterNew", p.ShowFooterNew);
  w.Switch("LikeDark", p.LikeDark);
  w.Switch("AutoClc", p.AutoClc);
  w.Switch("FGlobalCanUseClassifiers", p.FGlobalCanUseClassifiers);
  w.Switch("FGlobalshowexcell", p.FGlobalshowexcell);
  w.Int("AutoSaveFlag", p.AutoSaveFlag);
  w.Int("PageSizeRascenok", p.PageSizeRascenok);
  w.Switch("chAvtoDoc", p.chAvtoDoc);
  w.Int("ThreadCount", p.ThreadCount);
  w.Int("LineGridCount", p.LineGridCount);
  w.Switch("SaveReservOnOpen", p.SaveReservOnOpen);
  w.Int("DefaultLanguage", p.DefaultLanguage);
  w.Int("InterfaceLang", p.InterfaceLang);
  w.Text("DefBaseId", p.DefBaseId);
  w.Text("DefZone", p.DefZone);
  w.Text("fLastRegionByUser", p.fLastRegionByUser);
  w.Text("SetSmtStr", p.SetSmtStr);
  w.Text("SetInvStr", p.SetInvStr);
  w.Text("SetTndStr", p.SetTndStr);
  w.Text("FIsShownBuild", p.FIsShownBuild);
  w.Color("GrdColorNotSumm", p.GrdColorNotSumm);
  w.Color("GrdColorNotSummBk", p.GrdColorNotSummBk);
  w.Color("GrdColor1stLevelBK", p.GrdColor1stLevelBK);
  w.Color("GrdColor1stLevelFG", p.GrdColor1stLevelFG);
  w.Color("GrdColorFromArhivBK", p.GrdColorFromArhivBK);
  w.Color("GrdColorFromArhiv", p.GrdColorFromArhiv);
  for (int i = 0; i < kColorRascCount; ++i) {
    pugi::xml_node c = w.Node().append_child("COLORRASC");
    TWriter::Int(c, "IDN", i);
    TWriter::Text(c, "Color", ColorToText(p.ColorRasc[static_cast<std::size_t>(i)]));
    if (i == kColorRascCount - 1) {
      TWriter::Int(c, "tFRegion", p.DefaultRegion.tFRegion);
      TWriter::Int(c, "tFRegionZonesMax", p.DefaultRegion.tFRegionZonesMax);
      TWriter::Text(c, "tFIDBase", p.DefaultRegion.tFIDBase);
      TWriter::Text(c, "tRegionName", p.DefaultRegion.tRegionName);
      TWriter::Text(c, "tFZonaName", p.DefaultRegion.tFZonaName);
    }
  }
  w.Text("ShowStatus", p.ShowStatus);

  // The two switches carry three states: off, on through the proxy, on
  // without it.
  pugi::xml_node updates = w.Node().append_child("UPDATES");
  const bool via_proxy = p.AutoUpdate && p.Proxy.UseProxy;
  const bool direct = p.AutoUpdate && !p.Proxy.UseProxy;
  TWriter::Int(updates.append_child("AutoUpdate"), "enabled", via_proxy ? 1 : 0);
  TWriter::Int(updates.append_child("AutoUpdateApp"), "enabled", direct ? 1 : 0);
  pugi::xml_node pp = updates.append_child("ProxyParams");
  TWriter::Int(pp, "useproxy", p.Proxy.UseProxy ? 1 : 0);
  TWriter::Text(pp, "server", p.Proxy.Server);
  TWriter::Int(pp, "port", p.Proxy.Port);
  TWriter::Text(pp, "username", p.Proxy.UserName);
  w.Secret(pp, "password", kProxyPasswordSecret, p.Proxy.Password);

  w.Secret(w.Node().append_child("SVC_VCHASNO"), "Token", kVchasnoSecret, p.VchasnoToken);
  pugi::xml_node esign = w.Node().append_child("SVC_ESIGN");
  TWriter::Text(esign, "UserEmail", p.ESignUserEmail);
  TWriter::Text(esign, "UserFIO", p.ESignUserFIO);
  w.Secret(w.Node().append_child("SVC_TARQUEL"), "Token", kTarquelSecret, p.TarquelToken);
  return w.Finish();
}

std::string BuildCommonSettings(const TUserProfile& p, TKeptSecrets* kept) {
  TWriter w(p, {}, kept);
  w.Int("FGlobalSaveDeletedMax", p.FGlobalSaveDeletedMax);
  w.Secret(kCommonTokenSecret, p.tokenuser);
  w.Text("CompanyID", p.CompanyID);
  w.Text("CompanyName", p.CompanyName);
  w.Text("EDRPOU", p.EDRPOU);
  return w.Finish();
}

std::string BuildServiceLogin(std::string_view user, const TUserProfile& p, TKeptSecrets* kept) {
  TWriter w(p, user, kept);
  w.Text("FLGKRV", p.FLGKRV);
  w.Secret(kServicePasswordSecret, p.FPSWKRV);
  return w.Finish();
}

// The text of a row to be saved. A secret the profile cannot write (see
// TKeptSecrets) keeps the form the row holds; `refused` receives the first
// secret refused for want of a key. Database failures propagate.
std::string RowText(const std::string& key, const TUserProfile& p,
                    const std::function<std::string(TKeptSecrets*)>& build,
                    const std::function<void(const pugi::xml_node&, TUserProfile&)>& read_stored,
                    std::optional<ENoProfileKey>& refused) {
  if (p.UnreadableSecrets.empty()) {
    try {
      return build(nullptr);
    } catch (const ENoProfileKey&) {
      // Built again below, keeping what the row holds for the secrets.
    }
  }
  TKeptSecrets kept;
  if (const auto text = ProfileServices().ReadUserFaceRow(key, kUserFaceVersion)) {
    pugi::xml_document doc;
    try {
      if (const pugi::xml_node s = ParseText(*text, doc)) read_stored(s, kept.stored);
    } catch (const EInvalid&) {
      // A damaged row holds no secret that could be read back; the save
      // replaces it.
    }
  }
  std::string text = build(&kept);
  if (kept.refused && !refused) refused = kept.refused;
  return text;
}

std::string CommonRowText(const TUserProfile& p, std::optional<ENoProfileKey>& refused) {
  return RowText(
      std::string(kCommonSettingsKey), p, [&](TKeptSecrets* kept) { return BuildCommonSettings(p, kept); },
      [](const pugi::xml_node& s, TUserProfile& stored) {
        ApplyCommonSettings(s, stored, TSecretForms::kAsStored);
      },
      refused);
}

}  // namespace

std::string BuildUserFaceXml(std::string_view user, const TUserProfile& p) {
  return BuildUserFace(user, p, nullptr);
}

std::string BuildCommonSettingsXml(const TUserProfile& p) { return BuildCommonSettings(p, nullptr); }

std::string BuildUserGridLayoutsXml(const TUserProfile& p) {
  TWriter w(p);
  for (const TGridField& f : GridFields()) {
    if (const auto* t = std::get_if<TGridText>(&f)) {
      w.Text(t->name, p.Grids.*(t->member));
    } else {
      const auto& i = std::get<TGridInt>(f);
      w.Int(i.name, p.Grids.*(i.member));
    }
  }
  return w.Finish();
}

std::string BuildServiceLoginXml(std::string_view user, const TUserProfile& p) {
  return BuildServiceLogin(user, p, nullptr);
}

// --- rows -------------------------------------------------------------------

void LoadCommonSettings(TUserProfile& p) {
  LoadRow(std::string(kCommonSettingsKey), [&](std::string_view text) { ParseCommonSettings(text, p); });
}

void LoadUserGridLayouts(std::string_view user, TUserProfile& p) {
  LoadRow(Key("ZWQ", user), [&](std::string_view text) { ParseGridLayouts(text, p); });
}

void LoadServiceLogin(std::string_view user, TUserProfile& p) {
  LoadRow(Key("KRO", user), [&](std::string_view text) { ParseServiceLogin(text, user, p); });
}

void LoadUserProfile(std::string_view user, TUserProfile& p) {
  // Every part that can be read is applied; the first damaged one is
  // reported once the rest is in place.
  std::optional<EInvalid> first_error;
  const auto keep = [&](const EInvalid& e) {
    if (!first_error) first_error = e;
  };
  try {
    LoadCommonSettings(p);
  } catch (const EInvalid& e) {
    keep(e);
  }
  p.fLastRegionByUser.clear();
  p.SetSmtStr.clear();
  p.SetInvStr.clear();
  p.SetTndStr.clear();
  p.ESignUserEmail.clear();
  p.ESignUserFIO.clear();
  p.FIsShownBuild = "A";
  try {
    ApplyDefaultProfileFile(p);
  } catch (const EInvalid& e) {
    keep(e);
  }
  try {
    LoadRow(std::string(user), [&](std::string_view text) { ParseMainProfile(text, user, p); });
  } catch (const EInvalid& e) {
    keep(e);
  }
  if (first_error) throw *first_error;
}

std::string LoadUserGrades(std::string_view name) { return ReadRow(Key("ZGTARIFZZ", name)).value_or(""); }

void SaveCommonUserSettings(const TUserProfile& p) {
  if (!ProfileServices().HasSettingsDatabase()) return;
  std::optional<ENoProfileKey> refused;
  WriteRow(std::string(kCommonSettingsKey), CommonRowText(p, refused));
  if (refused) throw *refused;
}

void SaveUserFace(std::string_view user, const TUserProfile& p) {
  if (!ProfileServices().HasSettingsDatabase()) return;
  std::optional<ENoProfileKey> refused;
  const std::string common = CommonRowText(p, refused);
  const std::string face = RowText(
      std::string(user), p, [&](TKeptSecrets* kept) { return BuildUserFace(user, p, kept); },
      [&](const pugi::xml_node& s, TUserProfile& stored) {
        ApplyMainProfile(s, user, stored, TSecretForms::kAsStored);
      },
      refused);
  WriteRow(std::string(kCommonSettingsKey), common);
  WriteRow(std::string(user), face);
  if (refused) throw *refused;
}

void SaveUserGridLayouts(std::string_view user, const TUserProfile& p) {
  WriteRow(Key("ZWQ", user), BuildUserGridLayoutsXml(p));
}

void SaveServiceLogin(std::string_view user, const TUserProfile& p) {
  if (!ProfileServices().HasSettingsDatabase()) return;
  std::optional<ENoProfileKey> refused;
  const std::string key = Key("KRO", user);
  const std::string text = RowText(
      key, p, [&](TKeptSecrets* kept) { return BuildServiceLogin(user, p, kept); },
      [&](const pugi::xml_node& s, TUserProfile& stored) {
        ApplyServiceLogin(s, user, stored, TSecretForms::kAsStored);
      },
      refused);
  WriteRow(key, text);
  if (refused) throw *refused;
}

void SaveUserGrades(std::string_view name, std::string_view text) {
  WriteRow(Key("ZGTARIFZZ", name), std::string(text));
}

// --- last domain ------------------------------------------------------------

std::string BuildLastDomainBlob(std::string_view domain) {
  TMemoryStream s;
  s.WriteValue<std::int32_t>(1);
  StrToStream(s, domain);
  return s.ToString();
}

std::string ParseLastDomainBlob(std::string_view blob) {
  if (blob.size() <= 5) return std::string(kDefaultDomainName);
  TMemoryStream s(blob);
  s.SetPosition(4);
  try {
    std::string domain = StrFromStream(s);
    if (!IsEmptyOrSpaces(domain)) return domain;
  } catch (const EReadError&) {
    // A damaged blob: the user starts in the default domain.
  }
  return std::string(kDefaultDomainName);
}

std::string GetUserLastDomain(std::string_view user) {
  std::optional<std::string> blob;
  try {
    blob = ProfileServices().ReadOptionsBlob(user, kUserFaceVersion);
  } catch (const std::exception&) {
    // Without the settings database the user starts in the default domain.
  }
  return blob ? ParseLastDomainBlob(*blob) : std::string(kDefaultDomainName);
}

void SaveUserLastDomain(std::string_view user, std::string_view domain) {
  auto& services = ProfileServices();
  if (!services.HasSettingsDatabase()) return;
  services.WriteOptionsBlob(user, kUserFaceVersion, BuildLastDomainBlob(domain));
}

// --- small services ---------------------------------------------------------

void LoadDefZoneList(std::vector<std::string>& list, const TUserProfile& p) {
  list.clear();
  std::string_view rest = p.DefZone;
  while (!rest.empty()) {
    const auto d = rest.find('$');
    const std::string_view part = rest.substr(0, d);
    if (!part.empty()) list.emplace_back(part);
    if (d == std::string_view::npos) break;
    rest.remove_prefix(d + 1);
  }
}

double GetScreenScale() {
  const int ppi = ProfileServices().ScreenPixelsPerInch();
  if (ppi == 0 || ppi == 96) return 1.0;
  return ppi / 96.0;
}

std::uint32_t GridLineColor(const TUserProfile& p) { return p.LikeDark ? 0xFF000010u : 0xFF00000Fu; }

bool IsUserFlagAllowed(const TUserProfile& p) {
  if (!p.UserFlag) return false;
  const auto rights = ProfileServices().CurrentRoleRights("0");
  return !rights || rights->find("0rp") != std::string::npos;
}

int EffectiveThreadCount(const TUserProfile& p) {
  return std::clamp(p.ThreadCount, kMinThreadCount, kMaxThreadCount);
}

}  // namespace orven
