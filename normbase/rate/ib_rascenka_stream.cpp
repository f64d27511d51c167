// The body of a rate: the current layout (versions up to 10) and the older
// one of backups. Every count read is checked against the bytes left, so a
// damaged body fails with an error instead of allocating without bound.

#include <cstring>

#include "core/crypto/cipher_stream.h"
#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/services/shell_services.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/rate/ib_rascenka.h"

namespace orven {

namespace {

constexpr std::string_view kFullFormMark = "######";
// The fewest bytes an item takes in each form, for the count checks.
constexpr std::int64_t kMinShortItem = 2 + 1 + 2;
constexpr std::int64_t kMinFullItem = 2 + 1 + 2 + 1 + 2 + 2 + 8 + 4 + 5 * 8;
constexpr std::int64_t kMinOldItem = 2 + 1 + 8;
// Shown in place of the texts of a rate whose older body failed to read.
constexpr std::string_view kOldReadFailure = "Ошибка чтения расценки";

std::int32_t ReadInt(TStream& s) { return s.ReadValue<std::int32_t>(); }
double ReadDouble(TStream& s) { return s.ReadValue<double>(); }

// A count read from the body, refused when its items could not fit in what
// is left of it.
std::int64_t ReadCount(TStream& s, std::int64_t min_item) {
  const std::int32_t n = ReadInt(s);
  if (n < 0 || n > s.Remaining() / min_item)
    throw EReadError(T("Неверное число позиций") + ": " + std::to_string(n));
  return n;
}

std::string ItemCodeForm(std::string_view code, bool as_typed) {
  return FormatRateCode(NormalizeCode(code, false, as_typed), as_typed);
}

void WriteShortItem(TStream& s, TIBResurs& item, bool as_typed) {
  if (item.type == kResFromBase || item.type == kResOwn) item.code = ItemCodeForm(item.code, as_typed);
  StrToStream(s, item.star ? item.code + "*" : item.code);
  s.WriteValue<std::uint8_t>(item.type);
  if (item.type == kResOwnText) {
    StrToStream(s, item.text);
  } else {
    s.WriteValue<double>(item.quantity);
  }
}

void ReadShortItemRest(TStream& s, TIBResurs& item, std::string code, bool as_typed) {
  if (!code.empty() && code.find('*') == code.size() - 1) {
    code.pop_back();
    item.star = true;
  }
  item.type = s.ReadValue<std::uint8_t>();
  if (item.type != kResBuiltin && item.type != kResOwnText) code = ItemCodeForm(code, as_typed);
  item.code = std::move(code);
  if (item.type == kResOwnText) {
    item.text = StrFromStream(s);
  } else {
    item.quantity = ReadDouble(s);
  }
}

TIBResurs ReadShortItem(TStream& s, bool as_typed) {
  TIBResurs item;
  ReadShortItemRest(s, item, StrFromStream(s), as_typed);
  return item;
}

void WriteFullItem(TStream& s, TIBResurs& item, bool as_typed) {
  StrToStream(s, kFullFormMark);
  s.WriteValue<std::int32_t>(2);
  WriteShortItem(s, item, as_typed);
  s.WriteValue<std::uint8_t>(item.resource_class);
  StrToStream(s, item.name);
  StrToStream(s, item.unit);
  s.WriteValue<double>(item.mass);
  s.WriteValue<std::int32_t>(item.cargo_class);
  for (double a : item.amounts) s.WriteValue<double>(a);
  StrToStream(s, item.note);
  s.WriteValue<std::int32_t>(item.transport_group);
  s.WriteValue<double>(0);
  s.WriteValue<std::int32_t>(0);
  StrToStream(s, "");
}

TIBResurs ReadFullItem(TStream& s, bool as_typed) {
  TIBResurs item;
  std::string first = StrFromStream(s);
  std::int32_t record_version = 0;
  if (first == kFullFormMark) {
    record_version = ReadInt(s);
    first = StrFromStream(s);
  }
  ReadShortItemRest(s, item, std::move(first), as_typed);
  item.resource_class = s.ReadValue<std::uint8_t>();
  item.name = StrFromStream(s);
  item.unit = StrFromStream(s);
  item.mass = ReadDouble(s);
  item.cargo_class = ReadInt(s);
  for (double& a : item.amounts) a = ReadDouble(s);
  if (record_version > 0) {
    item.note = StrFromStream(s);
    item.transport_group = ReadInt(s);
  }
  if (record_version > 1) {
    (void)ReadDouble(s);
    (void)ReadInt(s);
    (void)StrFromStream(s);
  }
  return item;
}

// Pads and enciphers a body with the rate's display code as the key.
TStreamC KeyedCipher(const std::string& display_code) {
  if (display_code.empty()) throw EInvalid(T("У расценки нет шифра: её тело нельзя зашифровать"));
  TStreamC cipher;
  cipher.Init(display_code);
  return cipher;
}

// What a read of the current layout fills, kept apart so that a damaged body
// leaves the rate as it was.
struct BodyFields {
  std::string name, unit, extra_text, work_text;
  std::int32_t definition = 0;
  double mass = 0;
  std::optional<std::string> fragment;
  std::string comment;
  std::vector<TIBResurs> items;
  std::int32_t cargo_class = 0;
  std::int32_t transport_group = 0;
  std::int32_t status = 0;
  bool has_edit = false;
  double edit_time = 0;
  std::string editor;
};

// What follows the fragment: the comment, the item lists and the fields of
// the later versions.
void ReadBodyTail(TStream& s, std::int32_t v, bool user, BodyFields& b) {
  if (ReadInt(s) == 1) {
    TIBCommentNB c;
    c.LoadFromStream(s);
    b.comment = std::move(c.text);
  }
  for (std::int64_t n = ReadCount(s, kMinShortItem); n > 0; --n) {
    TIBResurs item = ReadShortItem(s, user);
    if (item.code != "2") b.items.push_back(std::move(item));
  }
  if (v > 4) {
    b.cargo_class = ReadInt(s);
    for (std::int64_t n = ReadCount(s, kMinShortItem + 4); n > 0; --n) {
      TIBResurs item = ReadShortItem(s, user);
      item.name = StrFromStream(s);
      item.unit = StrFromStream(s);
      b.items.push_back(std::move(item));
    }
  }
  if (v > 5) b.transport_group = ReadInt(s);
  if (v > 6)
    for (std::int64_t n = ReadCount(s, kMinFullItem); n > 0; --n) b.items.push_back(ReadFullItem(s, user));
  if (v > 7 && ReadInt(s) == 1) {
    b.has_edit = true;
    b.edit_time = ReadDouble(s);
    b.editor = StrFromStream(s);
  }
  if (v > 8) b.status = ReadInt(s);
  if (v > 9) {
    (void)ReadDouble(s);
    (void)ReadInt(s);
    (void)StrFromStream(s);
  }
}

}  // namespace

void TIBCommentNB::SaveToStream(TStream& stream) const {
  TMemoryStream payload;
  StrToStream(payload, text);
  WriteTaggedBlock(payload, stream, 1);
  WriteTaggedEndMark(stream);
}

void TIBCommentNB::LoadFromStream(TStream& stream) {
  std::string read;
  TMemoryStream block;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(stream, block);
    if (tag == kTaggedEndMark) break;
    if (tag == 1) read = StrFromStream(block);
  }
  text = std::move(read);
}

void TIBRascenka::SaveToStream(TMemoryStream& s, bool encipher) {
  const std::int32_t v = version_;
  const bool user = IsUserCatalogRate();
  s.SetPosition(0);
  s.WriteValue<std::int32_t>(v);
  StrToStream(s, name);
  StrToStream(s, unit);
  StrToStream(s, extra_text);
  s.WriteValue<std::int32_t>(definition);
  s.WriteValue<double>(mass);
  StrToStream(s, work_text);
  s.WriteValue<std::int32_t>(fragment ? 1 : 0);
  if (fragment) {
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(fragment->size()));
    s.WriteBuffer(fragment->data(), fragment->size());
  }
  s.WriteValue<std::int32_t>(1);
  comment.SaveToStream(s);

  // Counts known only after the items are written go back into their place.
  auto write_list = [&](auto&& wanted, bool with_texts) {
    const std::int64_t at = s.Position();
    s.WriteValue<std::int32_t>(0);
    std::int32_t n = 0;
    for (auto& item : items_) {
      if (!wanted(item)) continue;
      WriteShortItem(s, item, user);
      if (with_texts) {
        StrToStream(s, item.name);
        StrToStream(s, item.unit);
      }
      ++n;
    }
    const std::int64_t end = s.Position();
    s.SetPosition(at);
    s.WriteValue<std::int32_t>(n);
    s.SetPosition(end);
  };

  if (v > 6 && user) {
    s.WriteValue<std::int32_t>(0);
  } else if (v <= 4) {
    write_list([](const TIBResurs&) { return true; }, false);
  } else {
    write_list([](const TIBResurs& r) { return r.type == kResBuiltin || r.type == kResFromBase; }, false);
  }
  if (v > 4) {
    s.WriteValue<std::int32_t>(cargo_class);
    if (v > 6 && user) {
      s.WriteValue<std::int32_t>(0);
    } else {
      write_list([](const TIBResurs& r) { return r.type == kResOwn || r.type == kResOwnText; }, true);
    }
    if (v > 5) s.WriteValue<std::int32_t>(transport_group);
    if (v > 6) {
      if (user) {
        s.WriteValue<std::int32_t>(static_cast<std::int32_t>(items_.size()));
        for (auto& item : items_) WriteFullItem(s, item, user);
      } else {
        s.WriteValue<std::int32_t>(0);
      }
    }
    if (v > 7) {
      if (user) {
        s.WriteValue<std::int32_t>(1);
        s.WriteValue<double>(edit_time);
        StrToStream(s, editor);
      } else {
        s.WriteValue<std::int32_t>(0);
      }
    }
    if (v > 8) s.WriteValue<std::int32_t>(status);
  }
  if (encipher) KeyedCipher(GetDisplayCode()).SaveToStream(s);
  s.SetPosition(0);
}

void TIBRascenka::LoadFromStream(TMemoryStream& s, TBodyRead how) {
  const bool names_only = how.names_only;
  const bool user = IsUserCatalogRate();
  BodyFields b;
  try {
    if (how.decipher) KeyedCipher(GetDisplayCode()).LoadFromStream(s);
    s.SetPosition(0);
    const std::int32_t v = ReadInt(s);
    b.name = StrFromStream(s);
    b.unit = StrFromStream(s);
    b.extra_text = StrFromStream(s);
    if (!names_only) {
      b.definition = ReadInt(s);
      b.mass = ReadDouble(s);
      b.work_text = StrFromStream(s);
      if (ReadInt(s) == 1) {
        const std::int32_t n = ReadInt(s);
        if (n < 0 || n > s.Remaining())
          throw EReadError(T("Неверная длина фрагмента") + ": " + std::to_string(n));
        std::string bytes(static_cast<std::size_t>(n), '\0');
        s.ReadBuffer(bytes.data(), bytes.size());
        b.fragment = std::move(bytes);
      }
      // A body may end right after its fragment: no comment, no items.
      if (s.Remaining() >= 4) ReadBodyTail(s, v, user, b);
    }
  } catch (const EReadError& e) {
    throw EInvalid(T("Тело расценки повреждено") + ": " + GetDisplayCode() + " (" + e.what() + ")");
  }
  items_ = std::move(b.items);
  comment.text = std::move(b.comment);
  name = std::move(b.name);
  unit = std::move(b.unit);
  extra_text = std::move(b.extra_text);
  if (names_only) return;
  definition = b.definition;
  mass = b.mass;
  work_text = std::move(b.work_text);
  fragment = std::move(b.fragment);
  cargo_class = b.cargo_class;
  transport_group = b.transport_group;
  status = b.status;
  if (b.has_edit) {
    edit_time = b.edit_time;
    editor = std::move(b.editor);
  }
}

void TIBRascenka::LoadOldStream(TMemoryStream& s, TOldBodyRead how) {
  if (!how.old_layout) {
    LoadFromStream(s, {.names_only = false, .decipher = true});
    return;
  }
  items_.clear();
  fragment.reset();
  status = 1;
  try {
    if (how.decipher) KeyedCipher(GetDisplayCode()).LoadFromStream(s);
    s.SetPosition(0);
    (void)s.ReadValue<std::uint8_t>();
    old_texts[0] = StrFromStream(s);
    old_texts[2] = StrFromStream(s);
    old_texts[1] = StrFromStream(s);
    old_texts[3] = StrFromStream(s);
    old_byte = s.ReadValue<std::uint8_t>();
    mass = ReadDouble(s);
    old_number = s.ReadValue<std::int16_t>();
    const std::int16_t count = s.ReadValue<std::int16_t>();
    if (count < 0 || count > s.Remaining() / kMinOldItem) throw EReadError(T("Неверное число позиций"));
    for (int i = 0; i < count; ++i) {
      TIBResurs item;
      const std::string code = StrFromStream(s);
      item.type = s.ReadValue<std::uint8_t>();
      item.quantity = ReadDouble(s);
      item.code = FormatOldResourceCode(NormalizeCode(code));
      items_.push_back(std::move(item));
    }
    if (s.ReadValue<std::int16_t>() == 1) {
      const std::int32_t n = ReadInt(s);
      if (n < 0 || n > s.Remaining()) throw EReadError(T("Неверная длина фрагмента"));
      std::string bytes(static_cast<std::size_t>(n), '\0');
      s.ReadBuffer(bytes.data(), bytes.size());
      fragment = std::move(bytes);
    }
    status = 0;
  } catch (const std::exception&) {
    // The older layout comes only from backups being restored: a damaged
    // rate is kept, marked, so that the restore goes on with the others.
    status = 1;
    book_type = 0;
    old_byte = 0;
    old_number = 0;
    mass = 0;
    loaded = 0;
    marks[0] = 0;
    old_texts[0] = old_texts[1] = std::string(kOldReadFailure);
    old_texts[2].clear();
    old_texts[3].clear();
    work_text.clear();
    items_.clear();
    fragment.reset();
  }
}

}  // namespace orven
