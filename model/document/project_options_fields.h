#pragma once
// The stored form of the project options declared once: one table of fields
// (project_options_stream.cpp), each with its block tag, its stored type, the
// member it holds and its version rules (written only for older readers,
// written empty and still read from older runs, read only when the block is
// long enough), from which both SaveToStream and LoadFromStream are made.
// What is offered here lets a test walk the table.

#include <cstdint>
#include <string>
#include <vector>

namespace orven {

class TProjectOptions;

// Handed each plain field of the table with its block tag: a value the
// writer stores from the member and the reader stores back into it. Arrays
// come element by element; nested records, kept runs and the fields only
// written or only read are not handed out.
class TProjectOptionsFieldVisitor {
 public:
  virtual ~TProjectOptionsFieldVisitor() = default;
  virtual void Field(std::int16_t tag, std::int32_t& value) = 0;
  virtual void Field(std::int16_t tag, std::uint8_t& value) = 0;
  virtual void Field(std::int16_t tag, double& value) = 0;
  virtual void Field(std::int16_t tag, bool& value) = 0;
  virtual void Field(std::int16_t tag, std::string& value) = 0;
};

// Walks the plain fields of the options in stored order.
void VisitProjectOptionsFields(TProjectOptions& options, TProjectOptionsFieldVisitor& visitor);

// The block tags the table declares, in written order.
std::vector<std::int16_t> ProjectOptionsTags();

}  // namespace orven
