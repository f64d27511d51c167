#pragma once
// A reader of settings files in INI form: "[section]" lines and
// "key=value" lines; section and key names compare without regard to case.
// The program's settings files are windows-1251; values come out as UTF-8.
// The writers below edit the bytes of such a file and keep every line they
// do not change; callers write the result whole through the atomic writer
// (platform/file/atomic_file.h), so a reader never sees half a file.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TIniFile {
 public:
  TIniFile() = default;

  // Reads the file; a missing or unreadable file gives an empty settings
  // set (every read answers its default), as a settings file that is not
  // there yet. Throws EInvalid for a file over kMaxSize.
  static TIniFile FromFile(const std::string& path);
  // The text of a file: windows-1251 bytes, or UTF-8 after a UTF-8 mark.
  static TIniFile FromBytes(std::string_view bytes);

  static constexpr std::size_t kMaxSize = 16u << 20;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The value, trimmed, without one pair of enclosing quotes; the default
  // only when the key is missing (a key with an empty value gives "").
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value = {}) const;
  // A decimal value, or hexadecimal after "$" or "0x"; the default when the
  // key is missing or its value is not a 32-bit integer.
  int ReadInteger(std::string_view section, std::string_view key, int default_value) const;
  // ReadInteger(...) != 0.
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;
  // The keys of a section in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // The keys and values of a section in file order (the first line of a
  // key that is written twice).
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;  // key, value
    std::map<std::string, std::size_t> index;                 // folded key -> position
  };
  const Section* FindSection(std::string_view section) const;
  const std::string* Find(std::string_view section, std::string_view key) const;

  std::vector<Section> sections_;
  std::map<std::string, std::size_t> section_index_;  // folded name -> position
};

// The bytes of an INI file with the value set in the section: an existing
// key is replaced in place, a missing one added at the end of the section, a
// missing section appended; every other line stays as it was. The file is
// windows-1251 (UTF-8 after a UTF-8 mark); section, key and value are UTF-8
// and are written in the file's encoding. Section and key names compare
// without regard to case. Line breaks in a value become blanks.
std::string SetIniValue(std::string_view ini_bytes, std::string_view section, std::string_view key,
                        std::string_view value);

// The bytes without the section: its header and every line up to the next
// section header are gone (every section of that name, when it is written
// twice). Other lines stay as they were.
std::string EraseIniSection(std::string_view ini_bytes, std::string_view section);

// The bytes without every line of the section whose key is `key`. Other
// lines stay as they were.
std::string DeleteIniKey(std::string_view ini_bytes, std::string_view section, std::string_view key);

}  // namespace orven
