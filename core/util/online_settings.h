#pragma once
// The settings texts of the online services and of the document exchange:
// filled once from the settings file by the main window at start and read
// by the windows of those services. Their meaning belongs to those windows.

#include <string>

namespace orven {

class TIniFile;

struct TOnlineSettings {
  // Section "SAP": the customer's plant, warehouse and booking services.
  std::string SapUrl1;                 // URL1
  std::string SapUrl2;                 // URL2
  std::string SapUrl3;                 // URL3
  std::string SapUrlU;                 // URLU
  std::string SapUrlB;                 // URLB
  std::string SapUrlZ;                 // URLZ
  std::string SapUrlS;                 // URLS
  std::string SapUrlGetBooked;         // URLgetBooked
  std::string SapUrlConfirmBooked;     // URLConfirmBooked
  std::string SapUrlProjectTeam;       // URLProjectTeam
  std::string SapUsedProxy = "FALSE";  // UsedProxy

  // Section "MASTER": the outside document system.
  std::string MasterJsonLogin;                // JsonLogin
  std::string MasterActStockByContract;       // ACTSTOCKBYCONTRACT
  std::string MasterActStockByReg;            // ACTSTOCKBYREG
  std::string MasterSetActDataWithSalary;     // SETACTDATAWITHSALARY
  std::string MasterSetActDataWithoutSalary;  // SETACTDATAWITHOUTSALARY
  std::string MasterUploadFile;               // UPLOADFILE
  std::string MasterActStatus;                // ACTSTATUS
  std::string MasterGetOskData;               // GETOSKDATA

  // Section "SEND_DOC": the cloud-document service.
  std::string DocUrl;                 // DOC_URL; a built-in address when the key is missing
  std::string DocUsedProxy = "TRUE";  // UsedProxy
  std::string DocTimeOut = "120";     // TIME_OUT, seconds

  // "TRUE" after upper-casing.
  bool SapProxyOn() const;
  bool DocProxyOn() const;
};

// The built-in base address of the cloud-document service.
std::string DefaultDocServiceUrl();

// Reads the three sections; a missing key keeps the default above.
TOnlineSettings LoadOnlineSettings(const TIniFile& ini);

}  // namespace orven
