#include "model/document/project_options_startup.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/ids/new_id.h"
#include "core/ids/scramble.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/profile/user_profile.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

constexpr int kDefaultSignerCount = 14;

std::vector<TDefaultSigner> MakeDefaultSigners() {
  std::vector<TDefaultSigner> signers;
  for (int i = 1; i <= kDefaultSignerCount; ++i)
    signers.push_back(TDefaultSigner{std::to_string(i), {}, {}, {}, {}});
  return signers;
}

TSignLayoutLine Line(int signer, std::string caption = {}, int flag1 = 0, int flag2 = 0) {
  TSignLayoutLine line;
  line.Signer = signer;
  line.Caption = std::move(caption);
  line.Flag1 = flag1;
  line.Flag2 = flag2;
  return line;
}

TSignLayout BuildLayout(int group) {
  TSignLayout layout;
  auto& l = layout.Lines;
  const auto composedChecked = [&] {
    l.push_back(Line(4, "Составил"));
    l.push_back(Line(5, "Проверил"));
  };
  switch (group) {
    case 1:
      l = {Line(1), Line(2), Line(3)};
      break;
    case 2:
    case 3:
    case 4:
    case 7:
    case 11:
    case 13:
    case 14:
    case 15:
    case 18:
    case 20:
    case 21:
    case 23:
    case 25:
      composedChecked();
      break;
    case 5:
    case 6:
    case 19:
      l = {Line(2), Line(3)};
      composedChecked();
      break;
    case 8: {
      layout.Kind = kSignLayoutTwoColumn;
      TSignLayoutLine head;
      head.Caption = "ЗАКАЗЧИК";
      head.Caption2 = "ПОДРЯДЧИК";
      head.Flag1 = head.Flag2 = head.Flag3 = head.Flag4 = 1;
      TSignLayoutLine signers;
      signers.Signer = 6;
      signers.Signer2 = 1;
      signers.Flag1 = 1;
      signers.Flag3 = 1;
      l = {head, signers};
      break;
    }
    case 9:
      l = {Line(1, "Сдал "), Line(0), Line(6, "Принял ")};
      break;
    case 10:
      l = {Line(2), Line(3), Line(0, "Согласовано:", 0, 1), Line(6, "Заказчик")};
      break;
    case 12:
      l = {Line(1), Line(2), Line(3), Line(0, "Согласовано:", 0, 1), Line(6, "Заказчик")};
      break;
    case 17:
      l = {Line(6, "Заказчик"), Line(0), Line(10, "Подрядчик ")};
      break;
    case 24:
      l = {Line(8, "Сдал"), Line(0), Line(9, "Принял ")};
      break;
    default:  // 0, 16, 22, 26, 27 and anything else: no lines
      break;
  }
  return layout;
}

TStartupDefaults FreshDefaults() {
  TStartupDefaults d;
  d.Fonts = {TStartupFont{"Arial Cyr", 11}, TStartupFont{"Times New Roman Cyr", 9},
             TStartupFont{"Arial Cyr", 9}, TStartupFont{"Arial Cyr", 8}};
  d.DefaultCalcRegion = DefaultRegion();
  d.Signers = MakeDefaultSigners();
  for (int g = 0; g < kPrintedFormGroupCount; ++g)
    d.SignLayouts[static_cast<std::size_t>(g)] = BuildLayout(g);
  return d;
}

// The three lines that follow each missing-database message, kept scrambled
// (windows-1251, byte rotation) as the program keeps such texts.
constexpr std::array<std::string_view, 3> kMissingBaseHeads = {"Відсутнє підключення до бази проектів!",
                                                               "Відсутня кошторисна нормативна база!",
                                                               "Відсутня база контрагентів!"};
constexpr std::array<std::string_view, 3> kMissingBaseLinesScrambled = {
    "\x9F\x97\x87\x5E\x5C\xEC\x78\xF2\xCB\xB0\x01\x7F\x1D\x08\xF3\xE0\xDF\xCF\xCF\x5E\xBD\x38\x10\xF1\xD7"
    "\xCF\x37\x1E\x1C\x08\xA5\x56\x84\x4D\xB2\x34\x4B\x94\x2C\x20\xE5\x83\x01\xDE\x1C\xFA\x70\xF8\xE5\xCF"
    "\x17\x0E\xBD\x7B\xFF\x20\xDF\xCE\x27\xAE\x7D\xBF\xFB\xE5\xDB\xB7\xFF\xE2",
    "\xBF\xAB\xCF\xEE\x04\xFB\x77\xEC\xD1\xAF\x57\x0E\x04\xFB\x77\xE2\xE5\xBB\x87\xEF\x57\xBC\x7E\xF1\xFF"
    "\xB0\x01\x7E\x5C\x79\x78\xED\x67\xCB\xE7\x1F\xFF\x08\x72\xEE\x40\x83\x27\xCE\x76\x7B\xD9\xF1\xE5\xC3"
    "\x07\x2F\xDD\x3C\x70\x2E",
    "\xA1\xBB\x0F\xEE\x5E\xFC\x10\xEF\xE1\xBB\x1F\x0F\x1C\x3B\x74\x20\xC3\xCF\x27\x5E\x04\xFB\x78\xEE\xC9"
    "\xBB\x17\x6E\xBC\x7B\x77\x20\xCF\x80\x77\x1E\x9D\x79\x73\xE5\xDB\xA3\x67\x8E\x04\x3B\x77\xE6\xD7\xA3"
    "\x17\xEE\x3E\xBC\xFF\xEC\xD1\xB8"};

std::string MissingBaseMessage(std::size_t i) {
  std::string text(kMissingBaseHeads[i]);
  for (std::string_view line : kMissingBaseLinesScrambled)
    text += "\n\r" + Cp1251ToUtf8(ValidateFileNameString(line));
  return text;
}

}  // namespace

TStartupDefaults& StartupDefaults() {
  static TStartupDefaults defaults = FreshDefaults();
  return defaults;
}

void InitStartupDefaults(const std::string& tempFolder, const std::string& dataFolder,
                         const std::string& programFolder) {
  UserProfile() = TUserProfile{};
  TStartupDefaults& d = StartupDefaults();
  d = FreshDefaults();
  d.ProgramId = GetNewId();
  DefaultRegion().SetRekn();
  d.DefaultCalcRegion = DefaultRegion();
  for (std::size_t i = 0; i < kMissingBaseHeads.size(); ++i) d.MissingBaseMessages[i] = MissingBaseMessage(i);

  namespace fs = std::filesystem;
  if (!tempFolder.empty()) {
    d.PagesFolder = (fs::path(tempFolder) / "PAGES").string();
    std::error_code ignored;  // a page folder that cannot be removed is harmless
    fs::remove_all(d.PagesFolder, ignored);
  }
  if (!dataFolder.empty()) {
    d.DataFolder = dataFolder;
    d.DocumentsFolder = (fs::path(dataFolder) / "Документы").string();
    d.ArchiveFolder = (fs::path(dataFolder) / "Архив").string();
  }
  if (!programFolder.empty()) {
    const fs::path twoUp = fs::path(programFolder).lexically_normal().parent_path().parent_path();
    d.SharedFilesFolder = (twoUp / "Common Files").string() + "/";
  }
  d.Initialized = true;
}

void FreeStartupDefaults() { StartupDefaults() = TStartupDefaults{}; }

_TRegionType& DefaultCalcRegion() { return StartupDefaults().DefaultCalcRegion; }

std::string DefaultSignersRun() {
  const std::vector<TDefaultSigner>& signers =
      StartupDefaults().Signers.empty() ? MakeDefaultSigners() : StartupDefaults().Signers;
  TMemoryStream run;
  TTaggedRunWriter p(run);
  p.WriteValue<std::int32_t>(static_cast<std::int32_t>(signers.size()));
  for (const auto& s : signers) {
    StrToStream(p, s.Position);
    StrToStream(p, s.FullName);
  }
  WriteTaggedBlock(p, run, 1);
  p.WriteValue<std::int32_t>(static_cast<std::int32_t>(signers.size()));
  for (const auto& s : signers) {
    for (const std::string* text : {&s.Key, &s.UserId, &s.Position, &s.FullName, &s.RoleName})
      StrToStream(p, *text);
  }
  WriteTaggedBlock(p, run, 2);
  WriteTaggedEndMark(run);
  return run.ToString();
}

TSignLayout DefaultSignLayout(int group) {
  if (group < 0 || group >= kPrintedFormGroupCount) return {};
  return StartupDefaults().SignLayouts[static_cast<std::size_t>(group)];
}

}  // namespace orven
