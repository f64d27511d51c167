#include "users/reference_database.h"

#include <system_error>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/file/atomic_file.h"

namespace orven {

namespace fs = std::filesystem;

void CreateReferenceSchema(FbTransaction& tr) {
  tr.ExecuteImmediate(
      "CREATE TABLE COMPANY (ID VARCHAR(38) NOT NULL PRIMARY KEY, NAME VARCHAR(254), NAMEU VARCHAR(254))");
  tr.ExecuteImmediate("CREATE TABLE STATUS_B (ID INTEGER NOT NULL PRIMARY KEY, SUMMABLE INTEGER)");
  // The contractors' own norms that one customer's forms print below an estimate.
  tr.ExecuteImmediate(
      "CREATE TABLE WORKSHOP (ID VARCHAR(38) NOT NULL PRIMARY KEY, COMPANY VARCHAR(38) NOT NULL, PERIOD DATE "
      "NOT NULL, HUMANHOUR DOUBLE PRECISION, DOPZP DOUBLE PRECISION, ZVV DOUBLE PRECISION, TRANSPORT DOUBLE "
      "PRECISION, REC_AMOUNTS DOUBLE PRECISION, SOCIAL DOUBLE PRECISION, PRIM VARCHAR(254))");
}

TRegisteredBase EnsureDemoReferenceDatabase(const fs::path& folder,
                                            const std::function<FbConnectParams(const fs::path&)>& connect) {
  const fs::path file = folder / "DEMO-REFERENCE.GDB";
  TRegisteredBase reg;
  reg.code = std::string(kDemoReferenceCode);
  reg.name = "ДЕМО: довідник організацій (вигаданий)";
  reg.file_name = file.string();
  reg.dmn_type = kDmnReference;
  reg.kind = kKindReference;
  std::error_code ec;
  if (fs::exists(file, ec)) return reg;
  fs::create_directories(folder, ec);
  const fs::path temp(file.string() + ".new");
  fs::remove(temp, ec);
  FbDatabase db = FbDatabase::Create(connect(temp));
  FillOrDrop(db, [&](FbDatabase&) {
    {
      FbTransaction tr(db);
      CreateReferenceSchema(tr);
      tr.Commit();
    }
    FbTransaction tr(db);
    tr.ExecuteImmediate(
        "INSERT INTO COMPANY (ID, NAME, NAMEU) VALUES ('D3E0A1B2-0000-4000-8000-000000000001', "
        "'ДЕМО: вымышленная строительная компания', 'ДЕМО: вигадана будівельна компанія')");
    FbStatement status(tr, "INSERT INTO STATUS_B (ID, SUMMABLE) VALUES (:ID, 1)");
    for (const int id : {102, 105, 107}) {
      status.Param("ID").SetInt32(id);
      status.Execute();
    }
    tr.Commit();
    db.Detach();
  });
  RenameIntoPlace(temp, file);
  return reg;
}

}  // namespace orven
