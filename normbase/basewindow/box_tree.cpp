#include "normbase/basewindow/box_tree.h"

#include <algorithm>
#include <array>

#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

constexpr std::int16_t kResourcesBase = 802;
constexpr std::array<int, 9> kResourceOrder = {11, 20, 15, 21, 23, 22, 60, 12, 14};

int ResourceRank(int bookType) {
  const auto it = std::find(kResourceOrder.begin(), kResourceOrder.end(), bookType);
  return static_cast<int>(it - kResourceOrder.begin());
}

}  // namespace

TBoxTypeFlags BoxFlagsFromFilter(std::uint16_t filter) {
  TBoxTypeFlags f;
  f.allTypes = filter == 0;
  auto any = [filter](std::uint16_t bits) { return (filter & bits) != 0; };
  f.A = any(0x2);
  f.B = any(0x2 | 0x10);
  f.C = any(0x4 | 0x20);
  f.D = any(0x2);
  f.E = any(0x8 | 0x200 | 0x800);
  f.F = any(0x1000);
  f.G = any(0x400);
  return f;
}

bool BoxListsBookType(const TBoxTypeFlags& f, int t) {
  if (f.allTypes) return true;
  return (f.A && (t == 11 || t == 15)) || (f.B && t == 20) || (f.C && (t == 21 || t == 23 || t == 30)) ||
         (f.D && t == 14) || (f.E && (t == 22 || t == 30)) || (f.F && t == 60) || (f.G && t == 22);
}

std::vector<TBoxItem> BuildBoxTree(
    const std::vector<TBoxBase>& bases, const std::vector<TBoxBookType>& types, const TBoxTypeFlags& flags,
    const std::function<std::string(int baseId, int bookType)>& firstBookCode) {
  std::vector<TBoxItem> tree;
  for (const TBoxBase& b : bases) {
    TBoxItem row;
    row.baseId = b.code;
    row.bookType = 0;
    row.text = b.name;
    tree.push_back(std::move(row));
  }
  for (const TBoxBookType& t : types) {
    if (!BoxListsBookType(flags, t.bookType) || t.bookType < 0 || t.bookType > 255) continue;
    auto owner =
        std::find_if(tree.begin(), tree.end(), [&](const TBoxItem& r) { return r.baseId == t.baseId; });
    if (owner == tree.end()) continue;
    TBoxItem row;
    row.baseId = t.baseId;
    row.bookType = static_cast<std::uint8_t>(t.bookType);
    row.text = t.name;
    if (firstBookCode) row.bookCode = firstBookCode(t.baseId, t.bookType);
    owner->children.push_back(std::move(row));
  }
  if (!tree.empty() && tree.front().baseId == kResourcesBase) {
    std::stable_sort(tree.front().children.begin(), tree.front().children.end(),
                     [](const TBoxItem& a, const TBoxItem& b) {
                       return ResourceRank(a.bookType) < ResourceRank(b.bookType);
                     });
  }
  return tree;
}

const TBoxItem* FindBookRow(const std::vector<TBoxItem>& tree, int baseId, int bookType) {
  for (const TBoxItem& base : tree) {
    if (base.baseId != baseId) continue;
    for (const TBoxItem& child : base.children)
      if (child.bookType == bookType) return &child;
    return &base;
  }
  return nullptr;
}

const TBoxItem* FirstChoice(const std::vector<TBoxItem>& tree) {
  if (tree.empty()) return nullptr;
  return tree.front().children.empty() ? &tree.front() : &tree.front().children.front();
}

bool CanChooseBoxRow(const TBoxItem& row, bool listBaseSelectable) {
  if (!row.children.empty()) return false;
  if (row.bookType == 0) return listBaseSelectable;
  return true;
}

std::vector<TBoxBookType> ReadBoxBookTypes(TdmNDI& base) {
  std::vector<TBoxBookType> types;
  FbTransaction tr(base.Database(), base.TxParams());
  if (RelationExists(tr, "LISTBOOK")) {
    FbStatement st(tr, "SELECT TPBASE, TPBOOK, NAME FROM LISTBOOK ORDER BY TPBOOK");
    st.Execute();
    while (st.Fetch()) {
      TBoxBookType t;
      t.baseId = static_cast<std::int16_t>(st.Column(0).IsNull() ? 0 : st.Column(0).AsInt32());
      t.bookType = st.Column(1).IsNull() ? 0 : st.Column(1).AsInt32();
      t.name = st.Column(2).IsNull() ? std::string() : st.Column(2).AsString();
      types.push_back(std::move(t));
    }
  }
  tr.Commit();
  return types;
}

}  // namespace orven
