#pragma once
// Translation of a whole window: every text of a widget and of everything
// it owns goes through TranslateUiText (app/interface_language.h) into one
// language. Windows are designed in Russian and translate themselves once
// when they are made (TranslateFormIfUkrainian); the language switch
// translates open windows either way.

class QObject;
class QWidget;

namespace orven {

inline constexpr const char* kKeepTextProperty = "orvenKeepText";

// Translates the object's texts and, recursively, those of its children
// into `lang` (0 Russian, 1 Ukrainian, negative: the interface language):
// a window's title, captions, tool tips, group titles, menu and action
// texts, combo box items (the selection kept; the interface-language
// choosers "cbxInterfaceLang" and "cbxDbLang" keep theirs), column
// captions of trees and tables, and tab captions, which carry two blanks on
// each side. An object whose property kKeepTextProperty is true keeps its
// own texts (a language's name reads the same in every language); its
// children are still translated. Shows the busy cursor meanwhile. Never
// throws.
void TranslateComponents(QObject& root, int lang);

// TranslateComponents into the interface language unless it is Russian.
void TranslateFormIfUkrainian(QWidget& form);

}  // namespace orven
