#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/clipboard/buffer_build_dog.h"
#include "core/clipboard/connect_settings.h"
#include "core/clipboard/kv_clipboard.h"
#include "core/util/ini_file.h"

namespace orven {
namespace {

std::unique_ptr<TGlobalMemBlock> Block(std::string_view payload) {
  return std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload(payload));
}

TNormsClipRecord Record(int i) {
  TNormsClipRecord r;
  r.Kind = static_cast<std::uint8_t>(10 + i);
  r.Number = 100 + i;
  for (int s = 0; s < 9; ++s) r.Strings[s] = "s" + std::to_string(s + 1) + "r" + std::to_string(i);
  return r;
}

// A clipboard with the six standard slots, the norms slot holding n
// records, and a record of the notifications it sent.
class NormsClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStandardSlots(clip_);
    clip_.SetWindowNotifier([this](int msg, const std::vector<int>& kinds) {
      sent_.push_back({msg, kinds});
    });
  }
  void Fill(int n) {
    std::vector<TNormsClipRecord> records;
    for (int i = 0; i < n; ++i) records.push_back(Record(i));
    TMemoryStream ms;
    WriteNormsList(ms, records);
    clip_.SetSlotData(kClipSlotNorms, StreamToGlobalMem(ms, true));
  }
  std::vector<std::int32_t> Numbers() {
    const TGlobalMemBlock* block = clip_.GetSlotData(kClipSlotNorms);
    if (block == nullptr) return {};
    TMemoryStream ms;
    GlobalMemToStream(ms, *block, true);
    ms.SetPosition(0);
    std::vector<std::int32_t> out;
    for (const auto& r : ReadNormsList(ms)) out.push_back(r.Number);
    EXPECT_EQ(ms.Remaining(), 0);
    return out;
  }

  struct Sent {
    int message;
    std::vector<int> kinds;
  };
  TKvCLipboard clip_;
  std::vector<Sent> sent_;
};

TEST(KvClipboard, SlotsRegisterOnceByExactName) {
  TKvCLipboard clip;
  EXPECT_EQ(clip.RegisterSlot("A"), 0);
  EXPECT_EQ(clip.RegisterSlot("B"), 1);
  EXPECT_EQ(clip.RegisterSlot("A"), 0);
  EXPECT_EQ(clip.RegisterSlot("a"), 2);  // case counts
  EXPECT_EQ(clip.SlotCount(), 3);
}

TEST(KvClipboard, GlobalClipboardHasTheSixSlotsInOrder) {
  TKvCLipboard& clip = GlobalClipboard();
  ASSERT_EQ(clip.SlotCount(), 6);
  const char* names[] = {"Bmt AVN MCTK2",    "The RON ORVD8",           "The D ORVD8",
                         "The LOPodp ORVD8", "The Classificator Items", "The Param Of SF"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(clip.Slot(i).SlotName, names[i]);
    EXPECT_EQ(clip.Slot(i).SlotIndex, i);
    EXPECT_EQ(clip.RegisterSlot(names[i]), i);
  }
  EXPECT_EQ(&GlobalClipboard(), &clip);
}

TEST(KvClipboard, SetGetAndOutOfRangeSlots) {
  TKvCLipboard clip;
  RegisterStandardSlots(clip);
  clip.SetSlotData(2, Block("first"));
  EXPECT_TRUE(clip.HasSlotData(2));
  clip.SetSlotData(2, Block("second"));  // the earlier block is freed
  ASSERT_NE(clip.GetSlotData(2), nullptr);
  EXPECT_EQ(clip.GetSlotData(2)->Payload(), "second");
  for (int bad : {-1, 6, 100}) {
    clip.SetSlotData(bad, Block("x"));
    EXPECT_EQ(clip.GetSlotData(bad), nullptr);
    EXPECT_FALSE(clip.HasSlotData(bad));
  }
  EXPECT_EQ(clip.GetSlotData(0), nullptr);
  clip.Hints = {"one", "two"};
  EXPECT_EQ(clip.GetHintText(), "one\ntwo");
  clip.Clear();
  EXPECT_FALSE(clip.HasSlotData(2));
  EXPECT_EQ(clip.GetHintText(), "");
}

TEST(KvClipboard, NormsListLayout) {
  TNormsClipRecord r;
  r.Kind = 7;
  r.Number = 0x01020304;
  r.Strings[0] = "Е1";
  r.Strings[8] = "z";
  TMemoryStream ms;
  WriteNormsList(ms, {r});
  std::string expected(
      "\x01\x00\x00\x00"
      "\x07"
      "\x04\x03\x02\x01"
      "\x02\x00\xC5\x31",
      13);
  for (int i = 1; i < 8; ++i) expected += std::string("\x00\x00", 2);
  expected += std::string("\x01\x00z", 3);
  EXPECT_EQ(ms.ToString(), expected);
}

TEST(KvClipboard, DamagedNormsListThrowsReadError) {
  const std::string cases[] = {
      std::string("\xFF\xFF\xFF\xFF", 4),            // negative count
      std::string("\x00\x00\x00\x10", 4) + "short",  // count beyond the bytes
      std::string("\x01\x00\x00\x00\x07\x01\x02\x03\x04", 9) +
          std::string(18, '\0').replace(0, 2, "\x50\x00", 2),
  };
  for (const auto& raw : cases) {
    TMemoryStream ms(raw);
    EXPECT_THROW(ReadNormsList(ms), EReadError);
  }
}

TEST_F(NormsClipboard, ShowNormsInGridMapsTheColumns) {
  Fill(2);
  std::vector<TNormsGridRow> grid(5);
  clip_.ShowNormsInGrid(grid);
  ASSERT_EQ(grid.size(), 2u);
  const TNormsGridRow& row = grid[1];
  const std::array<std::string, 11> expected = {"s6r1", "s7r1", "s8r1", "101",  "s1r1", "s2r1",
                                                "",     "s5r1", "s4r1", "s3r1", "1"};
  EXPECT_EQ(row.Columns, expected);
  EXPECT_EQ(row.Kind, 11);
  EXPECT_EQ(clip_.GetHintText(), "s6r0 - s8r0\ns6r1 - s8r1");

  clip_.ClearAll();
  clip_.ShowNormsInGrid(grid);
  EXPECT_TRUE(grid.empty());
}

TEST_F(NormsClipboard, HintCutsTheNameAtTheEndOfAWord) {
  TNormsClipRecord r = Record(0);
  r.Strings[5] = "Е1-1";
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "а";
  r.Strings[7] = sixty + " стенки, бетонные";  // the 64th character lies inside "стенки"
  TMemoryStream ms;
  WriteNormsList(ms, {r});
  clip_.SetSlotData(kClipSlotNorms, StreamToGlobalMem(ms, true));
  std::vector<TNormsGridRow> grid;
  clip_.ShowNormsInGrid(grid);
  EXPECT_EQ(clip_.GetHintText(), "Е1-1 - " + sixty + " стенки");
}

TEST_F(NormsClipboard, RemoveItemsByMarkers) {
  Fill(5);
  clip_.RemoveItems("%0%%3%");
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{101, 102, 104}));
  EXPECT_EQ(clip_.GetHintText(), "s6r1 - s8r1\ns6r2 - s8r2\ns6r4 - s8r4");
  // Markers are the new positions now; "%1" of "%12%" is not a marker.
  clip_.RemoveItems("%12%");
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{101, 102, 104}));
  clip_.RemoveItems("%2%");
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{101, 102}));
}

TEST_F(NormsClipboard, RemovingEveryRecordEmptiesTheWholeClipboard) {
  Fill(2);
  clip_.SetSlotData(kClipSlotRateItems, Block("other"));
  clip_.RemoveItems("%1%%0%");
  for (int i = 0; i < clip_.SlotCount(); ++i) EXPECT_FALSE(clip_.HasSlotData(i)) << i;
  EXPECT_EQ(clip_.GetHintText(), "");
}

TEST_F(NormsClipboard, RemoveNormAt) {
  Fill(3);
  clip_.RemoveNormAt(1);
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{100, 102}));
  // A position outside the records leaves the list readable and whole.
  for (int bad : {-1, 2, 9}) {
    clip_.RemoveNormAt(bad);
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{100, 102})) << bad;
  }
  clip_.RemoveNormAt(0);
  clip_.RemoveNormAt(0);
  EXPECT_FALSE(clip_.HasSlotData(kClipSlotNorms));
}

TEST_F(NormsClipboard, DamagedNormsSlotIsReportedAndKept) {
  clip_.SetSlotData(kClipSlotNorms, Block(std::string("\x09\x00\x00\x00", 4)));
  EXPECT_THROW(clip_.RemoveItems("%0%"), EReadError);
  EXPECT_TRUE(clip_.HasSlotData(kClipSlotNorms));
  std::vector<TNormsGridRow> grid(1);
  EXPECT_THROW(clip_.ShowNormsInGrid(grid), EReadError);
  EXPECT_TRUE(grid.empty());
  EXPECT_THROW(clip_.ClearSlots("%0%"), EReadError);
  ASSERT_EQ(sent_.size(), 1u);  // the windows are still told
}

TEST_F(NormsClipboard, ClearSlotsAlwaysNotifiesTheNormWindows) {
  Fill(3);
  clip_.SetSlotData(kClipSlotSigners, Block("x"));
  clip_.ClearSlots("%1%");
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{100, 102}));
  EXPECT_TRUE(clip_.HasSlotData(kClipSlotSigners));
  clip_.ClearSlots("");
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{100, 102}));
  clip_.ClearSlots("all");
  for (int i = 0; i < clip_.SlotCount(); ++i) EXPECT_FALSE(clip_.HasSlotData(i));
  clip_.ClearSlots("all");  // nothing left, still sent
  ASSERT_EQ(sent_.size(), 4u);
  for (const auto& s : sent_) {
    EXPECT_EQ(s.message, 1237);
    EXPECT_EQ(s.kinds, (std::vector<int>{1, 11}));
  }
  TKvCLipboard silent;  // the default notifier does nothing
  silent.ClearSlots("all");
}

TEST(BufferBuildDog, ClearEmptiesFieldsAndDeletesTheArchive) {
  TBufferBuildDog buffer;
  buffer.ArchiveFile = NewClipboardArchivePath();
  const std::filesystem::path archive = buffer.ArchiveFile;
  EXPECT_EQ(archive.filename().string().substr(0, 13), "00_clipboard_");
  EXPECT_EQ(archive.extension(), ".qmv8");
  EXPECT_EQ(archive.filename().string().size(), 13u + 36u + 5u);
  std::ofstream(archive) << "data";
  buffer.BuildingId = "B";
  buffer.SecondObjectId = "S";
  buffer.ContractId = "C";
  buffer.RegisterFolderId = "R";
  buffer.SourceParentId = "P";
  buffer.Index = 21;
  buffer.HintText = "Вставить:\nобъект";
  buffer.IsCut = true;
  buffer.ContractFolderId = "F";
  buffer.SourceBuildingId = "SB";
  buffer.ParentRootId = "PR";
  buffer.Clear();
  EXPECT_FALSE(std::filesystem::exists(archive));
  const TBufferBuildDog empty;
  for (const auto* s :
       {&buffer.BuildingId, &buffer.SecondObjectId, &buffer.ContractId, &buffer.RegisterFolderId,
        &buffer.SourceParentId, &buffer.HintText, &buffer.ArchiveFile, &buffer.ContractFolderId,
        &buffer.SourceBuildingId, &buffer.ParentRootId})
    EXPECT_EQ(*s, "");
  EXPECT_EQ(buffer.Index, 0);
  EXPECT_FALSE(buffer.IsCut);
  // A file that is gone already is no failure.
  buffer.ArchiveFile = archive.string();
  buffer.Clear();
  EXPECT_EQ(NewClipboardArchivePath("qmv8d").substr(NewClipboardArchivePath("qmv8d").size() - 6), ".qmv8d");
}

TEST(ConnectSettings, DefaultsAndSettingsFile) {
  const TConnectSettings defaults;
  EXPECT_EQ(defaults.PauseMs, 1500);
  EXPECT_EQ(defaults.Attempts, 5);
  EXPECT_EQ(defaults.AdminUser, "SYSDBA");
  EXPECT_EQ(defaults.AdminPassword, "");

  const struct {
    std::string ini;
    int pause, attempts;
  } cases[] = {
      {"", 1500, 5},
      {"[connectattr]\ntimeout=250\nAttempts=9\n", 250, 9},
      {"[CONNECTATTR]\nTIMEOUT=abc\nATTEMPTS=-3\n", 1500, 5},
      {"[CONNECTATTR]\nTIMEOUT=99999999\nATTEMPTS=0\n", 1500, 5},
  };
  for (const auto& c : cases) {
    TConnectSettings s;
    s.PauseMs = 1;
    LoadConnectAttr(TIniFile::FromBytes(c.ini), s);
    EXPECT_EQ(s.PauseMs, c.pause) << c.ini;
    EXPECT_EQ(s.Attempts, c.attempts) << c.ini;
  }
}

}  // namespace
}  // namespace orven
