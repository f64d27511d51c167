#pragma once
// The copy buffer of the register windows: one copied or cut building,
// contract, register folder or contract folder at a time. The register
// windows fill and read the fields; this record owns only their clearing.

#include <string>
#include <string_view>

namespace orven {

class TBufferBuildDog {
 public:
  TBufferBuildDog() = default;
  TBufferBuildDog(const TBufferBuildDog&) = delete;
  TBufferBuildDog& operator=(const TBufferBuildDog&) = delete;
  // Clears, so the temporary archive does not outlive the buffer.
  ~TBufferBuildDog() { Clear(); }

  std::string BuildingId;        // a copied or cut building
  std::string SecondObjectId;    // a further object of the register grid
  std::string ContractId;        // a copied or cut contract
  std::string RegisterFolderId;  // a register folder to paste
  std::string SourceParentId;    // the folder's parent at the time of the copy
  int Index = 0;                 // kind of the copied object (21: an act)
  std::string HintText;          // "Вставить" translated, ":", a line feed, the description
  bool IsCut = false;            // the paste moves instead of copying
  std::string ArchiveFile;       // temporary archive that carries a copy
  std::string ContractFolderId;  // a contract folder to paste
  std::string SourceBuildingId;  // the building of that contract folder
  std::string ParentRootId;      // the root of the copied object's parent

  // Empties every field; when ArchiveFile names a file, deletes it first (a
  // file that cannot be deleted is left behind).
  void Clear();
};

// The path of a new temporary archive for a copy: the temporary folder,
// "00_clipboard_", a new id, "." and the extension ("qmv8", "qmv8d" for a
// contract, "qmv8a" for an act).
std::string NewClipboardArchivePath(std::string_view extension = "qmv8");

// The program-wide copy buffer. Main thread only.
TBufferBuildDog& GlobalBuildBuffer();

}  // namespace orven
