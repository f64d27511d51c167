#pragma once
// Template files. A template is an XML document of our own (".fr3", the
// plain form the designer reads and writes):
//
//   <report name="41">
//     <variable name="Caption" value="..."/>
//     <style name="Style10" font="Arial" size="8" bold="0" italic="0"/>
//     <page name="Page1" paperWidth="210" paperHeight="297" orientation="landscape"
//           marginLeft="20" marginTop="10" marginRight="10" marginBottom="10" mirror="0">
//       <band kind="masterData" name="MasterData1" height="18" dataset="udDSmt"
//             visibleIf="..." keepTogether="1" newPage="0" child="Child1"
//             outline="[OutLineText]" bottomLineOnLowest="1">
//         <memo name="Memo1" tag="10" style="Style10" left="0" top="0" width="80"
//               height="18" halign="left|center|right|justify" valign="top|center|bottom"
//               wrap="1" stretch="1" frame="ltrb" frameWidth="1"
//               font="Arial" size="8" bold="1">[udDSmt.Namerasc]</memo>
//         <line name="Line1" x1="0" y1="0" x2="100" y2="0" width="1"/>
//         <variant when="Condition = '1'" height="4"> ...objects... </variant>
//       </band>
//     </page>
//   </report>
//
// Band kinds: reportTitle, pageHeader, pageFooter, columnHeader, masterData,
// detailData, groupHeader (condition="..."), groupFooter (group="header's
// name"), reportSummary, child. Unknown elements and attributes, bad numbers
// and conditions are refused, so that a mistyped template fails when it is
// checked, not when a user prints.
//
// A ".rep" file is the whole plain file enciphered by TStreamI under the
// template key (zero-padded to whole blocks); the trailing NULs the
// padding left are stripped after deciphering.
//
// Limits: 4 MiB a file, 20,000 objects, elements nested 8 deep, 16 pages,
// 16,384 characters a text, coordinates within ±100,000 units; conditions
// as report_expression.h. Every failure of reading, deciphering or checking
// throws EReportLoadError, whose text is the user's "Ошибка загрузки отчета".

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "platform/report/report_template.h"

namespace orven::report {

inline constexpr std::size_t kMaxTemplateBytes = 4u << 20;
inline constexpr std::size_t kMaxTemplateObjects = 20000;
inline constexpr std::size_t kMaxTemplateDepth = 8;
inline constexpr std::size_t kMaxTemplatePages = 16;
inline constexpr std::size_t kMaxTemplateTextChars = 16384;
inline constexpr double kMaxTemplateCoordinate = 100000;

// A template that cannot be loaded. what() is the text the user sees;
// Detail() says why, for the checking tool and the tests.
class EReportLoadError : public EInvalid {
 public:
  explicit EReportLoadError(std::string detail);
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
};

// The user's text of a template that cannot be loaded, in the interface
// language.
std::string ReportLoadErrorText();

TReportTemplate ReadTemplateXml(std::string_view bytes);

// The plain bytes of a ".rep" file's bytes, and back.
std::string DecipherTemplate(std::string_view rep_bytes);
std::string EncipherTemplate(std::string_view plain_bytes);

// By extension: ".rep" deciphered, anything else read as plain XML.
TReportTemplate LoadTemplateFile(const std::filesystem::path& path);

// The file of template `number` of pricing method `kind` (0, 1, 2) below
// the program's data folder: report/UA/05.rep, report/UA2/07z.rep,
// report/UA3/123a_DBN.rep. Empty for another kind or a negative number.
std::filesystem::path TemplatePath(const std::filesystem::path& data_folder, int number, int kind, bool dbn);

struct TPageSettings;

// Which template of a printed form to load, and how.
struct TFormTemplate {
  int number = 0;
  int kind = 0;  // pricing method 0, 1, 2
  bool dbn = false;
  bool design = false;  // as stored, for the designer
  const TPageSettings* settings = nullptr;
};

// The template of a printed form as the report window loads it: the file of
// its number and kind below the data folder; unless it is opened for the
// designer, every page gets its numbered footer and the form's page
// settings (page_setup.h, report_pack.h). Throws EReportLoadError.
TReportTemplate LoadFormTemplate(const std::filesystem::path& data_folder, const TFormTemplate& form);

}  // namespace orven::report
