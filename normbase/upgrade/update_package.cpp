#include "normbase/upgrade/update_package.h"

#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <system_error>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "normbase/upgrade/valid_norms.h"

namespace orven {

namespace {

struct TArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct TFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

[[noreturn]] void Damaged(const std::filesystem::path& file, std::string_view entry) {
  throw EInvalid(T("Пакет обновления повреждён") + ": " + file.string() + " (" + std::string(entry) + ")");
}

bool IsLink(zip_t* z, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0) return false;
  if (system != ZIP_OPSYS_UNIX) return false;
  const mode_t mode = static_cast<mode_t>(attributes >> 16);
  return S_ISLNK(mode);
}

}  // namespace

struct TUpdatePackage::TImpl {
  std::unique_ptr<zip_t, TArchiveCloser> archive;
};

std::filesystem::path SafeEntryPath(std::string_view name) {
  if (name.empty() || name.front() == '/') return {};
  if (name.size() >= 2 && name[1] == ':') return {};  // a drive letter
  for (const char c : name)
    if (c == '\\' || static_cast<unsigned char>(c) < 32) return {};
  std::filesystem::path out;
  std::size_t from = 0;
  while (from <= name.size()) {
    const std::size_t slash = name.find('/', from);
    const std::string_view part =
        name.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
    if (part == "..") return {};
    if (!part.empty() && part != ".") out /= std::string(part);
    if (slash == std::string_view::npos) break;
    from = slash + 1;
  }
  return out;
}

TUpdatePackage::TUpdatePackage(const std::filesystem::path& file)
    : impl_(std::make_unique<TImpl>()), file_(file) {
  int err = 0;
  impl_->archive.reset(zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!impl_->archive) throw EInvalid(T("Не удалось открыть пакет обновления") + ": " + file.string());
  const zip_int64_t n = zip_get_num_entries(impl_->archive.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(impl_->archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name == nullptr) Damaged(file, std::to_string(i));
    names_.emplace_back(name);
  }
}

TUpdatePackage::~TUpdatePackage() = default;

bool TUpdatePackage::ReadEntry(std::string_view name, std::string& bytes, std::int64_t maxBytes) const {
  zip_t* z = impl_->archive.get();
  const zip_int64_t index = zip_name_locate(z, std::string(name).c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
  if (index < 0) return false;
  std::unique_ptr<zip_file_t, TFileCloser> f(zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0));
  if (!f) Damaged(file_, name);
  std::string out;
  char buf[65536];
  for (;;) {
    const zip_int64_t got = zip_fread(f.get(), buf, sizeof buf);
    if (got < 0) Damaged(file_, name);
    if (got == 0) break;
    // The declared size is not trusted: the cap is on what inflates.
    if (static_cast<std::int64_t>(out.size()) + got > maxBytes) Damaged(file_, name);
    out.append(buf, static_cast<std::size_t>(got));
  }
  bytes = std::move(out);
  return true;
}

void TUpdatePackage::ExtractTo(const std::filesystem::path& target, std::int64_t maxBytes) const {
  zip_t* z = impl_->archive.get();
  std::vector<std::filesystem::path> paths;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::filesystem::path rel = SafeEntryPath(names_[i]);
    if (rel.empty() || IsLink(z, i))
      throw EInvalid(T("Пакет обновления содержит недопустимый путь") + ": " + names_[i]);
    paths.push_back(rel);
  }
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::filesystem::path dest = target / paths[i];
    if (names_[i].back() == '/') {
      std::filesystem::create_directories(dest);
      continue;
    }
    std::filesystem::create_directories(dest.parent_path());
    std::string bytes;
    ReadEntry(names_[i], bytes, maxBytes);
    // A link already standing at the place is replaced, never followed.
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(dest, ec))) std::filesystem::remove(dest);
    const std::filesystem::path temp = dest.string() + ".part";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw EInvalid(T("Не удалось записать файл") + ": " + temp.string());
    }
    std::filesystem::rename(temp, dest);
  }
}

bool ApplyValidNormsPackage(FbDatabase& regionBase, const std::filesystem::path& package) {
  const TUpdatePackage p(package);
  std::string text;
  if (!p.ReadEntry("valrasc.txt", text)) return false;
  ApplyValidNormsScript(regionBase, text);
  return true;
}

}  // namespace orven
