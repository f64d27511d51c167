#include "core/expr/leksema.h"

#include <algorithm>

#include "core/stream/tagged.h"
#include "platform/text/cp1251.h"

namespace orven {

void Leksema::AddNumber(std::uint8_t kind, std::string_view text, double value) {
  tokens_.push_back(TLeksPtr{kind, value, ' ', std::string(text)});
}

void Leksema::AddName(std::uint8_t kind, std::string_view name, char sign) {
  tokens_.push_back(TLeksPtr{kind, 0.0, sign, AnsiUpperCase(name)});
}

void Leksema::AddSymbol(std::uint8_t kind, char character, double priority) {
  tokens_.push_back(TLeksPtr{kind, priority, character, std::string()});
}

bool Leksema::GetToken(int index, TLeksPtr& token) const {
  if (index < 0 || index >= Count()) return false;
  token = Token(index);
  return true;
}

void Leksema::RemoveMarked() {
  std::erase_if(tokens_, [](const TLeksPtr& t) { return t.kind == kTokenRemoved; });
}

void Leksema::Assign(const Leksema& source) {
  if (&source != this) tokens_ = source.tokens_;
}

void Leksema::WriteToStream(TStream& stream) const {
  stream.WriteValue<std::int32_t>(static_cast<std::int32_t>(tokens_.size()));
  for (const TLeksPtr& t : tokens_) {
    stream.WriteValue<std::uint8_t>(t.kind);
    stream.WriteValue<double>(t.value);
    stream.WriteValue<char>(t.character);
    StrToStream(stream, t.text);
  }
}

void Leksema::ReadFromStream(TStream& stream) {
  Clear();
  const auto count = stream.ReadValue<std::int32_t>();
  // A token takes at least 12 bytes (kind, value, character, text length).
  constexpr std::int64_t kMinTokenBytes = 1 + 8 + 1 + 2;
  if (count < 0 || count > stream.Remaining() / kMinTokenBytes) throw EReadError();
  // Read aside so that a damaged stream leaves the list empty, not half read.
  std::vector<TLeksPtr> read;
  read.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TLeksPtr t;
    t.kind = stream.ReadValue<std::uint8_t>();
    t.value = stream.ReadValue<double>();
    t.character = stream.ReadValue<char>();
    t.text = StrFromStream(stream);
    read.push_back(std::move(t));
  }
  tokens_ = std::move(read);
}

bool Leksema::IsPlainNumber() const {
  return std::none_of(tokens_.begin(), tokens_.end(),
                      [](const TLeksPtr& t) { return t.kind == kTokenName || t.kind == kTokenOperator; });
}

TLeksemaListItem& TLeksemaList::Add(std::string_view name) {
  items_.push_back(std::make_unique<TLeksemaListItem>());
  items_.back()->name = std::string(name);
  return *items_.back();
}

}  // namespace orven
