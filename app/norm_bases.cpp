#include "app/norm_bases.h"

#include <ostream>
#include <system_error>

#include "app/cli_services.h"
#include "app/cli_texts.h"
#include "core/errors.h"
#include "normbase/controller/base_contents.h"
#include "normbase/controller/db_controller.h"
#include "prices/transport/carriage_tariff_source.h"

namespace orven {
namespace fs = std::filesystem;

fs::path DemoBasesSource(const fs::path& program_data) {
  return program_data / "normbase" / "demo" / "demo_norms.json";
}

TDemoBasesResult PrepareDemoBases(const fs::path& data, const fs::path& program_data) {
  const fs::path root = data / "SERVER" / "DATA";
  TDemoBasesParams params;
  params.source = DemoBasesSource(program_data);
  params.norm_folder = root / "NORM";
  params.user_folder = root / "USER";
  for (const fs::path& folder : {params.norm_folder, params.user_folder}) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw EInvalid(CliText("Не удалось создать папку") + " " + folder.string() + ": " + ec.message());
  }
  params.connect = [](const fs::path& file) {
    FbConnectParams c;
    c.location = file.string();
    c.user = CommandLineConnectSettings().user_name;
    return c;
  };
  params.seed_region_base = [program_data](FbDatabase& db) { SeedDemoCarriageTariffs(db, program_data); };
  return EnsureDemoBases(params);
}

namespace {

std::string NameOf(const std::string& name, const std::string& name_ua) {
  return CliLanguage() == TCliLanguage::Ukrainian && !name_ua.empty() ? name_ua : name;
}

}  // namespace

std::vector<std::string> CreatedBaseNames(const TDemoBasesResult& bases) {
  std::vector<std::string> names;
  for (const std::string& code : bases.created)
    for (const auto& b : bases.bases)
      if (b.code == code) names.push_back(NameOf(b.name, b.name_ua));
  return names;
}

namespace {

void PrintBase(TdmNDI& base, std::ostream& out, bool& all_opened) {
  out << base.code << "  " << CliText("вид") << " " << base.kind << "  " << NameOf(base.name, base.name_ua);
  try {
    if (!base.Connected()) base.Connect();
    const TBaseContents c = CountBaseContents(base);
    out << "  (" << CliText("расценок") << ": " << c.rates << ", " << CliText("расценённых кодов") << ": "
        << c.priced_codes << ")\n";
  } catch (const std::exception& e) {
    out << "  (" << CliText("не открылась") << ": " << e.what() << ")\n";
    all_opened = false;
  }
}

}  // namespace

namespace {

TNormBaseServices CommandLineBaseServices() {
  TNormBaseServices services;
  services.connect_settings = [] {
    TNormConnectSettings s;
    s.user_name = CommandLineConnectSettings().user_name;
    return s;
  };
  return services;
}

}  // namespace

TCommandLineBases::TCommandLineBases(const TDemoBasesResult& bases)
    : registry_(bases.bases), controller_(CommandLineBaseServices(), registry_) {
  controller_.OpenDatabases();
}

bool ListNormBases(const TDemoBasesResult& bases, std::ostream& out) {
  TCommandLineBases opened(bases);
  TDBcontroller& controller = opened.Controller();
  bool all_opened = true;
  for (int i = 0; i < controller.GetBaseCount(); ++i) PrintBase(controller.GetBase(i), out, all_opened);
  for (const auto& b : bases.bases) {
    if (b.dmn_type != kDmnRegion) continue;
    if (controller.RegionBase().Connected()) {
      PrintBase(controller.RegionBase(), out, all_opened);
    } else {
      out << b.code << "  " << CliText("вид") << " " << b.kind << "  " << NameOf(b.name, b.name_ua) << "  ("
          << CliText("не открылась") << ")\n";
      all_opened = false;
    }
    break;
  }
  // Bases the controller left out of its list (it named them on the error
  // stream) are bases that did not open.
  return all_opened && controller.GetBaseCount() + 1 == static_cast<int>(bases.bases.size());
}

}  // namespace orven
