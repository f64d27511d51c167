#pragma once
// The titles a document of the project tree gives the windows, statements
// and printed forms that name it. Kinds 1 to 3 (project, contract price,
// act) compose them from the project options of their own node; without
// them the text is empty. Other kinds fall back to the document's number.
// Each of these never throws except std::bad_alloc.

#include <functional>
#include <string>

namespace orven {

class TKvDocument;
class TProjectOptions;

// The construction name for prints comes from
// TDocumentServices::PrintConstructionName (document_services.h).

// General title.
std::string GetTitle(const TKvDocument& document);
// Title drawn in the cells of the project tree (dates with a trailing blank,
// a second line with the contract-price number).
std::string GetTreeTitle(const TKvDocument& document);
// Title of printed statements and transport calculations.
std::string GetPrintTitle(const TKvDocument& document);
// Contract or act caption of printed forms, in the print language of the
// project options.
std::string GetContractCaption(const TKvDocument& document);
// Name for lists and selection dialogs.
std::string GetNumberAndName(const TKvDocument& document, bool withBuildingName);

// The same rules over given options, for a caller that holds a document's
// kind, name and number apart from the tree. `options` may be null.
std::string TitleOf(int kind, const TProjectOptions* options, const std::string& fallbackNumber);
std::string TreeTitleOf(int kind, const TProjectOptions* options, const std::string& fallbackNumber);
std::string PrintTitleOf(int kind, const TProjectOptions* options, const std::string& fallbackNumber);
std::string ContractCaptionOf(int kind, const TProjectOptions* options, const std::string& fallbackNumber);
std::string NumberAndNameOf(int kind, const TProjectOptions* options, const std::string& ownName,
                            bool withBuildingName);

// Date texts of the printed captions: Russian «"05" марта 2024 года», the
// Ukrainian one through the shell's UkrainianDateText, and "месяц год".
std::string RussianDateText(double date);
std::string UkrainianDateText(double date);
std::string MonthYearText(double date, bool ukrainian);

}  // namespace orven
