#include "db/prg_schema_catalog.h"

#include <cstdint>

#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

std::string TSchemaCatalog::Key(std::string_view relation, std::string_view field) {
  std::string key = StoredIdentifier(relation);
  key += '.';
  key += StoredIdentifier(field);
  return key;
}

void TSchemaCatalog::Load(FbTransaction& tr) {
  relations_.clear();
  fields_.clear();
  indices_.clear();
  triggers_.clear();
  domains_.clear();
  {
    FbStatement st(tr, kRelationsSql);
    st.Execute();
    while (st.Fetch()) relations_.insert(st.Column(0).AsString());
  }
  {
    FbStatement st(tr, kFieldsSql);
    // Descriptions are short texts; a larger one is not ours.
    st.SetMaxBlobBytes(std::uint64_t{64} * 1024);
    st.Execute();
    while (st.Fetch()) {
      Field f;
      f.domain = st.Column(2).AsString();
      f.field_type = st.Column(3).AsInt32();
      f.char_length = st.Column(4).AsInt32();
      f.length = st.Column(5).AsInt32();
      f.charset_id = st.Column(6).IsNull() ? -1 : st.Column(6).AsInt32();
      f.has_default = st.Column(7).AsInt32() != 0;
      if (!st.Column(8).IsNull()) f.description = st.Column(8).AsString();
      fields_.insert_or_assign(st.Column(0).AsString() + "." + st.Column(1).AsString(), std::move(f));
    }
  }
  {
    FbStatement st(tr, kIndicesSql);
    st.Execute();
    while (st.Fetch()) indices_.insert(st.Column(0).AsString());
  }
  {
    FbStatement st(tr, kTriggersSql);
    st.Execute();
    while (st.Fetch()) triggers_.insert_or_assign(st.Column(0).AsString(), st.Column(1).AsInt32());
  }
  {
    FbStatement st(tr, kDomainsSql);
    st.Execute();
    while (st.Fetch()) domains_.insert(st.Column(0).AsString());
  }
}

bool TSchemaCatalog::HasRelation(std::string_view relation) const {
  return relations_.contains(StoredIdentifier(relation));
}

bool TSchemaCatalog::HasField(std::string_view relation, std::string_view field) const {
  return fields_.contains(Key(relation, field));
}

const TSchemaCatalog::Field* TSchemaCatalog::FindField(std::string_view relation,
                                                       std::string_view field) const {
  const auto it = fields_.find(Key(relation, field));
  return it == fields_.end() ? nullptr : &it->second;
}

bool TSchemaCatalog::HasIndex(std::string_view index) const {
  return indices_.contains(StoredIdentifier(index));
}

bool TSchemaCatalog::HasTrigger(std::string_view trigger) const {
  return triggers_.contains(StoredIdentifier(trigger));
}

bool TSchemaCatalog::TriggerInactive(std::string_view trigger) const {
  const auto it = triggers_.find(StoredIdentifier(trigger));
  return it != triggers_.end() && it->second == 1;
}

bool TSchemaCatalog::HasDomain(std::string_view domain) const {
  return domains_.contains(StoredIdentifier(domain));
}

}  // namespace orven
