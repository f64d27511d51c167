#pragma once
// The identities of the wage grade table kinds: they name each table's
// element in the stored form of the set of tariff grids, so they never change.

#include <string_view>

namespace orven {

inline constexpr std::string_view kIdRazriadGos[7] = {
    "T14BDD1CC-F966-498E-A146-73CBD29E5AC0", "T070DDFF2-E884-4604-96FC-C07D35F4326A",
    "TCA37E55A-E83C-4671-A146-50929D5524B5", "T88518531-1AE0-4C41-BF43-27A682F52157",
    "TC161F2E4-135F-4B32-A541-C66988B9D8AF", "T16F41EF2-05C3-4A5E-808F-55ABEEB8E7CC",
    "T19F4BE57-1CD6-410B-B090-DF010E290AAB",
};
inline constexpr std::string_view kIdRazriadMinProm = "T74DEFE97-0CBE-4498-922F-B6B7289B7026";
inline constexpr std::string_view kIdRazriadMinPromVred = "T5E07AA41-1750-447A-8768-19EABF9B393F";
inline constexpr std::string_view kIdRazriadVerho = "TE176306A-7E44-4DD4-BE0D-856A878E44EB";
inline constexpr std::string_view kIdRazriad260543 = "TAAC91453-E3B0-429E-98C7-F8A1175FED47";
inline constexpr std::string_view kIdRazriadVodolazy = "T891F1EDF-96AF-47C7-9D66-3C29DDF13617";
inline constexpr std::string_view kIdRazriadShahtPov = "T09D35920-F1CF-4A95-9D50-8A651323DE63";
inline constexpr std::string_view kIdRazriadShahtStvol = "T9078B77C-7403-4902-8CAF-A01A6F2CBFA5";
inline constexpr std::string_view kIdRazriadShahtPod0 = "TC3576BBD-12D5-439C-BA93-54594BD408E8";
inline constexpr std::string_view kIdRazriadShahtPod1 = "TFAD021EE-D4D8-442E-B3E1-725ED8C3E8DC";
inline constexpr std::string_view kIdRazriadShahtPod2 = "T4FD6C26C-9CA9-45B0-9720-A41E2F080F5A";
inline constexpr std::string_view kIdRazriad260519 = "TA0DE5B97-E968-4E55-B088-CDE5FAAB19FC";
inline constexpr std::string_view kIdRazriadLift = "T5BAAE0D3-7473-47E3-995B-FFBEF631380C";
inline constexpr std::string_view kIdRazriadLvov = "TC9307C92-FE3E-45AD-8192-1E1E5A1955CF";
inline constexpr std::string_view kIdRazriadUranPov = "TD3B60105-72A9-418A-9FC1-7BD3C8E8FEE2";
inline constexpr std::string_view kIdRazriadUranPod = "T387D1415-BAC8-4A73-86B8-1C0B123CB99E";
inline constexpr std::string_view kIdTarifPnr = "T5A6D9FD1-4C8A-49F3-B246-72DD5C8E8F03";

}  // namespace orven
