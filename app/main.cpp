// The main program. Until the main window exists it prepares the data
// folder and reports what it found, so the quick start has something real
// to start.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

std::filesystem::path DataFolder() {
  if (const char* d = std::getenv("ORVEN_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "orvenua8";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/orvenua8";
  return std::filesystem::current_path() / "orvenua8-data";
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--version") {
      std::cout << "OrvenUA8 8.0.0\n";
      return 0;
    }
  }
  const auto data = DataFolder();
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) {
    std::cerr << "Не удается создать папку данных " << data << ": " << ec.message() << "\n";
    return 1;
  }
  std::cout << "OrvenUA8 8.0.0\nПапка данных: " << data.string() << "\n";
  return 0;
}
