#pragma once
// Rights letters of users on the calculations stored in the user-catalog
// base (table CALC_ACC: TYPE_CALC, ID_CALC, ID_USER, CRIGHTS), by the rules
// of the catalogs' letters (catalog_rights.h), and the look-ups by which a
// calculation window finds the id of a calculation it has just stored.
// Each calculation may have a row of its own whose user key is its id as
// decimal text. Outside the user-catalog base the rights operations do
// nothing and answer empty.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "normbase/rights/catalog_rights.h"

namespace orven {

class TdmNDI;

// The two kinds of stored calculations (TYPE_CALC).
enum class TCalcKind : std::int32_t {
  kEstimatedWage = 1,     // ESTSALARY
  kConstructionCost = 2,  // CONSTRCOSTS
};

// An administrator has every letter; another user the letters of his row;
// without any row of the calculation its creator (NAMEU, without regard to
// case) has every letter and everybody else "RW"; a user without a row of a
// calculation others have rows of has none. Database errors propagate.
std::string GetCalcRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id, std::string_view user_key,
                          const TRightsUser& current);
bool CalcHasNoRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id);
// Sets the letters of a user; giving P takes it from every other user (not
// from the calculation's own row). One transaction: all of it lands or none.
void SetCalcRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id, std::string_view user_key,
                   std::string_view rights);
void SetCalcOwnRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id, std::string_view rights);
// False when a delete failed; nothing is deleted then.
bool DeleteCalcRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id,
                      const std::vector<std::string>& user_keys);
void ClearCalcRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id, bool keep_own_row);

// The id of the stored calculation with exactly these values; -1 when none.
// Database errors propagate.
std::int32_t FindEstSalaryId(TdmNDI& base, std::string_view name, std::string_view user_name, double value,
                             double date);
std::int32_t FindConstrCostsId(TdmNDI& base, std::string_view name, std::string_view user_name, double av,
                               double k2, double k1, double date);

}  // namespace orven
