#pragma once
// Printed-forms settings of a project, as far as the model handles them: the
// setting text is the report subsystem's, the model only moves it between the
// project and the projects database and reads three switches. The report
// subsystem installs services that make its own settings class; the
// default class keeps the text as it is and leaves the switches alone.

#include <memory>
#include <string>
#include <string_view>

#include "core/util/service_slot.h"

namespace orven {

class TPrintedForms {
 public:
  virtual ~TPrintedForms() = default;

  // Back to no settings.
  virtual void Reset() {
    text_.clear();
    BlankContract = false;
    BlankAct = false;
    PrintFlag = false;
  }
  virtual void Assign(const TPrintedForms& other) {
    text_ = other.text_;
    BlankContract = other.BlankContract;
    BlankAct = other.BlankAct;
    PrintFlag = other.PrintFlag;
  }
  // Takes the settings from a setting text.
  virtual void ReadFromText(std::string_view text) { text_ = std::string(text); }
  virtual std::string WriteToText() const { return text_; }
  // The program-wide default set of a pricing method (0, 1 or 2).
  virtual void FillFromDefaultCatalog(int /*pricingMethod*/) { Reset(); }

  bool BlankContract = false;  // contract dates print as blanks
  bool BlankAct = false;       // act contract dates print as blanks
  bool PrintFlag = false;

 private:
  std::string text_;
};

class TPrintedFormsServices {
 public:
  virtual ~TPrintedFormsServices() = default;
  // A new settings object of the report subsystem's class; null takes the
  // default class.
  virtual std::unique_ptr<TPrintedForms> Create() { return nullptr; }
};

TServiceSlot<TPrintedFormsServices>& PrintedFormsServicesSlot();
using TPrintedFormsServicesScope = TServiceScope<TPrintedFormsServices, &PrintedFormsServicesSlot>;

// A new settings object of the installed class. Never returns null.
std::unique_ptr<TPrintedForms> CreatePrintedForms();

}  // namespace orven
