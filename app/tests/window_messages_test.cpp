#include "app/window/window_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace orven {
namespace {

// Records each hook as "Name(argument)".
class RecordingHooks : public TChildHooks {
 public:
  std::string calls;
  int paste_answer = 0;
  void Add(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }
  void ExpandAll(bool expand) override { Add(std::string("ExpandAll(") + (expand ? "1" : "0") + ")"); }
  void CutSelection() override { Add("CutSelection"); }
  void TranslateContent() override { Add("TranslateContent"); }
  void CopySelection() override { Add("CopySelection"); }
  void AppendToClipboard() override { Add("AppendToClipboard"); }
  int PasteSelection(int mode) override {
    Add("PasteSelection(" + std::to_string(mode) + ")");
    return paste_answer;
  }
  void ShowAll() override { Add("ShowAll"); }
  void FindInWindow() override { Add("FindInWindow"); }
  void FindNext() override { Add("FindNext"); }
  void PrintWindow() override { Add("PrintWindow"); }
  void ChangeParam() override { Add("ChangeParam"); }
  void ChangeParamOf(std::int64_t item) override { Add("ChangeParamOf(" + std::to_string(item) + ")"); }
  void BookmarkCommand() override { Add("BookmarkCommand"); }
  void CalculateWindow() override { Add("CalculateWindow"); }
  void ReservedHook1166(bool flag) override {
    Add(std::string("ReservedHook1166(") + (flag ? "1" : "0") + ")");
  }
  void ShowCostComponents(bool show) override {
    Add(std::string("ShowCostComponents(") + (show ? "1" : "0") + ")");
  }
  void ReloadFromDatabase() override { Add("ReloadFromDatabase"); }
  void DeleteFromEstimate() override { Add("DeleteFromEstimate"); }
  void SetWorkKind(int mode) override { Add("SetWorkKind(" + std::to_string(mode) + ")"); }
  void FindInNormBase() override { Add("FindInNormBase"); }
  void AddDocument(int kind) override { Add("AddDocument(" + std::to_string(kind) + ")"); }
  void SaveToFile(int mode) override { Add("SaveToFile(" + std::to_string(mode) + ")"); }
  void SaveAll() override { Add("SaveAll"); }
  void SelectAll() override { Add("SelectAll"); }
  void LoadFromFile(int mode, const char* file) override {
    Add("LoadFromFile(" + std::to_string(mode) + ",'" + file + "')");
  }
  void ApplyLanguage() override { Add("ApplyLanguage"); }
  void TranslateOwnControls() override { Add("TranslateOwnControls"); }
};

TEST(DispatchWindowMessage, EachMessageReachesItsHook) {
  const struct {
    int message;
    std::intptr_t wparam;
    std::intptr_t lparam;
    const char* calls;
  } cases[] = {
      {1033, 0, 0, "ReloadFromDatabase"},
      {1125, 0, 0, "CutSelection"},
      {1126, 0, 0, "ShowAll"},
      {1131, 1, 0, "PasteSelection(1)"},
      {1132, 0, 0, "CopySelection"},
      {1133, 0, 0, "AppendToClipboard"},
      {1135, 0, 0, "ChangeParam"},
      {1135, 0, -3, "ChangeParam"},
      {1135, 0, 1, "ChangeParamOf(1)"},
      {1135, 9, 42, "ChangeParamOf(42)"},
      {1151, 0, 0, "FindInWindow"},
      {1152, 0, 0, "FindNext"},
      {1154, 0, 0, "PrintWindow"},
      {1155, 2, 0, "SaveToFile(2)"},
      {1156, 3, 0, "LoadFromFile(3,'')"},
      {1157, 1, 0, "BookmarkCommand"},
      {1161, 7, 0, "AddDocument(7)"},
      {1164, 0, 0, "SelectAll"},
      {1165, 0, 0, "CalculateWindow"},
      {1166, 1, 0, "ReservedHook1166(1)"},
      {1166, -1, 0, "ReservedHook1166(0)"},
      {1167, 1, 0, "ShowCostComponents(1)"},
      {1167, 0, 0, "ShowCostComponents(0)"},
      {1167, -1, 0, "ShowCostComponents(0)"},
      {1171, 0, 0, "SaveAll"},
      {1173, 0, 0, "DeleteFromEstimate"},
      {1174, 2, 0, "SetWorkKind(2)"},
      {1175, 0, 0, "FindInNormBase"},
      {1250, 1, 0, "ExpandAll(1)"},
      {1250, 2, 0, "ExpandAll(0)"},
      {1250, 0, 0, "ExpandAll(0)"},
      {1280, 0, 0, "TranslateOwnControls ApplyLanguage"},
      {1281, 0, 0, "TranslateContent"},
      {1242, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " wParam " + std::to_string(c.wparam) + " lParam " +
                 std::to_string(c.lparam));
    RecordingHooks hooks;
    bool handled = false;
    EXPECT_EQ(DispatchWindowMessage(hooks, c.message, c.wparam, c.lparam, &handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(hooks.calls, c.calls);
  }
}

TEST(DispatchWindowMessage, PasteAnswersTheSenderAndUnknownMessagesAreNotHandled) {
  RecordingHooks hooks;
  hooks.paste_answer = 5;
  EXPECT_EQ(DispatchWindowMessage(hooks, wmPaste, 0, 0), 5);
  TChildHooks base;
  EXPECT_EQ(DispatchWindowMessage(base, wmPaste, 1, 0), 0) << "a window without its own paste answers 0";
  bool handled = true;
  EXPECT_EQ(DispatchWindowMessage(hooks, 1149, 0, 0, &handled), 0);
  EXPECT_FALSE(handled);
  EXPECT_EQ(hooks.calls, "PasteSelection(0)");
}

TEST(KindSets, BitsOfKinds) {
  EXPECT_EQ(kRegisterKinds, 0x880C0u);
  EXPECT_TRUE(InKinds(kRegisterKinds, kWinContracts));
  EXPECT_FALSE(InKinds(kRegisterKinds, kWinProject));
  EXPECT_EQ(KindBit(32), 0u);
  EXPECT_EQ(KindBit(-1), 0u);
}

}  // namespace
}  // namespace orven
