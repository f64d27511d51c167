#pragma once
// The base of a settings database (KvSVCUA.GDB, the service database of
// edition S): the domains and tables of users, groups, their access to the
// registered databases, the register itself, user settings, installation
// switches, the running programs and the roles, as a new installation makes
// them. Later schema steps (the program's and the service's upgrades) take
// it from there as they take any older database.

#include <span>
#include <string_view>

#include "db/prg_base_schema.h"
#include "model/profile/user_profile.h"

namespace orven {

class FbDatabase;
class FbTransaction;

// The statements in the order they run.
std::span<const TDdlStatement> SettingsBaseSchema();

// Runs the base statements in the transaction (DDL, then committed
// retaining so that the seeds can follow). Throws EFbError.
void CreateSettingsBaseSchema(FbTransaction& tr);

// Fixed identities of the settings database.
inline constexpr std::string_view kAdministratorUserId = "АДМИНИСТРАТОР";
inline constexpr std::string_view kAdministratorUserName = "Администратор";
inline constexpr std::string_view kAdministratorsGroupId = "!АДМИНИСТРАТОРЫ";
inline constexpr std::string_view kEstimatorsGroupId = "1E81A0BE-1BCE-4008-BFD3-9F29DB52A77E";
inline constexpr std::string_view kEstimatorsGroupName = "СМЕТЧИКИ";
// GLOBALTBL: "Y" under 200 turns self-registration off; "Y" under 100
// logs users in by their system login.
inline constexpr int kGlobalSelfRegistrationOff = 200;
inline constexpr int kGlobalSystemLogin = 100;
// The USERSF row of the settings common to every user (VERSION 5) is
// model/profile's kCommonSettingsKey: one definition, so that both headers
// can meet in one source.
// Days after which deleted objects are purged, unless the common settings
// say otherwise.
inline constexpr int kDefaultPurgeDays = 30;
// The register's rows of the projects database and of the settings
// database itself.
inline constexpr std::string_view kProjectsDatabaseKey = "ПРОЕКТЫ";
inline constexpr std::string_view kUsersBaseName = "БАЗА ПОЛЬЗОВАТЕЛЕЙ";

}  // namespace orven
