#pragma once
// The installation's profile key: the key the profile's secrets are
// enciphered under (model/profile/profile_secret.h).
//
// It is 32 random bytes, the whole content of the key file "profile.key" in
// the user's configuration folder: $ORVEN_CONFIG_DIR when set (tests point
// it at a folder of their own), else $XDG_CONFIG_HOME/orvenua8, else
// ~/.config/orvenua8. Missing folders are created with mode 0700. The key
// file is made on first use, mode 0600, by the atomic writer's exclusive
// create (platform/file/atomic_file.h): of processes making it at once, one
// writes it and every other one reads that same file, whole.
//
// A key file is used only when it is a regular file (not a symbolic link),
// owned by the user, without any permission for the group or others, and
// exactly 32 bytes long; anything else is refused with a text saying what is
// wrong, never silently replaced (the secrets under the old key would be
// lost).

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace orven {

inline constexpr std::size_t kProfileKeySize = 32;
inline constexpr std::string_view kProfileKeyFileName = "profile.key";
// The environment variable that names the folder of the key file.
inline constexpr const char* kConfigDirVariable = "ORVEN_CONFIG_DIR";

using TProfileKey = std::array<unsigned char, kProfileKeySize>;

// The folder of the key file as the environment gives it; empty when neither
// the variables nor a home folder give one.
std::filesystem::path ProfileKeyFolder();

// The key of the folder's key file, made (with the folder) when there is
// none. Throws EInvalid naming the file and what is wrong when the key file
// is refused, or when the folder or the file cannot be made.
TProfileKey LoadOrCreateProfileKey(const std::filesystem::path& folder);

// The key of ProfileKeyFolder(), read once per folder and kept for the
// process. Throws EInvalid as LoadOrCreateProfileKey, and when no folder is
// known; a failure is not kept, so the next call tries again. Thread-safe.
TProfileKey InstallationProfileKey();

}  // namespace orven
