#include "model/dopz/avto_dor.h"

#include <array>
#include <initializer_list>
#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"

namespace orven {

namespace {

using TRows = std::vector<TAvtoDorRow>;

// Rows of LowPr with K1D, K2D, NormaAdmin, NormaPrib and one ScP for all.
struct TShortRow {
  double LowPr, K1D, K2D, NormaAdmin, NormaPrib;
};
TRows Rows(double scp, std::initializer_list<TShortRow> rows) {
  TRows r;
  for (const TShortRow& s : rows) r.push_back({s.LowPr, s.K1D, s.K2D, scp, s.NormaAdmin, s.NormaPrib});
  return r;
}

// The first six rows of kinds 0 and 1; of kinds 2 and 3 with K2D 2.9 and
// the administrative norm 1.79.
constexpr std::array<TShortRow, 6> kLowRows{{{17.5, 0.377, 1.4, 1.08, 4.0},
                                             {22.5, 0.377, 1.4, 1.08, 3.72},
                                             {27.5, 0.377, 1.4, 1.08, 3.07},
                                             {35, 0.377, 1.4, 1.08, 2.63},
                                             {45, 0.377, 1.4, 1.08, 2.09},
                                             {62.5, 0.377, 1.4, 1.08, 1.72}}};

TRows WithLowRows(double scp, bool heavy, std::initializer_list<TShortRow> rest) {
  TRows r;
  for (TShortRow s : kLowRows) {
    if (heavy) {
      s.K2D = 2.9;
      s.NormaAdmin = 1.79;
    }
    r.push_back({s.LowPr, s.K1D, s.K2D, scp, s.NormaAdmin, s.NormaPrib});
  }
  for (const TShortRow& s : rest) r.push_back({s.LowPr, s.K1D, s.K2D, scp, s.NormaAdmin, s.NormaPrib});
  return r;
}

TRows KindRows(std::int32_t kind) {
  switch (kind) {
    case 0:
      return WithLowRows(0.38918, false,
                         {{87.5, 0.251, 0.933, 0.79, 1.3},
                          {125, 0.189, 0.7, 0.63, 1.05},
                          {175, 0.126, 0.467, 0.44, 0.75},
                          {225, 0.094, 0.35, 0.34, 0.6},
                          {275, 0.075, 0.28, 0.27, 0.51},
                          {325, 0.063, 0.233, 0.23, 0.44},
                          {363, 0.054, 0.2, 0.19, 0.4}});
    case 1:
      return WithLowRows(0.39957, false,
                         {{87.5, 0.251, 0.933, 0.79, 1.3},
                          {125, 0.165, 0.9, 0.78, 1.11},
                          {175, 0.126, 0.733, 0.71, 0.81},
                          {225, 0.106, 0.6, 0.6, 0.66},
                          {275, 0.096, 0.56, 0.55, 0.57},
                          {325, 0.095, 0.634, 0.68, 0.53},
                          {363, 0.094, 0.63, 0.66, 0.49}});
    case 2:
    case 4:
      return WithLowRows(0.38985, true,
                         {{87.5, 0.251, 2.76, 1.65, 1.3},
                          {125, 0.189, 2.07, 1.54, 1.05},
                          {175, 0.126, 1.38, 1.08, 0.75},
                          {225, 0.094, 1.04, 0.83, 0.6},
                          {275, 0.075, 0.83, 0.66, 0.51},
                          {325, 0.063, 0.69, 0.56, 0.44},
                          {365, 0.054, 0.59, 0.47, 0.4}});
    case 3:
    case 5:
      return WithLowRows(0.40024, true,
                         {{87.5, 0.251, 2.76, 1.31, 1.3},
                          {125, 0.165, 2.66, 1.29, 1.11},
                          {175, 0.126, 2.17, 1.18, 0.81},
                          {225, 0.106, 1.88, 1.13, 0.66},
                          {275, 0.096, 1.86, 1.13, 0.57},
                          {325, 0.095, 1.78, 1.09, 0.53},
                          {kind == 5 ? 10000.0 : 1000.0, 0.094, 1.66, 0.91, 0.49}});
    case 6:
      return Rows(0.38985, {{100000, 0.377, 2.9, 1.79, 4.0}});
    case 7:
      return Rows(0.40024, {{17.5, 0.377, 2.9, 1.79, 7.76},
                            {22.5, 0.377, 2.9, 1.79, 7.22},
                            {27.5, 0.377, 2.9, 1.79, 5.96},
                            {35, 0.377, 2.9, 1.79, 5.1},
                            {45, 0.377, 2.9, 1.79, 4.5},
                            {10000, 0.377, 2.9, 1.79, 4.0}});
    case 9:
      return Rows(0.22, {{100000, 0.132, 8.9, 4.92, 16.1}});
    case 10:
      return Rows(0.22, {{100000, 0.377, 8.9, 4.92, 16.1}});
    default:  // 8 and every kind outside the tables
      return Rows(0.22, {{100000, 0.132, 8.9, 1.79, 4.0}});
  }
}

}  // namespace

void TAvtoDor::SetKind(std::int32_t kind) {
  VidVbn = kind;
  Rows = KindRows(kind);
}

const TAvtoDorRow* TAvtoDor::FindRow(double ratio) const {
  if (Rows.empty()) return nullptr;
  for (const TAvtoDorRow& r : Rows)
    if (r.LowPr >= ratio) return &r;
  return &Rows.back();
}

void TAvtoDor::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int32_t>(static_cast<std::int32_t>(Rows.size()));
  for (const TAvtoDorRow& r : Rows)
    for (double v : {r.LowPr, r.K1D, r.K2D, r.ScP, r.NormaAdmin, r.NormaPrib}) p.WriteValue<double>(v);
  WriteTaggedBlock(p, stream, 1);
  p.WriteValue<std::int32_t>(VidVbn);
  WriteTaggedBlock(p, stream, 2);
  WriteTaggedEndMark(stream);
}

void TAvtoDor::LoadFromStream(TStream& stream) {
  Reset();
  try {
    TMemoryStream b;
    for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
      if (tag == 1) {
        const auto count = b.ReadValue<std::int32_t>();
        if (count < 0 || count > kMaxRows || b.Remaining() < static_cast<std::int64_t>(count) * 6 * 8)
          throw EReadError();
        Rows.assign(static_cast<std::size_t>(count), {});
        for (TAvtoDorRow& r : Rows)
          for (double* v : {&r.LowPr, &r.K1D, &r.K2D, &r.ScP, &r.NormaAdmin, &r.NormaPrib})
            *v = b.ReadValue<double>();
      } else if (tag == 2) {
        VidVbn = b.ReadValue<std::int32_t>();
      }
    }
  } catch (...) {
    Reset();
    throw;
  }
}

void TAvtoDor::LoadFromRun(const TOpaqueRun& run) {
  Reset();
  if (run.Empty()) return;
  TMemoryStream s;
  s.WriteBuffer(run.Bytes().data(), run.Bytes().size());
  s.SetPosition(0);
  LoadFromStream(s);
}

TOpaqueRun TAvtoDor::ToRun() const {
  TMemoryStream s;
  SaveToStream(s);
  return TOpaqueRun(
      std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size())));
}

void TAvtoDor::ReadXml(const pugi::xml_node& node) {
  Reset();
  const pugi::xml_node avto = node.child("AVTO");
  if (!avto) return;
  SetKind(avto.attribute("VidVbn").as_int(0));
  for (const pugi::xml_node& row : avto.children()) {
    const int num = row.attribute("NUM").as_int(-1);
    if (num < 0 || static_cast<std::size_t>(num) >= Rows.size()) continue;
    TAvtoDorRow& r = Rows[static_cast<std::size_t>(num)];
    r = {row.attribute("LowPr").as_double(0),      row.attribute("K1D").as_double(0),
         row.attribute("K2D").as_double(0),        row.attribute("ScP").as_double(0),
         row.attribute("NormaAdmin").as_double(0), row.attribute("NormaPrib").as_double(0)};
  }
}

}  // namespace orven
