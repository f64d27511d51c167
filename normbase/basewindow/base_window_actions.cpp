#include "normbase/basewindow/base_window_actions.h"

namespace orven {

std::vector<TMainActionState> MainWindowActions(const TBaseWindowFacts& f) {
  if (!f.docked) return {};
  const bool W = f.writable, B = f.bookSelected, R = f.rateSelected, L = f.childNodeSelected;
  const bool C = f.clipboardFilled, M = W && f.pageModified;
  const bool userCatalogBase = f.baseKind == 30;
  const bool pricesBook = f.bookType >= 40 && f.bookType <= 50;
  const bool userBook = f.baseSection >= 400 && f.baseSection <= 699;
  std::vector<TMainActionState> a = {
      {"RzToolButton6", "Добавить", W, W},
      {"RzToolButton7", "Удалить", W, R && W},
      {"RzToolButton2", "Редактировать", W, R && W},
      {"TBSubmenuItem6", "Загрузить сметную документацию", {}, false},
      {"groupReserv", "Резервная копия", {}, false},
      {"TBSubmenuItem5", "Сохранить сметную документацию", {}, false},
      {"cmMainTCH", "Тех. часть", !userCatalogBase, true},
      {"acid_Tech", "Общие положения", {}, B},
      {"miTCH", "Техническая часть", true, !userCatalogBase},
      {"acid_Copy", "Копировать", {}, R},
      {"acid_ChDelete", "", {}, L},
      {"acid_Chapter", "Создать закладку", {}, B && R},
      {"acid_DeleteBook", "", {}, B && f.bookNodeSelected && W},
      {"acid_SaveVersion", "", {}, B && userBook},
      {"RzToolButton5", "", !pricesBook, {}},
      {"acid_FindNext", "Найти далее", {}, B && R && !pricesBook},
      {"acid_Undo", "Отменить редактирование", {}, R && M},
      {"acid_SaveDB", "Сохранить расценку", {}, R && M},
      {"acid_Save", "Сохранить", {}, M},
      {"acid_SaveAll", "Сохранить всё", {}, M},
      {"acid_PropertiesDB", "Редактировать", W, R},
      {"acid_AddBook", "Создать сборник", {}, W},
      {"acid_DelTech", "Удалить", {}, B && W},
      {"acid_addTech", "Добавить", {}, B && W},
      {"acid_Paste", "Вставить", {}, C && B && W},
      {"acid_Cut", "Вырезать", {}, R && W},
      {"acid_Clc", "Рассчитать расценку", W, B && R && f.bookType >= 1 && f.bookType <= 10},
      {"miCalcRasc", "Рассчитать", W, {}},
      {"acid_PostDelete", "Удалить", {}, f.priceRowExists && W},
      {"acid_PostAdd", "Добавить", {}, R && W},
      {"acid_UpdateFile", "Восстановить", {}, W},
      {"acid_SetDef", "Назначить по умолчанию", {}, true},
      {"acid_SelectAll", "Выделить всё", {}, R},
  };
  return a;
}

TOwnControlsState OwnControls(const TBaseWindowFacts& f) {
  return {f.rateSelected || f.clipboardFilled, f.rateSelected, f.rateSelected};
}

std::array<bool, 8> ChooserSwitches(std::uint16_t flags) {
  if (flags == 0) return {false, false, true, false, false, false, false, false};
  auto any = [flags](std::uint16_t bits) { return (flags & bits) != 0; };
  return {any(0x400), any(0x1000),     false,           any(0x8 | 0x200 | 0x800),
          any(0x2),   any(0x4 | 0x20), any(0x2 | 0x10), any(0x2)};
}

TCloseStep CloseQueryStep(const TCloseFacts& facts) {
  TCloseStep step;
  if (facts.monitoringBusy) {
    step.stopMonitoring = true;
    return step;
  }
  if (facts.pageModified) step.question = TCloseQuestion::kSaveChanges;
  return step;
}

TCloseOutcome CloseQueryAnswer(TCloseAnswer answer) {
  switch (answer) {
    case TCloseAnswer::kYes:
      return {true, true, true};
    case TCloseAnswer::kNo:
      return {true, false, true};
    case TCloseAnswer::kCancel:
      break;
  }
  return {false, false, false};
}

TOpenDecision DecideOpen(const TOpenRequest& request, std::string_view defaultBaseCode,
                         const std::vector<std::string>& openBaseCodes, bool normativeBaseConnected) {
  TOpenDecision d;
  if (!normativeBaseConnected) {
    d.refused = true;
    return d;
  }
  if (request.kind == 1) {
    for (std::size_t i = 0; i < openBaseCodes.size(); ++i) {
      if (openBaseCodes[i] == defaultBaseCode) {
        d.activateIndex = static_cast<int>(i);
        return d;
      }
    }
    d.create = true;
    d.baseCode = std::string(defaultBaseCode);
    return d;
  }
  d.create = true;
  d.baseCode = request.baseCode.empty() ? std::string(defaultBaseCode) : request.baseCode;
  return d;
}

}  // namespace orven
