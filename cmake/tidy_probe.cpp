// Planted for the test of the boolean-rows check (cmake/check_tidy.cmake
// with PROBE): the two rows of booleans are its findings; rows of other
// types, types whose names end in "l" among them, and booleans apart are
// none.
#include <string>
#include <string_view>

struct TProbeFull {};
struct TProbeTool {};

void BoolRow(bool one, bool other) {}
void ConstBoolRow(const bool one, const bool other) {}
void IntRow(int one, int other) {}
void DoubleRow(double one, double other) {}
void TextRow(const std::string& one, const std::string& other) {}
void ViewRow(std::string_view one, std::string_view other) {}
void PointerRow(TProbeFull* one, TProbeFull* other) {}
void FullRow(TProbeFull one, TProbeFull other) {}
void ToolRow(TProbeTool one, TProbeTool other) {}
void BooleansApart(bool one, int middle, bool other) {}
