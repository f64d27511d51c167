// The set of tariff grids filled from a built-in edition of the wage norms.

#include "prices/wages/tariff_grids.h"
#include "prices/wages/wage_editions.h"

namespace orven {

namespace {

void ApplySlot(TRazriad& grid, const TWageFigures& f) {
  grid.ApplyAverageWage(false, f.Wage, f.Grade, f.Hours);
}

// A grid whose scale kind has no figures in the edition stays as it is.
void ApplyByScale(TRazriad& grid, const TWageEdition& edition, bool harmfulConditionsGrid) {
  if (const auto f = FiguresForScaleKind(edition, grid.ScaleKind, harmfulConditionsGrid)) ApplySlot(grid, *f);
}

}  // namespace

std::string _uTCollectionRaz::LoadStandardGrid(int edition, std::string_view filter, int interfaceLanguage) {
  const auto matches = [filter](int kind) { return WorkKindFilterMatches(filter, kind); };
  // The two repair grids keep their own coefficient tables whatever the
  // edition, even one that is not built in.
  if (matches(32)) GridMinProm.SelectCoefficientTable(2);
  if (matches(3)) GridMinPromVred.SelectCoefficientTable(3);
  if (edition == 0) return {};

  if (const TWageEdition* ed = FindWageEdition(edition)) {
    const int e = ed->Number;
    if (matches(1)) {
      if (const auto table = BaseGridTableForEdition(edition, GridBase.ScaleKind))
        GridBase.SelectCoefficientTable(*table);
    }
    if (e >= 8 && matches(6)) GridVodolazy.SelectCoefficientTable(11);

    const TWageFigures* s = ed->Slots.data();
    if (matches(1)) {
      ApplyByScale(GridBase, *ed, false);
      GridMachinists.CopyFrom(GridBase, false, 1);
      if (ed->MachinistsFlag) ApplySlot(GridMachinists, s[kSlotBase]);
    }
    if (matches(32)) ApplyByScale(GridMinProm, *ed, false);
    if (matches(3)) ApplyByScale(GridMinPromVred, *ed, true);

    const TMiningFigures& mining = MiningFiguresFor(*ed, MineCategory);
    if (ed->MiningFlag) {
      if (matches(11)) {
        GridShahtPov.SelectCoefficientTable(6);
        ApplySlot(GridShahtPov, s[kSlotScale4]);
        MPODZ1 = mining.First;
      }
      if (matches(12)) {
        GridShahtStvol.SelectCoefficientTable(7);
        ApplySlot(GridShahtStvol, s[kSlotShahtStvol]);
        GridShahtStvol.ScaleUpperGrades(1.3);
      }
      if (matches(13)) {
        GridShahtPod0.SelectCoefficientTable(8);
        ApplySlot(GridShahtPod0, s[kSlotShahtPod0]);
        MPODZ2 = mining.Second;
      }
      if (matches(14)) {
        GridShahtPod1.SelectCoefficientTable(9);
        ApplySlot(GridShahtPod1, s[kSlotShahtPod1]);
      }
      if (matches(15)) {
        GridShahtPod2.SelectCoefficientTable(10);
        ApplySlot(GridShahtPod2, s[kSlotShahtPod2]);
      }
    } else {
      // The first edition has no mining figures of its own: the shaft and
      // underground grids follow the mine surface by fixed factors.
      if (matches(11)) {
        GridShahtPov.SelectCoefficientTable(1);
        ApplySlot(GridShahtPov, s[kSlotBase]);
        MPODZ1 = mining.First;
      }
      if (matches(12)) GridShahtStvol.CopyFrom(GridShahtPov, true, 1.44);
      if (matches(13)) {
        GridShahtPod0.CopyFrom(GridShahtPov, true, 2.27);
        MPODZ2 = mining.Second;
      }
      if (matches(14)) GridShahtPod1.CopyFrom(GridShahtPov, true, 2.5);
      if (matches(15)) GridShahtPod2.CopyFrom(GridShahtPov, true, 2.73);
    }
    if (matches(70)) {
      GridUranPov.SelectCoefficientTable(19);
      ApplySlot(GridUranPov, s[kSlotUranPov]);
    }
    if (matches(72)) {
      GridUranPod.SelectCoefficientTable(20);
      ApplySlot(GridUranPod, s[kSlotUranPod]);
    }
    // Only the machinists' own filter rebuilds them here; the full load
    // copied them from the base grid above.
    if (filter == "16") {
      if (ed->MachinistsFlag) {
        ApplySlot(GridMachinists, s[kSlotBase]);
      } else {
        ApplyByScale(GridMachinists, *ed, false);
      }
    }
    if (matches(5)) {
      Grid260543.SelectCoefficientTable(5);
      ApplySlot(Grid260543, s[kSlot260543]);
    }
    if (matches(18)) ApplySlot(Grid260519, s[kSlot260519]);
    if (matches(21)) {
      GridLvov.SelectCoefficientTable(27);
      ApplySlot(GridLvov, s[kSlotLvov]);
    }
    if (matches(20)) ApplySlot(GridLift, s[kSlotScale6]);
    if (matches(4)) ApplySlot(GridVerho, s[kSlotVerho]);
    if (matches(6)) ApplySlot(GridVodolazy, s[kSlotVodolazy]);
    TRazriad* const services[] = {&GridServiceSurface, &GridServiceUnderground, &GridDutySurface,
                                  &GridDutyUnderground, &GridDutyOpenPit};
    for (int k = 0; k < 5; ++k)
      if (matches(23 + k)) ApplySlot(*services[k], s[kSlotServiceSurface + k]);

    if (const auto part = CommissioningPartForFilter(filter)) {
      const auto g = CommissioningGroups(*ed);
      const auto figures = [](const TWageFigures& f) { return TWageGroupFigures{f.Wage, f.Grade, f.Hours}; };
      Pnr.ApplyParametersToPart(
          TPnrGroups{
              figures(g[0]), figures(g[1]), figures(g[2]), {figures(g[3]), figures(g[4]), figures(g[5])}},
          {.BaseIs8 = GridBase.ScaleKind == 8, .AltTables = PnrAltTables, .Flat = false}, *part);
    }

    if (ed->LvovSpecialRow != kNoSpecialRow && matches(21)) GridLvov.LoadSpecialGrid(ed->LvovSpecialRow);
    if (ed->VodolazySpecialRow != kNoSpecialRow && matches(6))
      GridVodolazy.LoadSpecialGrid(ed->VodolazySpecialRow);
  }
  Edition = StoredWageEditionNumber(edition);
  return EditionText(edition, interfaceLanguage);
}

}  // namespace orven
