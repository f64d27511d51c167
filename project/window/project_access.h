#pragma once
// Whether the project window may change its project, the status it shows
// and the background colour of its document tree.
//
// The session's user and rights belong to the users area, above this one:
// the window receives them through TProjectsWindowServices and decides here.
// The rule, in order:
//  1. a projects database opened read-only: read-only, status 101000;
//  2. an administrator may write; a user with a team role text needs "rd"
//     and "ed" in it and, when the object has a team, membership (team role
//     0 is a non-member; -1, no team at all, leaves the project writable);
//     a user without a role text needs the letters R and W on the object;
//  3. read-only so far: status 101000; otherwise the object's status: a
//     deleted object gives 100000 and read-only, a locking status (of the
//     object or of its root building) read-only with that status.
// Colour: 255 for statuses 101000 and 100000, else the status colour text
// ("R,G,B", default white) shifted toward the main window's tab colour.

#include <cstdint>
#include <string>
#include <string_view>

namespace orven {

class TdmPrg;

// A colour as the window keeps it: 0x00BBGGRR (red in the low byte).
using TColorRef = std::uint32_t;
inline constexpr TColorRef kColorRed = 255;
inline constexpr TColorRef kColorNone = 0x1FFFFFFF;
inline constexpr TColorRef kColorBtnFace = 0xF0F0F0;

// The session's user as the window needs him.
struct TProjectUser {
  std::string Id;
  std::string Name;
  bool Administrator = true;
  // The codes of the user's team role for the root's kind of object
  // (buildings for a project, contracts otherwise); empty: no role.
  std::string TeamRoleText;
  // The codes of the user's role for classifiers.
  std::string ClassifierRoleText;
};

// What the rule is decided on.
struct TAccessFacts {
  bool DatabaseReadOnly = false;
  TProjectUser User;
  // The user's rights letters on the object (the parent contract of an act).
  std::string RightsLetters;
  // The user's role in the object's team: -1 no team, 0 not a member.
  int TeamRole = -1;
};

struct TAccessVerdict {
  bool ReadOnly = false;
  bool ClassifierRights = false;
};

// Steps 1 and 2 of the rule, and the classifier rights.
TAccessVerdict DecideAccess(const TAccessFacts& facts);

// The user's role in the team of the building or contract: -1 when nobody
// is in that team (T_TEAM_LIST has no row of it), 0 when the user is not a
// member, else his ID_TEAM_ROLE (a member without a role counts 1). Reads in
// the module's default transaction. Throws EInvalid when disconnected,
// EFbError.
int ReadTeamRole(TdmPrg& prg, std::string_view objectId, std::string_view userId);

// A status colour text "R,G,B" (blanks allowed) as a colour; white for an
// empty or malformed text.
TColorRef ParseStatusColour(std::string_view text);

// The tree background of a status colour beside the tab colour: 0 and "no
// colour" become red (255); another colour moves toward the tab colour in
// lightness (0..255): by 40 when the two lightnesses differ by more than
// 119, else by 90 lighter or 80 darker; darker when the tab colour is the
// lighter one.
TColorRef ShiftStatusColour(TColorRef colour, TColorRef tabColour);

// Lightness (max + min) / 2 of a colour, 0..255.
int ColourLightness(TColorRef colour);

}  // namespace orven
