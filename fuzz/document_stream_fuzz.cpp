// Feeds arbitrary bytes to the document stream readers (tree and node
// layouts): they may throw their read error, never crash or over-allocate.
// The collections of the local estimates read are loaded from their LIST
// blobs, within their budgets. A stream that reads is written again, and
// that form must come back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"

namespace {

using namespace orven;

std::string SaveTree(TKvDocument& doc) {
  TMemoryStream out;
  doc.SaveToStream(out);
  return out.ToString();
}

std::string SaveNode(TKvDocument& doc) {
  TMemoryStream out;
  doc.SaveNodeToStream(out);
  return out.ToString();
}

// Loads the collection of every local estimate of the tree; a refused blob
// stays as it was.
void LoadCollections(TKvDocument& doc) {
  if (doc.Kind >= kDocLocalEstimate) {
    const std::string blob = doc.RawList.ToString();
    try {
      LoadCollection(doc, false);
    } catch (const EReadError&) {
      if (doc.RawList.ToString() != blob) std::abort();
    } catch (const EInvalid&) {
      if (doc.RawList.ToString() != blob) std::abort();
    }
  }
  for (int i = 0; i < doc.Count(); ++i) LoadCollections(*doc.GetChild(i));
}

// The written form of what was read reads back to the same form.
template <typename Load, typename Save>
void CheckStable(const std::string& written, const Load& load, const Save& save) {
  TKvDocument again;
  TMemoryStream in(written);
  load(again, in);
  if (save(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool nodeLayout = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto loadTree = [](TKvDocument& d, TStream& s) { d.LoadFromStream(s); };
  const auto loadNode = [](TKvDocument& d, TStream& s) { d.LoadNodeFromStream(s); };

  // A project root that takes the project options block.
  {
    TProject project;
    TKvDocument& root = project.Root();
    TMemoryStream in(bytes);
    try {
      if (nodeLayout) {
        root.LoadNodeFromStream(in);
      } else {
        root.LoadFromStream(in);
      }
      LoadCollections(root);
      TMemoryStream out;
      root.SaveToStream(out, {.purgeDeleted = true});
    } catch (const EReadError&) {
    }
  }

  // A plain node, whose written form must be stable.
  TKvDocument doc;
  TMemoryStream in(bytes);
  try {
    if (nodeLayout) {
      doc.LoadNodeFromStream(in);
    } else {
      doc.LoadFromStream(in);
    }
  } catch (const EReadError&) {
    return 0;
  }
  if (nodeLayout) {
    CheckStable(SaveNode(doc), loadNode, SaveNode);
  } else {
    CheckStable(SaveTree(doc), loadTree, SaveTree);
  }
  return 0;
}
