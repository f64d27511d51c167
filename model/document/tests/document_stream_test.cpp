// The document stream: byte layout of the tree and node layouts, round
// trips, the copy operations, and damaged streams.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "core/stream/tagged.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"

namespace orven {
namespace {

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string I16(std::int16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string Str(const std::string& cp1251) { return I16(static_cast<std::int16_t>(cp1251.size())) + cp1251; }
std::string Block(std::int16_t tag, const std::string& payload) {
  return I16(tag) + I32(static_cast<std::int32_t>(payload.size())) + payload;
}
const std::string kEnd = "\xFF\xFF";

// The payload length of the first block.
std::int32_t RecordLength(const std::string& bytes) {
  std::int32_t len = 0;
  std::memcpy(&len, bytes.data() + 2, 4);
  return len;
}

template <typename T>
std::string StreamOf(const T& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return s.ToString();
}

std::string TreeBytes(TKvDocument& doc, bool withoutChildren = false) {
  TMemoryStream s;
  doc.SaveToStream(s, {.withoutChildren = withoutChildren});
  return s.ToString();
}

std::string NodeBytes(TKvDocument& doc) {
  TMemoryStream s;
  doc.SaveNodeToStream(s);
  return s.ToString();
}

void LoadTree(TKvDocument& doc, const std::string& bytes) {
  TMemoryStream s(bytes);
  doc.LoadFromStream(s);
}

std::unique_ptr<TKvDocument> MakeDoc(std::uint8_t kind, const std::string& name,
                                     const std::string& number = "") {
  auto doc = std::make_unique<TKvDocument>();
  doc->Kind = kind;
  doc->Name = name;
  doc->Id = "ID-" + std::to_string(kind) + "-" + std::to_string(name.size());
  if (!number.empty()) doc->SetNumber(number);
  return doc;
}

// A small project: root with an object estimate holding two local
// estimates (one with a collection blob), and a local estimate of its own.
std::unique_ptr<TKvDocument> SampleProject() {
  auto root = MakeDoc(kDocProject, "Проект");
  root->Id = "ROOT";
  root->Coefficients.SetCoefficient(15, "1,2", {.changed = true}, 1.2);
  TKvDocument* obj = root->AddChild(MakeDoc(kDocObjectEstimate, "Корпус", "02-001"));
  obj->Id = "OBJ";
  TKvDocument* a = obj->AddChild(MakeDoc(kDocLocalEstimate, "Смета 1", "02-001-001"));
  a->Id = "A";
  a->RawList.WriteBuffer("\x78\xDA\x01\x02\x03", 5);
  a->ChangeTotals([&](TZatratNakop& t) { t.Totals[nakop::ALLP] = 1234.5; });
  SetUpOptions(*a, [&](TOptions& o) { o.VarName = "ЛС1"; });
  TKvDocument* b = obj->AddChild(MakeDoc(kDocLocalEstimate, "Смета 2", "02-001-002"));
  b->Id = "B";
  SetUpOptions(*b, [&](TOptions& o) { o.Signers = {true, "signers"}; });
  TKvDocument* c = root->AddChild(MakeDoc(kDocEquipmentEstimate, "Оборудование", "02-002"));
  c->Id = "C";
  return root;
}

// ---- layout --------------------------------------------------------------------

TEST(DocumentStreamLayout, TreeLayoutOfALeaf) {
  TKvDocument doc;
  doc.Kind = kDocLocalEstimate;
  doc.Name = "Смета";
  doc.Id = "ABC";
  doc.SetNumber("1-1");
  doc.RawList.WriteBuffer("\x01\x02\x03", 3);

  const std::string record = std::string("\x0A") + Str("\xD1\xEC\xE5\xF2\xE0") + Str("1-1") + Str("ABC") +
                             StreamOf(doc.Options()) + StreamOf(doc.Coefficients) + StreamOf(doc.Totals()) +
                             I32(3) + "\x01\x02\x03" + I32(0);
  const std::string expected = Block(1, record) + Block(2, "") + Block(3, "") + kEnd;
  EXPECT_EQ(TreeBytes(doc), expected);
  // Block 2 is the six bytes 02 00 00 00 00 00.
  EXPECT_NE(expected.find(std::string("\x02\x00\x00\x00\x00\x00\x03\x00", 8)), std::string::npos);
}

TEST(DocumentStreamLayout, ChildrenNestInTheRecordAfterTheirCount) {
  auto root = MakeDoc(kDocObjectEstimate, "O");
  TKvDocument* child = root->AddChild(MakeDoc(kDocLocalEstimate, "L"));
  const std::string childStream = TreeBytes(*child);
  const std::string record = std::string("\x08") + Str("O") + Str("") + Str(root->Id) +
                             StreamOf(root->Options()) + StreamOf(root->Coefficients) +
                             StreamOf(root->Totals()) + I32(0) + I32(1) + childStream;
  EXPECT_EQ(TreeBytes(*root), Block(1, record) + Block(2, "") + Block(3, "") + kEnd);

  const std::string withoutChildren = TreeBytes(*root, true);
  EXPECT_EQ(withoutChildren.find(childStream), std::string::npos);
  EXPECT_EQ(withoutChildren.size(), TreeBytes(*root).size() - childStream.size());
}

TEST(DocumentStreamLayout, ProjectOptionsGoInBlockThree) {
  TProject project;
  TProjectOptions& po = project.Options();
  TKvDocument& root = project.Root();
  root.Kind = kDocProject;
  const std::string bytes = TreeBytes(root);
  // Block 3 holds the project options' own run, and the document's run ends.
  const std::string expected = Block(3, po.StoredBytes()) + kEnd;
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(bytes.substr(bytes.size() - expected.size()), expected);
}

TEST(DocumentStreamLayout, NodeLayout) {
  TKvDocument doc;
  doc.Kind = kDocObjectSection;
  doc.Name = "  ";
  doc.Id = "X";
  doc.AddChild(MakeDoc(kDocLocalEstimate, "child"));
  const std::string record = std::string("\x09") + Str(".") + Str("") + Str("X") + std::string(1, '\0') +
                             StreamOf(doc.Options()) + StreamOf(doc.Coefficients) + StreamOf(doc.Totals()) +
                             I32(0);
  EXPECT_EQ(NodeBytes(doc), Block(1, record) + kEnd);
}

// ---- round trips ---------------------------------------------------------------

TEST(DocumentStreamRoundTrip, TreeComesBackByteForByte) {
  auto root = SampleProject();
  const std::string first = TreeBytes(*root);

  TKvDocument back;
  LoadTree(back, first);
  EXPECT_EQ(TreeBytes(back), first);

  ASSERT_EQ(back.Count(), 2);
  const TKvDocument& obj = *back.GetChild(0);
  EXPECT_EQ(obj.Name, "Корпус");
  EXPECT_EQ(obj.GetNumber(), "02-001");
  EXPECT_EQ(obj.ParentId, "ROOT");
  EXPECT_EQ(obj.Parent(), &back);
  ASSERT_EQ(obj.Count(), 2);
  const TKvDocument& a = *obj.GetChild(0);
  EXPECT_EQ(a.Id, "A");
  EXPECT_EQ(a.ParentId, "OBJ");
  EXPECT_EQ(a.RawList.ToString(), std::string("\x78\xDA\x01\x02\x03", 5));
  EXPECT_EQ(a.RawList.Position(), 0);
  EXPECT_DOUBLE_EQ(a.Totals().GetCostWithOverhead(), 1234.5);
  EXPECT_EQ(a.Options().VarName, "ЛС1");
  EXPECT_DOUBLE_EQ(a.Coefficients.Koef(15), 1.2);
  EXPECT_EQ(obj.GetChild(1)->Options().Signers.Payload, "signers");
  EXPECT_EQ(back.GetChild(1)->Kind, kDocEquipmentEstimate);
}

TEST(DocumentStreamRoundTrip, ReadNodesAreChangedInEveryRespect) {
  auto root = SampleProject();
  TKvDocument back;
  LoadTree(back, TreeBytes(*root));
  const TKvDocument* a = back.FindById("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ChangeState(), kDocChanged);
  EXPECT_TRUE(a->CommonDirty() && a->OptionsDirty() && a->ListDirty() && a->ResultsDirty());
  EXPECT_EQ(back.ChangeState(), kDocChanged);
}

TEST(DocumentStreamRoundTrip, LoadingReplacesTheChildren) {
  auto root = SampleProject();
  const std::string bytes = TreeBytes(*root->GetChild(1));
  LoadTree(*root, bytes);
  EXPECT_EQ(root->Count(), 0);
  EXPECT_EQ(root->Name, "Оборудование");
}

TEST(DocumentStreamRoundTrip, OptionsNumberWinsOverTheRecordNumber) {
  TKvDocument doc;
  doc.SetNumber("own");
  std::string bytes = TreeBytes(doc);
  // Put a different number into the record: the options' one stays.
  const std::string oldField = Str("own");
  bytes.replace(bytes.find(oldField), oldField.size(), Str("rec"));
  TKvDocument back;
  LoadTree(back, bytes);
  EXPECT_EQ(back.GetNumber(), "own");

  // With no number in the options the record's number is taken.
  TKvDocument blank;
  std::string bytes2 = TreeBytes(blank);
  const std::size_t numberAt = 6 + 1 + 2;  // block header, kind, empty name
  bytes2.replace(numberAt, 2, Str("rec"));
  bytes2.replace(2, 4, I32(RecordLength(bytes2) + 3));
  TKvDocument back2;
  LoadTree(back2, bytes2);
  EXPECT_EQ(back2.GetNumber(), "rec");
}

TEST(DocumentStreamRoundTrip, EmptyBlobClearsTheOldOne) {
  TKvDocument empty;
  TKvDocument target;
  target.RawList.WriteBuffer("abc", 3);
  LoadTree(target, TreeBytes(empty));
  EXPECT_EQ(target.RawList.Size(), 0);
}

TEST(DocumentStreamRoundTrip, ProjectOptionsAreReadOnlyIntoARootThatHasThem) {
  TProject project;
  TProjectOptions& po = project.Options();
  {
    TMemoryStream stored(std::string("\x05\x00\x01\x00\x00\x00\x07\xFF\xFF", 9));
    po.LoadFromStream(stored);
  }
  TKvDocument& root = project.Root();
  root.Kind = kDocProject;
  const std::string bytes = TreeBytes(root);

  TKvDocument plain;
  EXPECT_NO_THROW(LoadTree(plain, bytes));

  TProject targetProject;
  TProjectOptions& target = targetProject.Options();
  TKvDocument& withOptions = targetProject.Root();
  LoadTree(withOptions, bytes);
  EXPECT_EQ(target.StoredBytes(), po.StoredBytes());
}

TEST(DocumentStreamRoundTrip, ReadsFromAStreamThatIsNotInMemory) {
  auto root = SampleProject();
  const std::string bytes = TreeBytes(*root);
  const auto path =
      std::filesystem::temp_directory_path() / ("orven_doc_stream_" + std::to_string(::getpid()));
  {
    TFileStream out(path.string(), TFileStream::Mode::Create);
    out.WriteBuffer(bytes.data(), bytes.size());
  }
  TKvDocument back;
  {
    TFileStream in(path.string(), TFileStream::Mode::Read);
    back.LoadFromStream(in);
  }
  std::filesystem::remove(path);
  EXPECT_EQ(TreeBytes(back), bytes);
}

TEST(DocumentStreamRoundTrip, UnknownTagsAndNegativeChildCountsAreTaken) {
  TKvDocument doc;
  doc.Name = "x";
  std::string bytes = TreeBytes(doc);
  // An unknown block before the end mark is passed over.
  bytes.insert(bytes.size() - 2, Block(42, "whatever"));
  // A negative child count reads no child.
  bytes.replace(6 + RecordLength(bytes) - 4, 4, I32(-5));
  TKvDocument back;
  LoadTree(back, bytes);
  EXPECT_EQ(back.Name, "x");
  EXPECT_EQ(back.Count(), 0);
}

// ---- node layout and copies ------------------------------------------------------

TEST(DocumentStreamNode, EmptyNameComesBackAsDot) {
  TKvDocument doc;
  doc.Kind = kDocLocalEstimate;
  doc.Id = "N";
  doc.RawList.WriteBuffer("zz", 2);
  TMemoryStream s;
  doc.SaveNodeToStream(s);
  s.SetPosition(0);
  TKvDocument back;
  back.AddChild(MakeDoc(kDocLocalEstimate, "old"));
  back.LoadNodeFromStream(s);
  EXPECT_EQ(back.Name, ".");
  EXPECT_EQ(back.Id, "N");
  EXPECT_EQ(back.Count(), 0);
  EXPECT_EQ(back.RawList.ToString(), "zz");
}

TEST(DocumentStreamNode, CopyNodeFromTakesTheNodeOnly) {
  TProject project(SampleProject());
  TKvDocument* root = &project.Root();
  TProjectOptions& po = project.Options();
  po.PricingMethod = 2;
  TProject targetProject;
  TKvDocument& target = targetProject.Root();
  TProjectOptions& targetPo = targetProject.Options();
  target.AddChild(MakeDoc(kDocLocalEstimate, "old"));
  target.CopyNodeFrom(*root->GetChild(0));
  EXPECT_EQ(target.Name, "Корпус");
  EXPECT_EQ(target.Id, "OBJ");
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(targetPo.PricingMethod, 0);
}

TEST(DocumentStreamNode, AssignOfAProjectRootCopiesItsOwnFieldsAndProjectOptions) {
  TProject project(SampleProject());
  TKvDocument* root = &project.Root();
  TProjectOptions& po = project.Options();
  {
    TMemoryStream stored(std::string("\x01\x00\x00\x00\x00\x00\xFF\xFF", 8));
    po.LoadFromStream(stored);
  }

  TProject targetProject;
  TProjectOptions& targetPo = targetProject.Options();
  TKvDocument& target = targetProject.Root();
  target.Assign(*root);
  EXPECT_EQ(target.Name, "Проект");
  EXPECT_EQ(target.Kind, kDocProject);
  EXPECT_EQ(target.Count(), 0);
  EXPECT_DOUBLE_EQ(target.Coefficients.Koef(15), 1.2);
  EXPECT_EQ(targetPo.StoredBytes(), po.StoredBytes());
  EXPECT_EQ(root->Count(), 2);  // the source keeps its documents
}

// ---- damaged streams --------------------------------------------------------------

std::string ErrorOf(const std::string& bytes) {
  TKvDocument doc;
  try {
    LoadTree(doc, bytes);
  } catch (const EReadError& e) {
    return e.what();
  }
  return {};
}

TEST(DocumentStreamDamage, EveryTruncationIsAReadErrorNamingADocument) {
  const std::string bytes = TreeBytes(*SampleProject());
  // Every cut within the last bytes, and a prime stride through the rest.
  for (std::size_t n = 0; n < bytes.size(); n += (n + 300 < bytes.size() ? 61 : 1)) {
    const std::string error = ErrorOf(bytes.substr(0, n));
    ASSERT_FALSE(error.empty()) << "prefix " << n;
    ASSERT_EQ(error.rfind("Ошибка чтения документа", 0), 0u) << error;
  }
}

TEST(DocumentStreamDamage, ErrorNamesThePathToTheBrokenDocument) {
  auto root = SampleProject();
  std::string bytes = TreeBytes(*root);
  // Make the blob length of "Смета 1" exceed the bytes left.
  const std::string blob = I32(5) + std::string("\x78\xDA\x01\x02\x03", 5);
  const std::size_t at = bytes.find(blob);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 4, I32(0x7FFFFFF0));
  const std::string error = ErrorOf(bytes);
  EXPECT_NE(error.find("\"Проект\" / \"Корпус\" / \"Смета 1\""), std::string::npos) << error;
  EXPECT_NE(error.find("Ошибка чтения потока"), std::string::npos) << error;
}

TEST(DocumentStreamDamage, ChildCountBeyondTheBytesLeftIsRefused) {
  TKvDocument doc;
  doc.Name = "Большой";
  std::string bytes = TreeBytes(doc);
  bytes.replace(6 + RecordLength(bytes) - 4, 4, I32(1000000));
  const std::string error = ErrorOf(bytes);
  EXPECT_NE(error.find("\"Большой\""), std::string::npos) << error;
  EXPECT_NE(error.find("1000000"), std::string::npos) << error;
}

TEST(DocumentStreamDamage, NestingDepthIsCapped) {
  auto build = [](int levels) {
    auto root = std::make_unique<TKvDocument>();
    TKvDocument* at = root.get();
    for (int i = 1; i < levels; ++i) at = at->AddChild(std::make_unique<TKvDocument>());
    return root;
  };
  auto ok = build(kMaxDocumentDepth + 1);
  TKvDocument back;
  EXPECT_NO_THROW(LoadTree(back, TreeBytes(*ok)));

  auto deep = build(kMaxDocumentDepth + 2);
  const std::string error = ErrorOf(TreeBytes(*deep));
  EXPECT_NE(error.find("вложенность документов больше 100"), std::string::npos) << error;
}

TEST(DocumentStreamDamage, DocumentCountIsCappedBeforeAnyIsMade) {
  // kMaxDocumentsInStream + 1 children, each the smallest stream there is.
  const std::int32_t count = kMaxDocumentsInStream + 1;
  std::string children;
  for (std::int32_t i = 0; i < count; ++i) children += kEnd;
  const std::string record = std::string("\x08") + Str("O") + Str("") + Str("") + kEnd + kEnd + kEnd +
                             I32(0) + I32(count) + children;
  const std::string error = ErrorOf(Block(1, record) + kEnd);
  EXPECT_NE(error.find(std::to_string(kMaxDocumentsInStream)), std::string::npos) << error;

  // Empty child streams are valid: each reads as a blank document.
  const std::string three = std::string("\x08") + Str("O") + Str("") + Str("") + kEnd + kEnd + kEnd + I32(0) +
                            I32(3) + kEnd + kEnd + kEnd;
  TKvDocument doc;
  LoadTree(doc, Block(1, three) + kEnd);
  EXPECT_EQ(doc.Count(), 3);
  EXPECT_EQ(doc.GetChild(2)->Kind, 0);
}

TEST(DocumentStreamDamage, BitFlipsNeverCrash) {
  const std::string bytes = TreeBytes(*SampleProject());
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> pos(0, bytes.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  int failures = 0;
  for (int round = 0; round < 600; ++round) {
    std::string damaged = bytes;
    for (int k = 0; k < 1 + round % 3; ++k) damaged[pos(rng)] ^= static_cast<char>(1 << bit(rng));
    TKvDocument doc;
    try {
      LoadTree(doc, damaged);
    } catch (const EReadError& e) {
      ++failures;
      ASSERT_EQ(std::string(e.what()).rfind("Ошибка чтения документа", 0), 0u);
    }
  }
  EXPECT_GT(failures, 0);
}

TEST(DocumentStreamDamage, NodeLayoutErrorsNameTheDocument) {
  TKvDocument doc;
  doc.Name = "Узел";
  const std::string bytes = NodeBytes(doc);
  TMemoryStream s(bytes.substr(0, bytes.size() - 3));
  TKvDocument back;
  try {
    back.LoadNodeFromStream(s);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("Ошибка чтения документа"), std::string::npos);
  }
}

}  // namespace
}  // namespace orven
