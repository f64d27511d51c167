#include "model/document/project_options.h"

#include "core/stream/tagged.h"

namespace orven {

TProjectOptions::TProjectOptions() : PrintedForms(CreatePrintedForms()) {
  // An empty run: a reader of the full record keeps its defaults.
  TMemoryStream run;
  WriteTaggedEndMark(run);
  stored_ = run.ToString();
}

TProjectOptions::~TProjectOptions() = default;

void TProjectOptions::SaveToStream(TStream& stream) const {
  if (!stored_.empty()) stream.WriteBuffer(stored_.data(), stored_.size());
}

void TProjectOptions::LoadFromStream(TStream& stream) {
  const std::int64_t n = stream.Remaining();
  std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), bytes.size());
  stored_ = std::move(bytes);
}

}  // namespace orven
