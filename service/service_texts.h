#pragma once
// The service's own built-in texts: the session text of an unreadable
// request, the fixed text that ends the answer of request 101, the two
// texts of request 137, and the edition of this service. None is a secret.

#include <string_view>

namespace orven {

// Keys the answer to a request whose session text could not be read.
inline constexpr std::string_view kDefaultSessionText = "NONE";

// Ends the answer of request 101 (83 characters).
inline constexpr std::string_view kLocationsFixedText =
    "ORVENUA8,KVBSVCZRX,СлужбаБазДанных,СетеваяРедакция,Quellmark,2026,ПроектыНормыЦены8";

// The first text of request 137 (84 bytes), kept scrambled
// (ScrambleFileNameString of "ORVEN UA 8: служба KVBSVCZRX сервера баз
// данных сетевой редакции, Quellmark, 2026 г."); sent unscrambled.
inline constexpr std::string_view kBuiltinText1Scrambled =
    "\x9E\x49\xB2\x54\xC9\x08\xAA\x41\x40\xE0\xD1\x02\x3E\xFA\xF9\xE6"
    "\xC3\x83\x01\xB4\xCA\x90\xA9\x56\x86\x69\x92\x85\x04\x7C\xF2\xF0"
    "\xC5\x97\x87\x0E\x04\x78\x70\xE7\x40\x93\x07\xDE\xBD\xFE\xFA\x20"
    "\xE3\x97\x97\x5E\x5C\xBB\xF4\x20\xE1\x97\x27\x0E\x5D\xBD\x74\xE8"
    "\x58\x80\x8A\x57\xAC\x1B\x36\x6D\xC2\xC9\x5B\xC2\x04\x8C\x18\x32"
    "\x6C\x80\x1F\xE2";
// The second text of request 137 (84 bytes), sent as it is.
inline constexpr std::string_view kBuiltinText2 =
    "Служба KVBSVCZRX: базы, блокировки проектов, обслуживание и журнал баз данных. Linux";

// The edition of this service, which a client that needs a later one is
// told of with answer 119.
inline constexpr int kServiceEditionYear = 2026;
inline constexpr int kServiceEditionMonth = 1;
inline constexpr int kServiceEditionDay = 20;

}  // namespace orven
