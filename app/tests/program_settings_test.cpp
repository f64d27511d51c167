// The settings the main window reads at its first show: the two settings
// files, the switches, the window placement, and the files made when
// missing.

#include "app/program_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/text/text_util.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

struct TSwitchCase {
  const char* argument;
  TSwitchMatch match;
  const char* set;  // the switch set, by name
};

std::string SetNames(const TProgramSwitches& s) {
  std::string names;
  if (s.OnlyMain) names += "OnlyMain ";
  if (s.Debugger) names += "Debugger ";
  if (s.ServiceMode) names += "ServiceMode ";
  if (s.Basis) names += "Basis ";
  if (s.PonizitBuilder) names += "PonizitBuilder ";
  if (s.NcMode) names += "NcMode ";
  return names;
}

const TSwitchCase kSwitches[] = {
    {"nc", TSwitchMatch::Applied, "NcMode "},
    {"Nc", TSwitchMatch::Applied, "NcMode "},
    {"NC", TSwitchMatch::Applied, "NcMode "},
    {"onlymain", TSwitchMatch::Applied, "OnlyMain "},
    {"Debugger", TSwitchMatch::Applied, "Debugger "},
    {"UNASDESIGNER", TSwitchMatch::Applied, "ServiceMode "},
    {"basis", TSwitchMatch::Applied, "Basis "},
    {"PonizitBuilder", TSwitchMatch::Applied, "PonizitBuilder "},
    {"R145", TSwitchMatch::NoEffect, ""},
    {"r145", TSwitchMatch::NoEffect, ""},
    {"rename", TSwitchMatch::NoEffect, ""},
    {"NOTUSEREESTR", TSwitchMatch::NoEffect, ""},
    {"NCX", TSwitchMatch::None, ""},
    {"", TSwitchMatch::None, ""},
};

TEST(ProgramSwitches, Table) {
  for (const TSwitchCase& c : kSwitches) {
    SCOPED_TRACE(c.argument);
    TProgramSwitches s;
    EXPECT_EQ(ApplySwitch(c.argument, s), c.match);
    EXPECT_EQ(SetNames(s), c.set);
  }
  TProgramSwitches s;
  EXPECT_EQ(ProgramEditionFor(s, 67), 67);
  s.PonizitBuilder = true;
  EXPECT_EQ(ProgramEditionFor(s, 67), 64);
}

struct TSettingsCase {
  const char* name;
  const char* program;
  const char* user;
  const char* expected;  // ip|name|port|service port|recycled|news off|choice
};

std::string Summary(const TProgramSettings& s) {
  return s.HostIp + "|" + s.HostName + "|" + std::to_string(s.HostPort) + "|" +
         std::to_string(s.ServicePort()) + "|" + s.GlobalRecycled + "|" + (s.NewsOff() ? "off" : "on") + "|" +
         (s.OffersServerChoice() ? "choice" : "one");
}

const TSettingsCase kSettings[] = {
    {"NoFiles", "", "", "||0|32021||on|one"},
    {"PortZeroLeavesItToTheUsersFile", "[HOST]\nPORT=0\n", "[HOST]\nPORT=32025\n", "||32025|32025||on|one"},
    {"TheProgramsPortWins", "[HOST]\nPORT=32024\n", "[HOST]\nPORT=32025\n", "||32024|32024||on|one"},
    {"UserFileFillsOnlyWhatIsUnset", "[HOST]\nIP=10.0.0.5\n", "[host]\nip=10.0.0.9\nname=srv\n",
     "10.0.0.5|srv|0|32021||on|one"},
    {"UsersRecycledReplaces", "[RECYCLED]\nGlobalRecycled=/a\n", "[RECYCLED]\nGlobalRecycled=\n",
     "||0|32021||on|one"},
    {"ProgramsRecycled", "[RECYCLED]\nGlobalRecycled=/a\n", "", "||0|32021|/a|on|one"},
    {"RssZeroTurnsTheNewsOff", "[INET]\nRSS=0\n", "", "||0|32021||off|one"},
    {"RssOneLeavesItOn", "[INET]\nRSS=1\n", "", "||0|32021||on|one"},
    {"TwoHostsOfferAChoice", "[LISTHOST]\nsrv1:3050\n; a note\n\nsrv2:3051\n[INET]\n", "",
     "||0|32021||on|choice"},
    {"OneHostOffersNone", "[LISTHOST]\nsrv1:3050\n", "", "||0|32021||on|one"},
};

TEST(ProgramSettings, Table) {
  for (const TSettingsCase& c : kSettings) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Summary(ReadProgramSettings(c.program, c.user)), c.expected);
  }
}

TEST(ProgramSettings, DefaultsAndTheOtherSections) {
  const TProgramSettings d = ReadProgramSettings("", "");
  EXPECT_EQ(d.TempPath, "*");
  EXPECT_EQ(d.ConnectTimeout, 1500);
  EXPECT_EQ(d.ConnectAttempts, 5);
  EXPECT_FALSE(d.ConnectAttrSet);
  EXPECT_EQ(d.InetRss, "***");
  EXPECT_EQ(d.GlobalNc, "***");
  EXPECT_EQ(d.Online.SapUsedProxy, "FALSE");

  const TProgramSettings s = ReadProgramSettings(
      "[PROFILE]\nTEMPPATH=/srv/users\n[CONNECTATTR]\nATTEMPTS=2\n[GLOBAL]\nGlobalnC=1\n[SAP]\nURL1=http://"
      "sap/1\n"
      "[LISTHOST]\nsrv1:3050\nsrv2:3051\n",
      "");
  EXPECT_EQ(s.TempPath, "/srv/users");
  EXPECT_EQ(s.ConnectAttempts, 2);
  EXPECT_EQ(s.ConnectTimeout, 1500);
  EXPECT_TRUE(s.ConnectAttrSet);
  EXPECT_EQ(s.GlobalNc, "1");
  EXPECT_EQ(s.Online.SapUrl1, "http://sap/1");
  EXPECT_EQ(s.ListHost, (std::vector<std::string>{"srv1:3050", "srv2:3051"}));
}

struct TPlacementCase {
  const char* name;
  const char* user;
  TPlacementKind kind;
  TWindowRect bounds;
};

constexpr TWindowRect kWorkArea{0, 30, 1920, 1050};

const TPlacementCase kPlacements[] = {
    {"NoSectionCoversTheWorkArea", "", TPlacementKind::WorkArea, kWorkArea},
    {"MinimisedLeavesItAlone", "[MAINFORM]\nST=1\n", TPlacementKind::Keep, {}},
    {"Normal",
     "[MAINFORM]\nST=0\nWIDTH=800\nHEIGHT=600\nXPOS=100\nYPOS=50\n",
     TPlacementKind::Bounds,
     {100, 50, 800, 600}},
    {"PastTheRightEdgeTakesTheFullWidth",
     "[MAINFORM]\nST=0\nWIDTH=800\nHEIGHT=600\nXPOS=1500\nYPOS=50\n",
     TPlacementKind::Bounds,
     {0, 50, 1920, 600}},
    {"PastTheBottomTakesTheFullHeight",
     "[MAINFORM]\nST=0\nWIDTH=800\nHEIGHT=600\nXPOS=10\nYPOS=900\n",
     TPlacementKind::Bounds,
     {10, 30, 800, 1050}},
    {"MissingKeysTakeTheWorkArea",
     "[MAINFORM]\nST=0\nWIDTH=800\n",
     TPlacementKind::Bounds,
     {0, 30, 800, 1050}},
    {"NoSizeTakesTheWorkAreas",
     "[MAINFORM]\nST=0\nWIDTH=0\nHEIGHT=-5\nXPOS=10\nYPOS=40\n",
     TPlacementKind::Bounds,
     {0, 30, 1920, 1050}},
    {"HugeValuesDoNotWrapInside",
     "[MAINFORM]\nST=0\nWIDTH=2147483647\nHEIGHT=100\nXPOS=2147483647\nYPOS=40\n",
     TPlacementKind::Bounds,
     {0, 40, 1920, 100}},
};

TEST(MainFormPlacement, Table) {
  for (const TPlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.name);
    const TMainFormPlacement p = PlaceMainWindow(c.user, kWorkArea);
    EXPECT_EQ(p.Kind, c.kind);
    if (c.kind != TPlacementKind::Keep) {
      EXPECT_EQ(p.Bounds, c.bounds);
    }
  }
}

// What the close writes, the next start reads; other lines stay.
TEST(MainFormPlacement, TheStateWrittenIsTheNextPlacement) {
  const std::string bytes = WithMainFormState("[LAST]\nUSER=Іванов\n", {0, {120, 80, 900, 640}});
  EXPECT_NE(bytes.find("[LAST]"), std::string::npos);
  const TMainFormPlacement p = PlaceMainWindow(bytes, kWorkArea);
  EXPECT_EQ(p.Kind, TPlacementKind::Bounds);
  EXPECT_EQ(p.Bounds, (TWindowRect{120, 80, 900, 640}));
  EXPECT_EQ(PlaceMainWindow(WithMainFormState(bytes, {2, {0, 0, 1920, 1080}}), kWorkArea).Kind,
            TPlacementKind::WorkArea);
}

// The system's values always have one: the login without its domain, a
// computer name, an address.
TEST(SystemValues, EachHasAValueOrItsFallback) {
  const TSystemValues v = ReadSystemValues();
  EXPECT_FALSE(v.WindowsUserName.empty());
  EXPECT_EQ(v.WindowsUserName.find('@'), std::string::npos);
  EXPECT_FALSE(v.ComputerName.empty());
  EXPECT_EQ(v.ComputerName, TrimText(v.ComputerName));
  EXPECT_FALSE(v.LocalAddress.empty());
}

TEST(SettingsFile, AMissingFileIsCreatedWithTwoBlanks) {
  std::string pattern = (fs::temp_directory_path() / "orven_settings_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path file = fs::path(pattern) / "ORVENUA8.INI";
  EXPECT_EQ(ReadOrCreateSettingsFile(file), "  \r\n");
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "  \r\n");
  std::ofstream(file, std::ios::binary) << "[HOST]\r\nPORT=32025\r\n";
  EXPECT_EQ(ReadProgramSettings(ReadOrCreateSettingsFile(file), "").HostPort, 32025);
  // A folder that cannot hold the file: every key takes its default.
  EXPECT_EQ(ReadOrCreateSettingsFile(fs::path(pattern) / "no such folder" / "ORVENUA8.INI"), "");
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace orven
