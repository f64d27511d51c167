#include "core/clipboard/buffer_build_dog.h"

#include <filesystem>
#include <system_error>

#include "core/ids/new_id.h"

namespace orven {

void TBufferBuildDog::Clear() {
  if (!ArchiveFile.empty()) {
    std::error_code ec;
    // A failure to delete leaves the file behind; nothing else depends on it.
    std::filesystem::remove(ArchiveFile, ec);
  }
  BuildingId.clear();
  SecondObjectId.clear();
  ContractId.clear();
  RegisterFolderId.clear();
  SourceParentId.clear();
  Index = 0;
  HintText.clear();
  IsCut = false;
  ArchiveFile.clear();
  ContractFolderId.clear();
  SourceBuildingId.clear();
  ParentRootId.clear();
}

std::string NewClipboardArchivePath(std::string_view extension) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  return (folder / ("00_clipboard_" + GetNewId() + "." + std::string(extension))).string();
}

TBufferBuildDog& GlobalBuildBuffer() {
  static TBufferBuildDog buffer;
  return buffer;
}

}  // namespace orven
