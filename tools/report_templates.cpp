// Checks report templates and writes their enciphered form.
//
//   orven_report_templates check FILE...        reads every template (.fr3
//       plain, .rep enciphered) as the program will; names each that fails
//       and why; exit 1 when one fails
//   orven_report_templates encipher IN OUT.rep   checks IN, writes OUT whole
//   orven_report_templates decipher IN.rep OUT   writes the plain form
//
// Exit codes: 0 done, 1 a template failed or a file could not be written,
// 2 a wrong command line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "platform/file/atomic_file.h"
#include "platform/report/report_template_xml.h"

namespace {

using namespace orven;
using namespace orven::report;

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EReportLoadError(std::string("cannot open ") + path);
  std::ostringstream b;
  b << in.rdbuf();
  return b.str();
}

int Usage() {
  std::fputs(
      "usage: orven_report_templates check FILE...\n"
      "       orven_report_templates encipher IN.fr3 OUT.rep\n"
      "       orven_report_templates decipher IN.rep OUT.fr3\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "check") {
      int failed = 0;
      for (int i = 2; i < argc; ++i) {
        try {
          LoadTemplateFile(argv[i]);
        } catch (const EReportLoadError& e) {
          std::fprintf(stderr, "%s: %s\n", argv[i], e.Detail().c_str());
          ++failed;
        }
      }
      return failed == 0 ? 0 : 1;
    }
    if (argc != 4) return Usage();
    if (command == "encipher") {
      const std::string plain = ReadAll(argv[2]);
      ReadTemplateXml(plain);
      WriteFileAtomically(argv[3], EncipherTemplate(plain), 0644);
      return 0;
    }
    if (command == "decipher") {
      WriteFileAtomically(argv[3], DecipherTemplate(ReadAll(argv[2])), 0644);
      return 0;
    }
    return Usage();
  } catch (const EReportLoadError& e) {
    std::fprintf(stderr, "%s: %s\n", argv[2], e.Detail().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
