// A rate item's normative content copied from another, through the stream.

#include "model/rascenka/copy_calc_parts.h"

#include <utility>

#include "core/stream/stream.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/services/classifiers.h"

namespace orven {

void CopyCalcPartsFrom(TKvRascenka& item, const TKvRascenka& source, const TCopyCalcParts& how) {
  if (&item == &source) return;
  TMemoryStream m;
  source.SaveToStream(m);
  m.SetPosition(0);

  // What stays the item's own while its fields are read from the source.
  std::string id = std::move(item.FGUIDRASC);
  const std::int32_t unicode = item.FUnicode;
  const std::int32_t num = item.Num;
  const std::int32_t numFixed = item.NumFixed;
  std::string lineKey = std::move(item.LineKey);
  std::string varName = std::move(item.VarName);
  std::string comments = std::move(item.CommentsStored);
  const std::int32_t aux1 = item.AuxValue1;
  const std::int32_t aux2 = item.AuxValue2;
  std::string auxText1 = std::move(item.AuxText1);
  std::string auxText2 = std::move(item.AuxText2);
  THProperties coefficients = std::move(item.Coefficients);
  auto classifiers = std::move(item.Classifiers);
  auto classifiers2 = std::move(item.Classifiers2);
  TCollectionRasc* owner = item.Owner;
  std::unique_ptr<_TPoprCollect> corrections;
  std::string correctionText;
  if (how.keepCorrections) {
    corrections = std::move(item.Corrections);
    correctionText = std::move(item.PopravkaOB);
  }

  struct TPutBack {
    TKvRascenka& i;
    std::string& id;
    std::int32_t unicode, num, numFixed;
    std::string &lineKey, &varName, &comments;
    std::int32_t aux1, aux2;
    std::string &auxText1, &auxText2;
    THProperties& coefficients;
    decltype(classifiers)& c1;
    decltype(classifiers2)& c2;
    TCollectionRasc* owner;
    bool keepCorrections;
    std::unique_ptr<_TPoprCollect>& corrections;
    std::string& correctionText;
    // Also when the reading fails: the item must stay the same line.
    ~TPutBack() {
      i.FGUIDRASC = std::move(id);
      i.FUnicode = unicode;
      i.Num = num;
      i.NumFixed = numFixed;
      i.LineKey = std::move(lineKey);
      i.VarName = std::move(varName);
      i.CommentsStored = std::move(comments);
      i.AuxValue1 = aux1;
      i.AuxValue2 = aux2;
      i.AuxText1 = std::move(auxText1);
      i.AuxText2 = std::move(auxText2);
      i.Coefficients = std::move(coefficients);
      i.Classifiers = std::move(c1);
      i.Classifiers2 = std::move(c2);
      i.Owner = owner;
      if (keepCorrections) {
        i.Corrections = std::move(corrections);
        i.PopravkaOB = std::move(correctionText);
      }
      i.TechReport = _TKvTechReport();
    }
  } putBack{item,
            id,
            unicode,
            num,
            numFixed,
            lineKey,
            varName,
            comments,
            aux1,
            aux2,
            auxText1,
            auxText2,
            coefficients,
            classifiers,
            classifiers2,
            owner,
            how.keepCorrections,
            corrections,
            correctionText};
  item.LoadFromStream(m);
}

}  // namespace orven
