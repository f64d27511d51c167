#include "model/dopz/projects_vart_param.h"

#include <pugixml.hpp>
#include <string_view>

#include "core/stream/tagged.h"
#include "model/dopz/run_records.h"

namespace orven {

void _TProjectsVartParam::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  for (std::int32_t v : {TableNum, MethodVariant, CategorySMR}) p.WriteValue<std::int32_t>(v);
  for (double v : {VsegoSMR, VsegoOb, VsegoBud, UsrPok, UsrVal, AbsValue, Koeff1}) p.WriteValue<double>(v);
  p.WriteValue<std::int32_t>(EdIzmIndex);
  p.WriteValue<std::int32_t>(TableIndex);
  WriteTaggedBlock(p, stream, 1);
  p.WriteValue<double>(Koeff1);
  p.WriteValue<double>(Koeff2);
  WriteTaggedBlock(p, stream, 2);
  p.WriteValue<double>(Koeff3);
  WriteTaggedBlock(p, stream, 3);
  p.WriteValue<std::int32_t>(FinclOB ? 1 : 0);
  WriteTaggedBlock(p, stream, 4);
  for (double v : {ZVD, ZUP, PZP, VVIDR, itemPB, itempu, itemib, itemiu}) p.WriteValue<double>(v);
  p.WriteValue<std::int32_t>(raschet);
  p.WriteValue<double>(yavno);
  WriteTaggedBlock(p, stream, 5);
  WriteTaggedEndMark(stream);
}

void _TProjectsVartParam::LoadFromStream(TStream& stream) {
  Reset();
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    switch (tag) {
      case 1:
        for (std::int32_t* v : {&TableNum, &MethodVariant, &CategorySMR}) *v = b.ReadValue<std::int32_t>();
        for (double* v : {&VsegoSMR, &VsegoOb, &VsegoBud, &UsrPok, &UsrVal, &AbsValue})
          *v = b.ReadValue<double>();
        b.ReadValue<double>();  // Koeff1 is block 2's
        EdIzmIndex = b.ReadValue<std::int32_t>();
        TableIndex = b.ReadValue<std::int32_t>();
        FinclOB = TableNum == 1;
        break;
      case 2:
        Koeff1 = b.ReadValue<double>();
        Koeff2 = b.ReadValue<double>();
        break;
      case 3:
        Koeff3 = b.ReadValue<double>();
        break;
      case 4:
        FinclOB = b.ReadValue<std::int32_t>() == 1;
        break;
      case 5:
        for (double* v : {&ZVD, &ZUP, &PZP, &VVIDR, &itemPB, &itempu, &itemib, &itemiu})
          *v = b.ReadValue<double>();
        raschet = b.ReadValue<std::int32_t>();
        yavno = b.ReadValue<double>();
        break;
      default:
        break;
    }
  }
}

namespace {

struct TIntField {
  const char* Name;
  std::int32_t _TProjectsVartParam::*Field;
};
struct TFloatField {
  const char* Name;
  double _TProjectsVartParam::*Field;
};
constexpr TIntField kIntFields[] = {{"TableNum", &_TProjectsVartParam::TableNum},
                                    {"MethodVariant", &_TProjectsVartParam::MethodVariant},
                                    {"CategorySMR", &_TProjectsVartParam::CategorySMR},
                                    {"EdIzmIndex", &_TProjectsVartParam::EdIzmIndex},
                                    {"TableIndex", &_TProjectsVartParam::TableIndex}};
constexpr TFloatField kFloatFields[] = {
    {"VsegoSMR", &_TProjectsVartParam::VsegoSMR}, {"VsegoBud", &_TProjectsVartParam::VsegoBud},
    {"VsegoOb", &_TProjectsVartParam::VsegoOb},   {"UsrPok", &_TProjectsVartParam::UsrPok},
    {"UsrVal", &_TProjectsVartParam::UsrVal},     {"AbsValue", &_TProjectsVartParam::AbsValue},
    {"Koeff1", &_TProjectsVartParam::Koeff1},     {"Koeff2", &_TProjectsVartParam::Koeff2},
    {"Koeff3", &_TProjectsVartParam::Koeff3}};
constexpr TFloatField kIncreaseFields[] = {
    {"ZVD", &_TProjectsVartParam::ZVD},       {"ZUP", &_TProjectsVartParam::ZUP},
    {"PZP", &_TProjectsVartParam::PZP},       {"VVIDR", &_TProjectsVartParam::VVIDR},
    {"itemPB", &_TProjectsVartParam::itemPB}, {"itempu", &_TProjectsVartParam::itempu},
    {"itemib", &_TProjectsVartParam::itemib}, {"itemiu", &_TProjectsVartParam::itemiu}};

}  // namespace

void _TProjectsVartParam::WriteXml(pugi::xml_node& parent) const {
  pugi::xml_node n = parent.append_child("ProjV");
  for (const TIntField& f : kIntFields) n.append_attribute(f.Name).set_value(this->*f.Field);
  for (const TFloatField& f : kFloatFields) n.append_attribute(f.Name).set_value(this->*f.Field);
  n.append_attribute("FinclOB").set_value(FinclOB ? "1" : "0");
  for (const TFloatField& f : kIncreaseFields) n.append_attribute(f.Name).set_value(this->*f.Field);
  n.append_attribute("raschet").set_value(raschet);
  n.append_attribute("yavno").set_value(yavno);
}

void _TProjectsVartParam::ReadXml(const pugi::xml_node& parent) {
  const pugi::xml_node n = parent.child("ProjV");
  if (!n) return;
  Reset();
  for (const TIntField& f : kIntFields) this->*f.Field = n.attribute(f.Name).as_int(0);
  for (const TFloatField& f : kFloatFields) this->*f.Field = n.attribute(f.Name).as_double(0);
  for (const TFloatField& f : kIncreaseFields) this->*f.Field = n.attribute(f.Name).as_double(0);
  raschet = n.attribute("raschet").as_int(0);
  yavno = n.attribute("yavno").as_double(0);
  FinclOB = TableNum == 1;
  if (const pugi::xml_attribute a = n.attribute("FinclOB")) FinclOB = std::string_view(a.value()) == "1";
}

std::optional<_TProjectsVartParam> ReadProjectsVartParam(const std::optional<TOpaqueRun>& run) {
  if (!run.has_value()) return std::nullopt;
  return RecordOfRun<_TProjectsVartParam>(*run);
}

TOpaqueRun ProjectsVartParamRun(const _TProjectsVartParam& params) { return RunOfRecord(params); }

}  // namespace orven
