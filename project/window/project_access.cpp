#include "project/window/project_access.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_lookup_util.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

int Red(TColorRef c) { return static_cast<int>(c & 0xFF); }
int Green(TColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(TColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }
TColorRef Rgb(int r, int g, int b) {
  return static_cast<TColorRef>(r) | (static_cast<TColorRef>(g) << 8) | (static_cast<TColorRef>(b) << 16);
}

// Hue and saturation kept, lightness moved by `delta` on the 0..255 scale.
TColorRef ShiftLightness(TColorRef colour, int delta) {
  const double r = Red(colour) / 255.0, g = Green(colour) / 255.0, b = Blue(colour) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double h = 0, s = 0;
  double l = (mx + mn) / 2;
  const double d = mx - mn;
  if (d > 1e-12) {
    s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    if (mx == r)
      h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g)
      h = (b - r) / d + 2;
    else
      h = (r - g) / d + 4;
    h /= 6;
  }
  l = std::clamp(l + delta / 255.0, 0.0, 1.0);
  auto channel = [](double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 1.0 / 2) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
  };
  double nr = l, ng = l, nb = l;
  if (s > 0) {
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    nr = channel(p, q, h + 1.0 / 3);
    ng = channel(p, q, h);
    nb = channel(p, q, h - 1.0 / 3);
  }
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return Rgb(byte(nr), byte(ng), byte(nb));
}

}  // namespace

TAccessVerdict DecideAccess(const TAccessFacts& facts) {
  TAccessVerdict v;
  const TProjectUser& user = facts.User;
  if (facts.DatabaseReadOnly) {
    v.ReadOnly = true;
  } else if (!user.Administrator) {
    if (!user.TeamRoleText.empty()) {
      v.ReadOnly =
          !Contains(user.TeamRoleText, "rd") || !Contains(user.TeamRoleText, "ed") || facts.TeamRole == 0;
    } else {
      v.ReadOnly = !Contains(facts.RightsLetters, "R") || !Contains(facts.RightsLetters, "W");
    }
  }
  v.ClassifierRights =
      user.Administrator || user.TeamRoleText.empty() || Contains(user.ClassifierRoleText, "6rd");
  return v;
}

int ReadTeamRole(TdmPrg& prg, std::string_view objectId, std::string_view userId) {
  if (!prg_lookup::FitsId(objectId) || !prg_lookup::FitsId(userId)) return -1;
  FbStatement st(prg.IBTransaction1(), "SELECT ID_USER, ID_TEAM_ROLE FROM T_TEAM_LIST WHERE ID_BUILD = ?");
  st.Param(0).SetString(objectId);
  st.Execute();
  int role = -1;
  const std::string user = AnsiUpperCase(TrimText(userId));
  while (st.Fetch()) {
    if (role < 0) role = 0;
    if (AnsiUpperCase(TrimText(st.Column(0).AsString())) == user && !user.empty()) {
      const int stored = st.Column(1).IsNull() ? 0 : st.Column(1).AsInt32();
      role = stored > 0 ? stored : 1;
    }
  }
  st.Close();
  return role;
}

TColorRef ParseStatusColour(std::string_view text) {
  const TColorRef white = Rgb(255, 255, 255);
  std::vector<int> parts;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string part = TrimText(rest.substr(0, comma));
    int value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0 || value > 255)
      return white;
    parts.push_back(value);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  if (parts.size() != 3) return white;
  return Rgb(parts[0], parts[1], parts[2]);
}

int ColourLightness(TColorRef colour) {
  const int mx = std::max({Red(colour), Green(colour), Blue(colour)});
  const int mn = std::min({Red(colour), Green(colour), Blue(colour)});
  return (mx + mn) / 2;
}

TColorRef ShiftStatusColour(TColorRef colour, TColorRef tabColour) {
  if (colour == 0 || colour == kColorNone) return kColorRed;
  const int own = ColourLightness(colour);
  const int tab = ColourLightness(tabColour);
  const bool darker = tab > own;
  const bool far = std::abs(own - tab) > 119;
  const int step = far ? 40 : (darker ? 80 : 90);
  return ShiftLightness(colour, darker ? -step : step);
}

}  // namespace orven
