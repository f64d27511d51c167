// The DOCUM element: the exchange tree read and written, the export's
// project element written.

#include "model/document/document_xml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/text/text_util.h"
#include "model/document/global_variables.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/document/sign_person.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

// Option elements are looked up below OPT no deeper than this: the form
// nests them two or three levels, and a deeper text is no document of ours.
constexpr int kMaxOptionDepth = 16;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

pugi::xml_node DirectChild(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && SameName(c.name(), name)) return c;
  return {};
}

// Depth first: each child is compared before the search descends into it.
pugi::xml_node FindBelow(const pugi::xml_node& node, std::string_view name, int depth = 0) {
  if (depth > kMaxOptionDepth) return {};
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (SameName(c.name(), name)) return c;
    if (pugi::xml_node hit = FindBelow(c, name, depth + 1)) return hit;
  }
  return {};
}

std::int32_t IntText(std::string_view text) {
  const std::string t = TrimText(text);
  if (t.empty()) return 0;
  std::int64_t value = 0;
  std::size_t i = 0;
  const bool negative = t[0] == '-';
  if (t[0] == '-' || t[0] == '+') i = 1;
  if (i == t.size()) return 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    value = value * 10 + (t[i] - '0');
    if (value > 0x7FFFFFFFLL + 1) return 0;
  }
  value = negative ? -value : value;
  if (value > 0x7FFFFFFF || value < -0x7FFFFFFFLL - 1) return 0;
  return static_cast<std::int32_t>(value);
}

double FloatText(std::string_view text) {
  const std::string t = TrimText(text);
  if (t.empty()) return 0;
  // A text that is no number throws, as the form's number reader does.
  const double v = TextToFloat(t);
  return std::isfinite(v) ? v : 0;
}

std::string Attr(const pugi::xml_node& node, const char* name) { return node.attribute(name).value(); }
std::int32_t IntAttr(const pugi::xml_node& node, const char* name) { return IntText(Attr(node, name)); }
double FloatAttr(const pugi::xml_node& node, const char* name) { return FloatText(Attr(node, name)); }

std::string OptText(const pugi::xml_node& opt, const char* key) { return Attr(FindBelow(opt, key), "VAL"); }
std::int32_t OptInt(const pugi::xml_node& opt, const char* key) { return IntText(OptText(opt, key)); }
double OptFloat(const pugi::xml_node& opt, const char* key) { return FloatText(OptText(opt, key)); }

// ---- writing helpers --------------------------------------------------------------

void SetText(pugi::xml_node node, const char* name, std::string_view text) { XmlSetText(node, name, text); }
void SetInt(pugi::xml_node node, const char* name, std::int64_t value) { XmlSetInt(node, name, value); }
void SetFloat(pugi::xml_node node, const char* name, double value) { XmlSetFloat(node, name, value); }
constexpr std::string_view kProfitItemCode = "ПРИБ";

// The profit item's variant texts "1" to "11", compared exactly.
bool IsNumberedProfitVariant(std::string_view variant) {
  for (int n = 1; n <= 11; ++n)
    if (variant == std::to_string(n)) return true;
  return false;
}

void ValText(pugi::xml_node parent, const char* key, std::string_view text) {
  SetText(parent.append_child(key), "VAL", text);
}
void ValInt(pugi::xml_node parent, const char* key, std::int64_t value) {
  SetInt(parent.append_child(key), "VAL", value);
}
void ValFloat(pugi::xml_node parent, const char* key, double value) {
  SetFloat(parent.append_child(key), "VAL", value);
}

// ---- reading ------------------------------------------------------------------------

[[noreturn]] void Damaged(const TKvDocument& doc, const std::string& why) {
  throw EInvalid(T("Повреждены данные документа") + " \"" + doc.Name + "\": " + why);
}

void ReadInputs(TOptions& o, const pugi::xml_node& opt) {
  if (pugi::xml_node input = FindBelow(opt, "InputP")) {
    for (pugi::xml_node c = input.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const std::int32_t i = IntAttr(c, "NUI");
      const std::int32_t j = IntAttr(c, "NUJ");
      if (i < 0 || i >= kCostLineCount || j < 0 || j > 11) continue;
      o.InputP[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = FloatAttr(c, "VAL");
    }
  }
  if (pugi::xml_node input = FindBelow(opt, "InputK")) {
    for (pugi::xml_node c = input.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const std::int32_t i = IntAttr(c, "NUI");
      if (i < 0 || i >= kCostLineCount) continue;
      o.InputK[static_cast<std::size_t>(i)] = {FloatAttr(c, "VAL"), Attr(c, "VVF")};
    }
  }
}

void TakeActNumber(TDocumentXmlReadState& state, const std::string& text, bool trim) {
  if (!state.actNumber.empty() || IsEmptyOrSpaces(text)) return;
  state.actNumber = trim ? TrimText(text) : text;
}

// The signers of "Signs" into the options' stored block; a document
// without the element keeps its block as it is.
void ReadSigners(TOptions& o, const pugi::xml_node& opt) {
  if (!FindBelow(opt, "Signs")) return;
  TSignPerson signers;
  if (o.Signers.Present) {
    TMemoryStream kept(o.Signers.Payload);
    signers.LoadFromStream(kept);
  }
  signers.LoadFromXml(opt);
  TMemoryStream m;
  signers.SaveToStream(m);
  o.Signers = {.Present = true, .Payload = m.ToString()};
}

void ReadOptions(TKvDocument& doc, TOptions& o, const pugi::xml_node& opt,
                 const TDocumentXmlReadParams& params, TDocumentXmlReadState& state, bool projectDocument) {
  o.Priznak = OptInt(opt, "Priznak");
  o.IspolCode = OptInt(opt, "IspolCode");
  o.FCalculateDoc = OptInt(opt, "FCalculateDoc");
  o.FStatus = OptInt(opt, "FStatus");
  o.Number = OptText(opt, "Number");
  o.ArhivNumber = OptText(opt, "ArhivNumber");
  o.IzmEdSize = OptText(opt, "IzmEdSize");
  o.IzmEdVol = OptFloat(opt, "IzmEdVol");
  TakeActNumber(state, OptText(opt, "ActNum"), true);
  o.Complecs = OptInt(opt, "Complecs");
  o.Step = OptInt(opt, "Step");
  o.TipSmetu = OptInt(opt, "TipSmetu");
  o.VarName = OptText(opt, "VarName");
  o.Obosnov = OptText(opt, "Obosnov");
  o.PriznakEkologii = OptInt(opt, "PriznakEkologii");
  o.Calculated = OptInt(opt, "Calculated") == 1;
  o.ObjectName = OptText(opt, "ObjectName");
  o.Act2Name = OptText(opt, "Act2Name");
  TakeActNumber(state, o.Act2Name, false);
  ReadSigners(o, opt);
  ReadInputs(o, opt);
  if (pugi::xml_node attributes = FindBelow(opt, "FShowAttrib")) o.ShowAttrib.ReadXml(attributes);

  doc.Coefficients.LoadFromXml(opt, params.keepPercents, params.newerReading ? 1 : 0);
  if (projectDocument) {
    THProperties& k = doc.Coefficients;
    k.Item(24).Value = params.transpOb;
    k.Item(27).Value = params.zagotOb;
    k.Item(20).Value = 1.0;
    for (int n : {21, 22, 23, 25, 26}) k.Item(n).Value = 0;
    for (int n = 0; n < kKoeffCount; ++n) {
      if (!std::as_const(k).Item(n).Changed) k.Item(n).Changed = true;
    }
    if (std::fabs(k.Koef(36)) > 0.0001) {
      TProjectOptions& po = *doc.ProjectOptions();
      po.OverheadMethod = 3;
      po.OverheadWorkKind = static_cast<std::int32_t>(std::lround(k.Koef(36)));
    }
  }
  o.TempBuildingsTable.LoadFromXml(opt, "ivrem");
  o.WinterTable.LoadFromXml(opt, "izima");
  o.SummerTable.LoadFromXml(opt, "ileto");
  o.RiskTable.LoadFromXml(opt, "irisk");
  o.PreviousPeriod.LoadFromXml(opt);
  if (projectDocument) {
    TProjectOptions& po = *doc.ProjectOptions();
    po.checkPred = o.PreviousPeriod.IsExplicit();
    po.UserPeriodPred = o.PreviousPeriod.UserPeriod;
  }
}

void Load(TKvDocument& doc, const pugi::xml_node& docum, const TDocumentXmlReadParams& params,
          TDocumentXmlReadState& state, const THProperties* parentCoefficients, int depth) {
  if (depth > kMaxDocumentDepth) Damaged(doc, "DCMS > " + std::to_string(kMaxDocumentDepth));
  if (++state.documents > kMaxDocumentsInStream)
    Damaged(doc, "DOCUM > " + std::to_string(kMaxDocumentsInStream));
  const bool projectDocument = doc.ProjectOptions() != nullptr;
  if (projectDocument) state.actNumber.clear();

  doc.Name = Attr(docum, "NDOC");
  const std::int32_t kind = IntAttr(docum, "TIP");
  if (kind < 0 || kind > kDocEquipmentEstimate) Damaged(doc, "TIP " + std::to_string(kind));
  doc.Kind = static_cast<std::uint8_t>(kind);
  doc.SetNumber(Attr(docum, "NUMBER"));
  doc.SetId(Attr(docum, "UID"));
  {
    TDocumentChangeScope scope(doc);
    TOptions& o = doc.OptionsIn(scope);
    o.GLAVA = IntAttr(docum, "GLAVA");
    o.UIDSRC = Attr(docum, "UIDSRC");
    if (pugi::xml_node opt = DirectChild(docum, "OPT"))
      ReadOptions(doc, o, opt, params, state, projectDocument);
  }
  if (parentCoefficients != nullptr) doc.Coefficients.AssignFrom(*parentCoefficients, false);

  if (pugi::xml_node collect = DirectChild(docum, "Collect")) {
    doc.Collection = std::make_unique<TCollectionRasc>();
    TCollectionRasc& c = *doc.Collection;
    c.State = 2;
    c.InheritCoefficients(&doc);
    c.LoadFromXml(collect, params.parameters, params.newerReading ? 1 : 0, &doc.Coefficients,
                  doc.Options().TipSmetu, params.keepPercents);
    std::int32_t counter = doc.UniqueCounter;
    c.AssignNumbers(counter);
    doc.UniqueCounter = counter;
    doc.RawList.Clear();
    doc.MarkChanged(false);
  }

  if (pugi::xml_node children = DirectChild(docum, "DCMS")) {
    for (pugi::xml_node c = children.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      auto child = std::make_unique<TKvDocument>();
      TKvDocument& node = *child;
      // Attached first, so that the child reads under its parent and a
      // failure leaves it in the tree as far as it was read.
      doc.AddChild(std::move(child));
      Load(node, c, params, state, &doc.Coefficients, depth + 1);
    }
  }
}

// ---- the exchange tree written -------------------------------------------------------

// "Signs": one "Item" per slot with its place (NUM from 0), the position
// and the full name (written for both languages, read Ukrainian first).
// Nothing for options without a signer block.
void WriteSigners(const TOptions& o, pugi::xml_node opt) {
  if (!o.Signers.Present) return;
  TSignPerson signers;
  TMemoryStream kept(o.Signers.Payload);
  signers.LoadFromStream(kept);
  pugi::xml_node signs = opt.append_child("Signs");
  for (int i = 0; i < signers.Count(); ++i) {
    const TSignItem& item = *signers.GetItem(i);
    pugi::xml_node e = signs.append_child("Item");
    SetInt(e, "NUM", i);
    SetText(e, "DolzhUA", item.Position);
    SetText(e, "DolzhRU", item.Position);
    SetText(e, "FIOUA", item.FullName);
    SetText(e, "FIORU", item.FullName);
  }
}

// The option tables OPT and POPT share, in this order: the display
// attributes (left out when they write nothing), the coefficient set and the
// four individual tables in full, the previous-period totals.
void WriteOptionTables(const TKvDocument& doc, const TItogoUserInputPred& previous, pugi::xml_node node) {
  const TOptions& o = doc.Options();
  pugi::xml_node attributes = node.append_child("FShowAttrib");
  o.ShowAttrib.WriteXml(attributes);
  if (!attributes.first_child()) node.remove_child(attributes);
  doc.Coefficients.SaveToXml(node, true, 0);
  o.TempBuildingsTable.SaveToXml(node, "ivrem", true);
  o.WinterTable.SaveToXml(node, "izima", true);
  o.SummerTable.SaveToXml(node, "ileto", true);
  o.RiskTable.SaveToXml(node, "irisk", true);
  previous.SaveToXml(node);
}

void WriteOptions(const TKvDocument& doc, pugi::xml_node opt) {
  const TOptions& o = doc.Options();
  ValInt(opt, "Priznak", o.Priznak);
  ValInt(opt, "IspolCode", o.IspolCode);
  ValInt(opt, "FCalculateDoc", o.FCalculateDoc);
  ValInt(opt, "FStatus", o.FStatus);
  ValText(opt, "Number", o.Number);
  ValText(opt, "ArhivNumber", o.ArhivNumber);
  ValText(opt, "IzmEdSize", o.IzmEdSize);
  ValFloat(opt, "IzmEdVol", o.IzmEdVol);
  ValInt(opt, "Complecs", o.Complecs);
  ValInt(opt, "Step", o.Step);
  ValInt(opt, "TipSmetu", o.TipSmetu);
  ValText(opt, "VarName", o.VarName);
  ValText(opt, "Obosnov", o.Obosnov);
  ValInt(opt, "PriznakEkologii", o.PriznakEkologii);
  ValInt(opt, "Calculated", o.Calculated ? 1 : 0);
  ValText(opt, "ObjectName", o.ObjectName);
  ValText(opt, "Act2Name", o.Act2Name);
  WriteSigners(o, opt);
  pugi::xml_node inputP = opt.append_child("InputP");
  for (int i = 0; i < kCostLineCount; ++i) {
    for (int j = 0; j <= 11; ++j) {
      const double v = o.InputP[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      if (v == 0) continue;
      pugi::xml_node item = inputP.append_child("item");
      SetInt(item, "NUI", i);
      SetInt(item, "NUJ", j);
      SetFloat(item, "VAL", v);
    }
  }
  pugi::xml_node inputK = opt.append_child("InputK");
  for (int i = 0; i < kCostLineCount; ++i) {
    const _RecordKUserInput2& k = o.InputK[static_cast<std::size_t>(i)];
    pugi::xml_node item = inputK.append_child("item");
    SetInt(item, "NUI", i);
    SetFloat(item, "VAL", k.Value);
    SetText(item, "VVF", k.Text);
  }
  WriteOptionTables(doc, o.PreviousPeriod, opt);
}

pugi::xml_node WriteTree(const TKvDocument& doc, pugi::xml_node parent, const char* name, int depth) {
  pugi::xml_node docum = parent.append_child(name);
  SetText(docum, "NDOC", doc.Name);
  SetInt(docum, "TIP", doc.Kind);
  SetInt(docum, "GLAVA", doc.Options().GLAVA);
  SetText(docum, "NUMBER", doc.Options().Number);
  SetText(docum, "UID", doc.Id);
  SetText(docum, "UIDSRC", doc.Options().UIDSRC);
  SetText(docum, "FCLC", "1");
  WriteOptions(doc, docum.append_child("OPT"));
  // The rate items go with a loaded collection when the program gives
  // their writer.
  if (doc.Collection && SectionServices().RascenkaXmlWriter)
    doc.Collection->SaveToXml(docum.append_child("Collect"));
  if (doc.Count() > 0 && depth < kMaxDocumentDepth) {
    pugi::xml_node children = docum.append_child("DCMS");
    for (int i = 0; i < doc.Count(); ++i) WriteTree(*doc.GetChild(i), children, "DOCUM", depth + 1);
  }
  return docum;
}

// ---- the export's project element ----------------------------------------------------

void WriteRegion(pugi::xml_node popt, const char* key, const _TRegionType& region) {
  pugi::xml_node e = popt.append_child(key);
  const std::int32_t code = region.FRegion - 89900000;
  SetInt(e, "SCODE", 89900000LL - region.FRegion);
  if (code > 0) SetText(e, "SNAME", region.RegionName.view());
}

void WriteProjectOptions(const TKvDocument& root, const TProjectOptions& po, pugi::xml_node popt) {
  ValText(popt, "NameUtv", po.NameUtv);
  ValText(popt, "DocUtv", po.DocUtv);
  ValText(popt, "DateUtvS", po.DateUtvS);
  ValText(popt, "NameBuilding", po.NameBuilding);
  ValText(popt, "NumZakaz", po.NumZakaz);
  ValText(popt, "Customer", po.Customer);
  ValText(popt, "Podriadchik", po.Podriadchik);
  ValText(popt, "NaStroitelistvo", po.NaStroitelistvo);
  ValText(popt, "VGody", po.VGody);
  ValText(popt, "Contract", po.Contract);
  ValText(popt, "Genpodr", po.Genpodr);
  ValText(popt, "DKUD", po.DKUD);
  ValText(popt, "EDRPOU", po.EDRPOU);
  ValInt(popt, "TipDogovornoy", po.TipDogovornoy);
  if (po.IncOborud) ValInt(popt, "IncOborud", 1);
  ValInt(popt, "IncNaklad", 1);
  if (po.FShowIndividual) ValInt(popt, "FShowIndividual", 1);
  ValFloat(popt, "Distance", po.Distance);
  ValFloat(popt, "ZagotDef", po.ZagotDef);
  ValFloat(popt, "ZagotMetDef", po.ZagotMetDef);
  ValInt(popt, "RND", po.RND ? 2 : 0);
  // The profit item's zone switch (written only when off) and whether its
  // variant is one of the numbered variants; neither without the item.
  if (const TDopZatrat* profit = po.DopZatrat.FindByCode(kProfitItemCode)) {
    if (!profit->Params.SwitchB) ValInt(popt, "checkPribul", 1);
    ValInt(popt, "MethodRascheta", IsNumberedProfitVariant(profit->Params.Ident) ? 1 : 2);
  }
  ValFloat(popt, "KMtTransport", po.KMtTransport);
  ValInt(popt, "TipZatratSv", po.TipZatratSv);
  ValInt(popt, "TipSvodChN", po.TipSvodChN);
  ValFloat(popt, "DefMashinGora26", po.DefMashinGora26);
  ValFloat(popt, "DefMashinGora27", po.DefMashinGora27);
  ValText(popt, "Chego", po.Chego);
  ValFloat(popt, "FDefProcentFSS", po.FDefProcentFSS);
  ValFloat(popt, "FDefProcentFSS5", po.FDefProcentFSS5);
  ValInt(popt, "RounderDoc", po.RounderVartistVsego);
  ValInt(popt, "TipResVed", po.TipResVed);
  ValInt(popt, "RounderTransport", po.RounderTransport);
  ValFloat(popt, "PreviousZatrat", po.PreviousZatrat);
  ValFloat(popt, "PreviousTrud", po.PreviousTrud);
  ValFloat(popt, "PreviousZp", po.PreviousZp);
  ValFloat(popt, "K5dney", 1.0);
  ValFloat(popt, "KSocStrah", po.KSocStrah);
  ValFloat(popt, "PreviousZatratPom", po.PreviousZatratPom);
  ValInt(popt, "Calck", po.Calck);
  ValInt(popt, "RegimeNaklad", po.RegimeNaklad);
  if (po.FRaschetZimnih) ValText(popt, "FRaschetZimnih", "1");
  if (po.FRaschetLetnih) ValText(popt, "FRaschetLetnih", "1");
  if (po.checkPred) {
    ValText(popt, "checkPred", "1");
    ValText(popt, "UserPeriodPred", po.UserPeriodPred);
  }
  ValText(popt, "PricePoSostNa", po.PricePoSostNa);
  if (po.FRecalculateMashinaEnergy) ValInt(popt, "FRecalculateMashinaEnergy", 1);
  ValFloat(popt, "FKBenzinLitrToKG", po.FKBenzinLitrToKG);
  ValFloat(popt, "FKDiselLitrToKG", po.FKDiselLitrToKG);
  ValFloat(popt, "FDefProcentFSSGr", po.FDefProcentFSSGr);
  ValFloat(popt, "FDefProcentFSSB5", po.FDefProcentFSSB5);
  ValInt(popt, "HozSposobA", po.HozSposobA);
  ValInt(popt, "HozSposobP", po.HozSposobP);
  ValInt(popt, "RounderTrudEdinica", po.RounderTrudEdinica);
  if (po.IsOkruglVol) ValInt(popt, "IsOkruglVol", 1);
  ValInt(popt, "FMethodOborudInDog", 1);
  ValInt(popt, "RoundVolMt", po.RoundVolMt);
  ValInt(popt, "RoundVolOb", po.RoundVolOb);
  ValInt(popt, "RoundVolMash", po.RoundVolMash);
  ValInt(popt, "RoundUsrednenieMT", po.RoundUsrednenieMT);
  ValText(popt, "DataAndMesto", po.DataAndMesto);
  ValInt(popt, "RounderTrudVsegoR", po.RounderTrudVsegoR);
  ValInt(popt, "RounderVartistEdinica", po.RounderVartistEdinica);
  ValInt(popt, "RounderVartistVsego", po.RounderVartistVsego);
  ValInt(popt, "FRounderTrudVsegoDopZt", po.FRounderTrudVsegoDopZt);
  if (po.ObjectKind == 4) ValInt(popt, "FIsUran", 2);
  ValInt(popt, "RounderTrudVsegoA", po.RounderTrudVsegoA);
  ValFloat(popt, "DefaultRazriadPerevozki", 4.7);
  // The first sales region is the fifth calculation region, the second the
  // first one (the reader fills them the other way round).
  WriteRegion(popt, "CodesSale1", po.CalcRegions[4]);
  WriteRegion(popt, "CodesSale2", po.CalcRegions[0]);
  // FDopZ, Meteo and Karta are written by the additional-cost area, whose
  // records the options keep as stored runs here.
  if (po.OpenData) ValInt(popt, "OpenData", 1);

  const TOptions& o = root.Options();
  // The project's switch and period of the previous-period totals travel
  // with the document's totals.
  TItogoUserInputPred previous = o.PreviousPeriod;
  previous.SetExplicit(po.checkPred);
  previous.UserPeriod = po.UserPeriodPred;
  WriteOptionTables(root, previous, popt);
  if (!o.WorkSections.empty()) {
    pugi::xml_node list = popt.append_child("ListOfAdaR");
    for (const TItemAdaRazdel& s : o.WorkSections) {
      pugi::xml_node item = list.append_child("Item");
      SetText(item, "Name", s.Name);
      SetText(item, "Size", s.Size);
      SetInt(item, "Number", s.Number);
      SetText(item, "NameDudez", s.NameDudez);
    }
  }
  pugi::xml_node variables = popt.append_child("VarCollect");
  TGlobalVarCollect globals;
  LoadGlobalVariables(o, globals);
  globals.WriteXml(variables);
}

}  // namespace

void LoadDocumentXml(TKvDocument& doc, const pugi::xml_node& docum, const TDocumentXmlReadParams& params,
                     TDocumentXmlReadState& state, const THProperties* parentCoefficients) {
  Load(doc, docum, params, state, parentCoefficients, 0);
}

std::unique_ptr<TProject> ReadDocumentXmlText(std::string_view bytes, const TDocumentXmlReadParams& params,
                                              TDocumentXmlReadState* state) {
  if (bytes.size() > kMaxDocumentXmlBytes) throw EInvalid(T("Файл слишком велик"));
  pugi::xml_document xml;
  LoadXmlFromBytes(xml, bytes);
  const pugi::xml_node docum = xml.document_element();
  if (!SameName(docum.name(), "DOCUM"))
    throw EInvalid(T("Неверный формат XML") + ": " + std::string(docum.name()) + " ≠ DOCUM");
  auto project = std::make_unique<TProject>();
  TDocumentXmlReadState own;
  LoadDocumentXml(project->Root(), docum, params, state != nullptr ? *state : own);
  return project;
}

bool ReadProfitKeys(const pugi::xml_node& popt, TProjectOptions& po) {
  TDopZatrat* profit = po.DopZatrat.FindByCode(kProfitItemCode);
  if (profit == nullptr) return false;
  profit->Params.SwitchB = Attr(FindBelow(popt, "checkPribul"), "VAL") != "1";
  return IntText(Attr(FindBelow(popt, "MethodRascheta"), "VAL")) > 1;
}

void ReadSalesRegions(const pugi::xml_node& popt, TProjectOptions& po) {
  constexpr std::int64_t kOffset = 89900000;
  const auto read = [&](const char* key, _TRegionType& region) {
    const pugi::xml_node e = FindBelow(popt, key);
    const pugi::xml_attribute scode = e.attribute("SCODE");
    const std::int64_t code = scode ? IntText(scode.value()) : -7;
    region.Clear();
    if (code == kOffset) return;
    region.FRegion =
        static_cast<std::int32_t>(std::min<std::int64_t>(kOffset + (code < 0 ? -code : code), 0x7FFFFFFF));
    region.FIDBase = "899000";
    region.RegionName = TrimText(Attr(e, "SNAME"));
  };
  read("CodesSale1", po.CalcRegions[0]);
  read("CodesSale2", po.CalcRegions[1]);
  po.CalcRegions[2] = po.CalcRegions[0];
  po.CalcRegions[4] = po.CalcRegions[0];
  po.CalcRegions[3] = po.CalcRegions[1];
  po.CalcRegions[5] = po.CalcRegions[1];
}

pugi::xml_node WriteDocumentTreeXml(const TKvDocument& doc, pugi::xml_node parent) {
  return WriteTree(doc, parent, "DOCUM", 0);
}

std::string WriteDocumentTreeXmlText(const TKvDocument& doc) {
  pugi::xml_document xml;
  WriteDocumentTreeXml(doc, xml);
  return SaveXmlToBytes(xml, TXmlEncoding::kWindows1251);
}

pugi::xml_node SaveProjectXml(const TKvDocument& root, pugi::xml_node parent, int moneyDigits) {
  const TProjectOptions* po = root.ProjectOptions();
  if (po == nullptr) throw EInvalid(T("Повреждены данные документа") + ": POPT");
  pugi::xml_node docum = parent.append_child("DOCUM");
  SetText(docum, "NDOC", root.Name);
  SetInt(docum, "TIP", root.Kind);
  SetInt(docum, "GLAVA", root.Options().GLAVA);
  SetText(docum, "NUMBER", root.GetNumber());
  SetText(docum, "UID", root.Id);
  SetText(docum, "UIDSRC", root.Options().UIDSRC);
  SetText(docum, "FCLC", "1");
  WriteProjectOptions(root, *po, docum.append_child("POPT"));
  pugi::xml_node stoim = docum.append_child("STM").append_child("STOIM");
  SetText(stoim, "PKZ", root.Totals().GetSummaryText(TZatratNakop::kPartTotals, moneyDigits));
  return docum;
}

}  // namespace orven
