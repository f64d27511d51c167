#pragma once
// The session journal of the projects database: JURNAL holds one row per
// computer telling whether a program session is open on it (DOSTUP 1) or
// closed (3), with the times of its last opening and closing and the
// session's user; JURNAL2 holds the projects a program run keeps open,
// which the program only closes. Computer keys and user names are stored
// and compared with apostrophes replaced by backquotes, as every program of
// the installation writes them.
//
// Each operation runs in the module's default transaction and commits it
// retaining; all values reach the statements as parameters, and the
// statements stay prepared on the connection (FbStatement::Reused). The closing
// operations do nothing while the projects database does not answer
// (TdmPrg::CheckConnection). Database errors are not caught: they throw
// EFbError (EInvalid when the module is disconnected).

#include <string>
#include <string_view>

namespace orven {

class TdmPrg;

// PGUID of the rows of program sessions.
inline constexpr std::string_view kJournalSessionGuid = "74DC5EEC-3F42-4CD0-A19E-45AEDE30BF61";
inline constexpr int kJournalOpen = 1;
inline constexpr int kJournalClosed = 3;

// The stored form of a key or name: apostrophes become backquotes.
std::string JournalText(std::string_view text);

// Opens the computer's JURNAL row, inserting it the first time: DOSTUP 1,
// OPENS and CLOSES the current time, NAMECU the user.
void OpenJournalSession(TdmPrg& prg, std::string_view computer, std::string_view user_name);
// Closes the computer's JURNAL row (CLOSES moves on a closed row too).
void CloseJournalSession(TdmPrg& prg, std::string_view computer);
// Closes the open JURNAL2 rows of the project held by this program run
// (`session_id`) on the computer.
void CloseProjectSession(TdmPrg& prg, std::string_view project_id, std::string_view computer,
                         std::string_view session_id);
// Closes every open JURNAL row of the computer and its open JURNAL2 rows of
// the run `session_id` ("*": of every run), in one commit.
void CloseAllSessions(TdmPrg& prg, std::string_view computer, std::string_view session_id);

}  // namespace orven
