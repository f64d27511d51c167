// Arbitrary bytes into the foundation readers of outside input that are not
// covered by a fuzz target of their own: the first byte picks the reader.
// Each may fail with its own exception; none may crash or over-allocate.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/clipboard/kv_clipboard.h"
#include "core/datetime/date_text.h"
#include "core/dict/dictionary.h"
#include "core/ids/global_mem_block.h"
#include "core/markup/json_text.h"
#include "core/markup/xml_document.h"
#include "core/number/number_text.h"
#include "core/util/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 8) {
      case 0: {
        pugi::xml_document doc;
        LoadXmlFromBytes(doc, bytes);
        (void)SaveXmlToBytes(doc, TXmlEncoding::kWindows1251);
        break;
      }
      case 1:
        (void)JsonValueOf(bytes, "TOKEN");
        (void)JsonCount(bytes);
        (void)JsonResultItemValue(bytes, 1, "NAME");
        break;
      case 2:
        (void)TextToFloat(bytes);
        break;
      case 3:
        (void)TextToDateTimeDef(bytes);
        (void)ParseDateTimeText(bytes);
        break;
      case 4: {
        const TIniFile ini = TIniFile::FromBytes(bytes);
        (void)ini.ReadInteger("CONNECTATTR", "TIMEOUT", 0);
        break;
      }
      case 5: {
        TMemoryStream s(bytes);
        (void)ReadNormsList(s);
        break;
      }
      case 6: {
        // A block whose count may lie about its size.
        TMemoryStream out;
        const TGlobalMemBlock block(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        GlobalMemToStream(out, block, true);
        break;
      }
      case 7: {
        // The dictionary is a zip file on disk.
        char path[] = "/tmp/orven-fuzz-dict-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return 0;
        const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        close(fd);
        if (written) {
          TDictionary dictionary;
          (void)LoadDictionaryFile(dictionary, path);
        }
        unlink(path);
        break;
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
