#pragma once
// What the main window reads when it is first shown: the program's
// settings file (ORVENUA8.INI in the data folder, since the program's own
// folder is not the user's to write on Linux), the per-user settings file
// (model/profile/user_settings_file.h), the command line's switches and a
// few values of the system. Every key is optional and takes its default;
// a missing file is created with one line of two blanks.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/online_settings.h"

namespace orven {

// The port of the network service when no settings file names one.
inline constexpr int kDefaultServicePort = 32021;
// The name of the program's settings file in the data folder.
inline constexpr std::string_view kProgramSettingsFileName = "ORVENUA8.INI";

// The command line's switches (plain words, in any case; R145 exactly).
struct TProgramSwitches {
  bool OnlyMain = false;        // ONLYMAIN: no registers or news at the session start
  bool Debugger = false;        // DEBUGGER: the redraw lock does nothing
  bool ServiceMode = false;     // UNASDESIGNER
  bool Basis = false;           // BASIS: the account is not edited in the options
  bool PonizitBuilder = false;  // PONIZITBUILDER: the edition check uses 64
  bool NcMode = false;          // NC, or GLOBAL GlobalnC = "1"
};

enum class TSwitchMatch {
  None,      // not a switch
  Applied,   // a switch, set in `switches`
  NoEffect,  // R145, RENAME, NOTUSEREESTR: known, and without effect
};

// One argument against the switches: "R145" is compared as written, every
// other argument upper-cased.
TSwitchMatch ApplySwitch(std::string_view argument, TProgramSwitches& switches);

// The edition the session start stamps and checks on a projects database:
// 64 under PONIZITBUILDER, else the program's own.
int ProgramEditionFor(const TProgramSwitches& switches, int own_edition);

struct TProgramSettings {
  // HOST: where the network service is (the per-user file fills what the
  // program's file leaves unset; PORT 0 is unset).
  std::string HostIp;
  std::string HostName;
  int HostPort = 0;
  // RECYCLED GlobalRecycled (the per-user file's value replaces it).
  std::string GlobalRecycled;
  // PROFILE TEMPPATH: "*" is the default location.
  std::string TempPath = "*";
  // CONNECTATTR: the projects database's connection pause and attempts;
  // ConnectAttrSet tells whether the file named either.
  int ConnectTimeout = 1500;
  int ConnectAttempts = 5;
  bool ConnectAttrSet = false;
  // LISTHOST: the candidate servers, "host:port" each, in file order.
  std::vector<std::string> ListHost;
  // INET RSS and GLOBAL GlobalnC, "***" when missing.
  std::string InetRss = "***";
  std::string GlobalNc = "***";
  // SAP, MASTER, SEND_DOC.
  TOnlineSettings Online;

  // PORT, or 32021 when no file names one.
  int ServicePort() const { return HostPort != 0 ? HostPort : kDefaultServicePort; }
  // "0" turns the news window off at the session start.
  bool NewsOff() const { return InetRss == "0"; }
  // Two lines or more offer a choice of server.
  bool OffersServerChoice() const { return ListHost.size() >= 2; }
};

// The bytes of the two files read together (either may be empty).
TProgramSettings ReadProgramSettings(std::string_view program_bytes, std::string_view user_bytes);

// The lines of a section as written (trimmed, blank lines and ";"
// comments left out): LISTHOST's lines are "host:port", not keys.
std::vector<std::string> IniSectionLines(std::string_view ini_bytes, std::string_view section);

// The bytes of a settings file, which is created with one line of two
// blanks when it is missing. A file that cannot be read or created, or one
// larger than TIniFile::kMaxSize, reads as empty: every key takes its
// default.
std::string ReadOrCreateSettingsFile(const std::filesystem::path& path);

// Values of the system.
struct TSystemValues {
  std::string WindowsUserName;  // the login cut before "@", or "Сметчик"
  std::string ComputerName;     // trimmed host name, or "localhost"
  std::string LocalAddress;     // the host name's first address, or "127.0.0.1"
};
TSystemValues ReadSystemValues();

// The main window's placement from section MAINFORM of the per-user file.
struct TWindowRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TWindowRect&) const = default;
};
enum class TPlacementKind {
  Keep,      // ST 1: nothing changes
  WorkArea,  // ST 2 (the default): the window covers the work area
  Bounds,    // any other ST: Bounds
};
struct TMainFormPlacement {
  TPlacementKind Kind = TPlacementKind::WorkArea;
  TWindowRect Bounds;
};
// WIDTH, HEIGHT, XPOS, YPOS each default to the work area's; a window that
// passes the work area's right (bottom) edge takes its left and width (top
// and height).
// A width or height of 0 or less is the work area's too.
TMainFormPlacement PlaceMainWindow(std::string_view user_bytes, const TWindowRect& work_area);

// The window's state when the program closes: ST 1 minimised, 2
// maximised, 0 otherwise, with its (normal or maximised) bounds.
struct TMainFormState {
  int St = 0;
  TWindowRect Bounds;
};
// The bytes of the per-user file with section MAINFORM set; other lines
// as they were.
std::string WithMainFormState(std::string_view ini_bytes, const TMainFormState& state);

}  // namespace orven
