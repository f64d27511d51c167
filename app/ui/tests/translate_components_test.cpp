#include "app/ui/translate_components.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/interface_language.h"
#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

// The program's dictionary with a few rows of this test, restored after.
class TranslateComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDictionary& d = GlobalDictionary();
    for (int i = 0; i < d.Count(); ++i) saved_.emplace_back(d[i].TextA, d[i].TextB);
    d.Clear();
    for (const auto& [ru, uk] : kRows) d.Add(ru, uk);
    old_language_ = InterfaceLanguage();
  }
  void TearDown() override {
    TDictionary& d = GlobalDictionary();
    d.Clear();
    for (const auto& [a, b] : saved_) d.Add(a, b);
    SetInterfaceLanguage(old_language_);
  }

  static constexpr std::pair<const char*, const char*> kRows[] = {
      {"Проекты", "Проекти"},   {"Файл", "Файл"},           {"Открыть проект", "Відкрити проект"},
      {"Сметы", "Кошториси"},   {"Здания", "Будівлі"},      {"Наименование", "Найменування"},
      {"Код", "Код"},           {"Сохранить", "Зберегти"},  {"Сохранить проект", "Зберегти проект"},
      {"Русский", "Російська"}, {"Параметры", "Параметри"}, {"Все сметы", "Усі кошториси"},
      {"Новые", "Нові"},        {"Итого", "Разом"}};
  std::vector<std::pair<std::string, std::string>> saved_;
  int old_language_ = 1;
};

struct TForm {
  TForm() {
    window.setWindowTitle("Проекты");
    QMenu* file = window.menuBar()->addMenu("Файл");
    open = file->addAction("Открыть проект");
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    tabs = new QTabWidget(central);
    tabs->addTab(new QWidget, "Сметы");
    tabs->addTab(new QWidget, "Здания");
    layout->addWidget(tabs);
    tree = new QTreeWidget(central);
    tree->setHeaderLabels({"Код", "Наименование"});
    layout->addWidget(tree);
    combo = new QComboBox(central);
    combo->addItems({"Все сметы", "Новые"});
    combo->setCurrentIndex(1);
    layout->addWidget(combo);
    lang = new QComboBox(central);
    lang->setObjectName("cbxInterfaceLang");
    lang->addItems({"Русский", "Українська"});
    layout->addWidget(lang);
    group = new QGroupBox("Параметры", central);
    layout->addWidget(group);
    save = new QPushButton("Сохранить", central);
    save->setToolTip("Сохранить проект");
    layout->addWidget(save);
    label = new QLabel("Итого", central);
    layout->addWidget(label);
    window.setCentralWidget(central);
    window.resize(500, 400);
  }
  QMainWindow window;
  QAction* open;
  QTabWidget* tabs;
  QTreeWidget* tree;
  QComboBox* combo;
  QComboBox* lang;
  QGroupBox* group;
  QPushButton* save;
  QLabel* label;
};

TEST_F(TranslateComponentsTest, AWindowTranslatedBothWays) {
  TForm f;
  f.window.show();
  TranslateComponents(f.window, kLangUkrainian);
  EXPECT_EQ(f.window.windowTitle(), "Проекти");
  EXPECT_EQ(f.open->text(), "Відкрити проект");
  EXPECT_EQ(f.tabs->tabText(0), "  Кошториси  ");
  EXPECT_EQ(f.tabs->tabText(1), "  Будівлі  ");
  EXPECT_EQ(f.tree->headerItem()->text(1), "Найменування");
  EXPECT_EQ(f.combo->itemText(0), "Усі кошториси");
  EXPECT_EQ(f.combo->currentIndex(), 1);
  EXPECT_EQ(f.lang->itemText(0), "Русский") << "the language chooser keeps its items";
  EXPECT_EQ(f.group->title(), "Параметри");
  EXPECT_EQ(f.save->text(), "Зберегти");
  EXPECT_EQ(f.save->toolTip(), "Зберегти проект");
  EXPECT_EQ(f.label->text(), "Разом");
  ui_test::SaveScreenshot(f.window, "translate_components_ukrainian");

  TranslateComponents(f.window, kLangRussian);
  EXPECT_EQ(f.window.windowTitle(), "Проекты");
  EXPECT_EQ(f.open->text(), "Открыть проект");
  EXPECT_EQ(f.tabs->tabText(0), "  Сметы  ") << "blanks do not pile up";
  EXPECT_EQ(f.tree->headerItem()->text(1), "Наименование");
  EXPECT_EQ(f.combo->itemText(1), "Новые");
  EXPECT_EQ(f.save->toolTip(), "Сохранить проект");
  ui_test::SaveScreenshot(f.window, "translate_components_russian");
}

TEST_F(TranslateComponentsTest, FormIfUkrainianFollowsTheInterfaceLanguage) {
  TForm ru;
  SetInterfaceLanguage(kLangRussian);
  TranslateFormIfUkrainian(ru.window);
  EXPECT_EQ(ru.save->text(), "Сохранить");
  TForm uk;
  SetInterfaceLanguage(kLangUkrainian);
  TranslateFormIfUkrainian(uk.window);
  EXPECT_EQ(uk.save->text(), "Зберегти");
}

}  // namespace
}  // namespace orven
