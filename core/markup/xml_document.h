#pragma once
// Reading and writing XML documents as bytes or files. The DOM is pugixml's
// and holds UTF-8; a windows-1251 document is converted through the codec to
// UTF-8 before parsing and back after writing (a character windows-1251
// lacks is written as '?').

#include <sys/types.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace orven {

enum class TXmlEncoding { kUtf8, kWindows1251 };

// Parses the bytes of an XML document into `doc` (replacing its content).
// The encoding comes from a byte-order mark or the declaration's "encoding"
// (windows-1251 under its usual names, UTF-8, UTF-16, ISO-8859-1); bytes
// that are not valid UTF-8 where UTF-8 is declared or nothing is declared are
// read as windows-1251.
// Throws EInvalid on malformed XML (with the parser's reason and offset), a
// document without exactly one root element, or an encoding it does not
// read. An unknown entity reference is kept as text.
void LoadXmlFromBytes(pugi::xml_document& doc, std::string_view bytes,
                      unsigned options = pugi::parse_default);

// The bytes of the document in the encoding, starting with a declaration
// that names it (a declaration node of the document is replaced by it).
std::string SaveXmlToBytes(const pugi::xml_document& doc, TXmlEncoding encoding, bool indent = true);

// The same on files. Load throws EReadError when the file cannot be read and
// EInvalid as LoadXmlFromBytes. Save writes through the atomic writer
// (platform/file/atomic_file.h) with the mode given: the old file stays whole
// until the new one replaces it; it throws EWriteError naming the file and the
// reason when the file cannot be written.
void LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path,
                 unsigned options = pugi::parse_default);
void SaveXmlFile(const pugi::xml_document& doc, const std::filesystem::path& path, TXmlEncoding encoding,
                 bool indent = true, mode_t mode = 0644);

}  // namespace orven
