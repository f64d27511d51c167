#pragma once
// _TPersonal: the personal particulars the options window edits: the user's
// display name in USERS, a new password (stored only as its salted hash) and
// the contact lines of the row "EMAIL" + user of USERSF.
//
// Contact row text: lines "name=value", each ended by a line feed, in the
// order userMail, userPhoine, CompanyID, Company, userToken; the token is
// stored enciphered, bound to NAMEU (a token of an older version, clear or
// under the former built-in key, is still read).

#include <string>
#include <string_view>

namespace orven {

class _TPersonal {
 public:
  _TPersonal() = default;

  std::string NAMEU;     // user key
  std::string NAMEV;     // display name
  std::string Password;  // a newly entered password; empty: unchanged
  std::string userMail;
  std::string userPhoine;
  std::string userToken;  // a secret
  std::string Company;
  std::string CompanyID;

  // Empties every field.
  void Clear();
  // Reads NAMEV of NAMEU (never the password) and the contact lines; true
  // when the user's row exists. Database failures propagate.
  bool Load();
  // Writes NAMEV (and the hash of Password when one was entered), then the
  // contact row. Throws on a database failure. When the token cannot be
  // enciphered (no installation key can be had), or could not be read and
  // was left empty, the row keeps the token's stored form; for want of a key
  // everything else is written and then ENoProfileKey (an EInvalid) says
  // that the token was not stored and why.
  void Save();

  // The contact row text of the fields, and its reading (each value taken by
  // its name; unknown names and lines without "=" are skipped).
  // BuildContactText throws ENoProfileKey when the token cannot be
  // enciphered.
  std::string BuildContactText() const;
  void ParseContactText(std::string_view text);

 private:
  // The text with the token's stored form given (kept_token) or enciphered.
  std::string ContactText(const std::string* kept_token) const;

  bool tokenUnreadable_ = false;  // the last parse met a token it could not read
};

}  // namespace orven
