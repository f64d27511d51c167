#include "core/util/online_settings.h"

#include "core/ids/scramble.h"
#include "core/ids/scrambled_texts.h"
#include "core/util/ini_file.h"
#include "platform/text/cp1251.h"

namespace orven {

std::string DefaultDocServiceUrl() { return Cp1251ToUtf8(UnscrambleXor(ScrambledDocServiceUrl())); }

bool TOnlineSettings::SapProxyOn() const { return AnsiUpperCase(SapUsedProxy) == "TRUE"; }

bool TOnlineSettings::DocProxyOn() const { return AnsiUpperCase(DocUsedProxy) == "TRUE"; }

TOnlineSettings LoadOnlineSettings(const TIniFile& ini) {
  TOnlineSettings s;
  const auto sap = [&](const char* key, std::string& field) { field = ini.ReadString("SAP", key, field); };
  sap("URL1", s.SapUrl1);
  sap("URL2", s.SapUrl2);
  sap("URL3", s.SapUrl3);
  sap("URLU", s.SapUrlU);
  sap("URLB", s.SapUrlB);
  sap("URLZ", s.SapUrlZ);
  sap("URLS", s.SapUrlS);
  sap("URLgetBooked", s.SapUrlGetBooked);
  sap("URLConfirmBooked", s.SapUrlConfirmBooked);
  sap("URLProjectTeam", s.SapUrlProjectTeam);
  sap("UsedProxy", s.SapUsedProxy);
  const auto master = [&](const char* key, std::string& field) {
    field = ini.ReadString("MASTER", key, field);
  };
  master("JsonLogin", s.MasterJsonLogin);
  master("ACTSTOCKBYCONTRACT", s.MasterActStockByContract);
  master("ACTSTOCKBYREG", s.MasterActStockByReg);
  master("SETACTDATAWITHSALARY", s.MasterSetActDataWithSalary);
  master("SETACTDATAWITHOUTSALARY", s.MasterSetActDataWithoutSalary);
  master("UPLOADFILE", s.MasterUploadFile);
  master("ACTSTATUS", s.MasterActStatus);
  master("GETOSKDATA", s.MasterGetOskData);
  s.DocUrl = ini.ReadString("SEND_DOC", "DOC_URL", DefaultDocServiceUrl());
  s.DocUsedProxy = ini.ReadString("SEND_DOC", "UsedProxy", s.DocUsedProxy);
  s.DocTimeOut = ini.ReadString("SEND_DOC", "TIME_OUT", s.DocTimeOut);
  return s;
}

}  // namespace orven
