#pragma once
// Which report template prints a form: most forms have a template of their
// own number; the forms listed in the source share another form's template.

namespace orven {

// The template number of forms 0..249; -1 for any other number.
int FormTemplateNumber(int form);

}  // namespace orven
