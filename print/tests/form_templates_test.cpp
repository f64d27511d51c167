// Forms printed by the template of another form.
#include "print/adapter/form_templates.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

TEST(FormTemplates, SharedTemplatesAndTheRangeOfForms) {
  const std::pair<int, int> cases[] = {{41, 41}, {42, 41},   {143, 71}, {75, 71}, {14, 207}, {239, 238},
                                       {0, 0},   {249, 249}, {250, -1}, {-1, -1}, {1000, -1}};
  for (const auto& [form, templ] : cases) EXPECT_EQ(FormTemplateNumber(form), templ) << form;
}

}  // namespace
}  // namespace orven
