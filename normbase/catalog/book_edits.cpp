// Edits of a normative book.

#include "normbase/catalog/book_edits.h"

#include <functional>
#include <pugixml.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "core/clipboard/localized_xml_text.h"
#include "core/crypto/cipher_stream.h"
#include "core/errors.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

std::string Stripped(std::string_view code) { return StripLeadingZeros(TrimText(code)); }

std::string RateTableOf(TdmNDI& base) {
  if (base.ListBase().empty()) throw EInvalid(T("В базе нет списка каталогов") + ": " + base.code);
  return RateTableName(base.ListBase().front().code);
}

// Both language texts of a name, the one of `language` replaced.
std::string BilingualName(const std::string& ru, const std::string& ua) {
  return SetLocalizedXmlText(SetLocalizedXmlText("", ru, 0), ua, 1);
}

}  // namespace

std::string ReplaceCodePrefix(std::string_view code, std::string_view old_code, std::string_view new_code) {
  std::string s(code);
  const std::string old_stripped = Stripped(old_code);
  if (!old_stripped.empty() && s.rfind(old_stripped, 0) == 0) s.erase(0, old_stripped.size());
  return Stripped(new_code) + s;
}

std::string RewriteChapterCodes(std::string_view chapters, std::string_view old_code,
                                std::string_view new_code) {
  const std::string wrapped = "<CHAPTERS>" + Cp1251ToUtf8(chapters) + "</CHAPTERS>";
  pugi::xml_document doc;
  if (!doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default, pugi::encoding_utf8)) return {};
  const pugi::xml_node root = doc.document_element();
  const std::function<void(pugi::xml_node)> visit = [&](pugi::xml_node node) {
    if (pugi::xml_attribute ob = node.attribute("OB")) {
      ob.set_value(ReplaceCodePrefix(ob.value(), old_code, new_code).c_str());
    }
    for (pugi::xml_node child : node.children())
      if (child.type() == pugi::node_element) visit(child);
  };
  std::ostringstream out;
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    visit(child);
    child.print(out, "", pugi::format_raw, pugi::encoding_utf8);
  }
  return Utf8ToCp1251(out.str());
}

void UpdateBookName(TdmNDI& base, int kind_of_work, int language, std::string_view book_code,
                    std::string_view new_name) {
  FbTransaction tr(base.Database(), base.TxParams());
  std::string name;
  {
    FbStatement st(tr, "SELECT NAME FROM BOOK WHERE OBOSNOV = :OLDOB");
    st.Param("OLDOB").SetString(book_code);
    st.Execute();
    if (st.Fetch()) name = TrimText(st.Column(0).AsString());
  }
  std::string ru = LocalizedXmlText(name, 0);
  std::string ua = LocalizedXmlText(name, 1);
  (language <= 0 ? ru : ua) = std::string(new_name);
  FbStatement up(tr, "UPDATE BOOK SET NAME = :NAME, DEFINITION = :DEF WHERE OBOSNOV = :OLDOB");
  up.Param("NAME").SetString(BilingualName(ru, ua));
  up.Param("DEF").SetInt32(kind_of_work);
  up.Param("OLDOB").SetString(book_code);
  up.Execute();
  tr.Commit();
}

void ChangeBookCode(TdmNDI& base, std::string_view old_code, std::string_view new_code) {
  const std::string old_book = NormalizeBookCode(old_code);
  const std::string new_book = NormalizeBookCode(new_code);
  if (old_book == new_book) return;
  const std::string table = RateTableOf(base);
  FbTransaction tr(base.Database(), base.TxParams());
  std::vector<std::pair<std::string, std::string>> rates;
  {
    FbStatement st(tr, "SELECT OBOSNOV, RS FROM " + table + " WHERE OBOSNOV STARTING WITH :OLD");
    st.Param("OLD").SetString(old_book);
    st.Execute();
    while (st.Fetch()) rates.emplace_back(st.Column(0).AsString(), st.Column(1).AsBytes());
  }
  FbStatement move(tr, "UPDATE " + table + " SET OBOSNOV = :NEW, RS = :RS WHERE OBOSNOV = :OLD");
  for (auto& [code, body] : rates) {
    const std::string display = FormatRateCode(code);
    const std::string new_display = ReplaceCodePrefix(display, old_code, new_code);
    try {
      TStreamC from;
      from.Init(display);
      TStreamC to;
      to.Init(new_display);
      // Bodies are re-keyed block by block, not parsed: every version moves.
      auto* bytes = reinterpret_cast<std::uint8_t*>(body.data());
      from.DecipherBlocks(bytes, body.size());
      to.EncipherBlocks(bytes, body.size());
      move.Param("NEW").SetString(NormalizeCode(new_display));
      move.Param("RS").SetBytes(body);
      move.Param("OLD").SetString(code);
      move.Execute();
    } catch (const std::exception& e) {
      throw EInvalid(T("Не удалось перенести расценку") + " " + display + ": " + e.what());
    }
  }
  std::string name;
  std::string chapters;
  {
    FbStatement st(tr, "SELECT NAME, CHAPTER FROM BOOK WHERE OBOSNOV = :OLDOB");
    st.Param("OLDOB").SetString(old_book);
    st.Execute();
    if (st.Fetch()) {
      name = st.Column(0).AsString();
      chapters = st.Column(1).AsBytes();
    }
  }
  const std::string old_stripped = Stripped(old_code);
  const auto moved = [&](std::string text) {
    if (!old_stripped.empty() && text.rfind(old_stripped, 0) == 0)
      text = Stripped(new_code) + text.substr(old_stripped.size());
    return text;
  };
  FbStatement book(
      tr, "UPDATE BOOK SET NAME = :NAME, CHAPTER = :CHAPTR, OBOSNOV = :OBOSNOV WHERE OBOSNOV = :OLDOB");
  book.Param("NAME").SetString(
      BilingualName(moved(LocalizedXmlText(name, 0)), moved(LocalizedXmlText(name, 1))));
  book.Param("CHAPTR").SetBytes(RewriteChapterCodes(chapters, old_code, new_code));
  book.Param("OBOSNOV").SetString(new_book);
  book.Param("OLDOB").SetString(old_book);
  book.Execute();
  tr.Commit();
}

}  // namespace orven
