#pragma once
// Code forms of a rate item of an estimate: its base code, the code it
// shows, and the form the normative base knows a machine line by.

#include <string>
#include <string_view>

namespace orven {

class TKvRascenka;

// The code up to its first "#"; a priced text line (kind 6) and a line made
// without a norm (book type 31) keep the whole code; other codes take the
// form of the item's region.
std::string GetRascenkaBaseCode(const TKvRascenka& item);
// The code in the form of the item's region; unchanged for a priced text
// line, a line made without a norm and the region 999998.
std::string GetRascenkaDisplayCode(const TKvRascenka& item);
// A complex norm: two parts, or three and more with "-ДР"; never a code
// with "ВД" or with a "П" that does not open it.
bool IsComplexCode(std::string_view code);
// The item's code; a machine or energy line (kinds 2, 5) with a complex
// code is known to the base under "КБМ" instead of "СН" in machine form.
std::string GetRascenkaNormBaseCode(const TKvRascenka& item, bool machineForm);
// Some resource's code contains the text.
bool HasResourceCodeContaining(const TKvRascenka& item, std::string_view text);

}  // namespace orven
