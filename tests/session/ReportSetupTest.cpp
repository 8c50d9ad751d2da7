// The report's values of the catapult: what its throw read, each quantity
// named as the Setup page names it, in the page's groups, with its value
// and its unit in columns of their own; the chosen drive and drag law head
// the values they read.
#include <gtest/gtest.h>

#include <algorithm>

#include "DesignedSetup.h"
#include "PageCaptions.h"
#include "ReportContents.h"
#include "SetupChanges.h"

namespace velmora {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const TReportValues* Group(const std::vector<TReportValues>& setup, const std::string& title) {
  for (const TReportValues& group : setup)
    if (group.Title == title) return &group;
  return nullptr;
}

std::vector<std::string> FirstColumn(const TReportValues& group) {
  std::vector<std::string> names;
  for (const std::vector<std::string>& row : group.Table.Rows) names.push_back(row.at(0));
  return names;
}

TEST(ReportSetup, ListsWhatTheThrowReadAsThePageNamesAndGroupsIt) {
  const struct {
    bool Spring;
    TDragLaw Law;
    long double Friction;
    std::vector<std::string> Forcing, Advanced;
  } cases[] = {
      {true, TDragLaw::AsSpecified, 0,
       {"Drive", "Fixed end X", "Fixed end Y", "Spring constant K"},
       {"Drag law", "Air drag coefficient", "Beam shape", "Mass of beam", "Bearing friction coefficient"}},
      {false, TDragLaw::AsSpecified, 0.05L,
       {"Drive", "Applied force"},
       {"Drag law", "Air drag coefficient", "Beam shape", "Mass of beam", "Pivot diameter",
        "Bearing friction coefficient"}},
      {true, TDragLaw::Quadratic, 0,
       {"Drive", "Fixed end X", "Fixed end Y", "Spring constant K"},
       {"Beam shape", "Mass of beam", "Bearing friction coefficient", "Drag law", "Drag Cd",
        "Projectile diameter", "Air density", "Wind speed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(DrivePageName(c.Spring)) + ", " +
                 std::string(DragLawName(c.Law)));
    TSetupData page = DesignedSetup();
    page.SpringDrive = c.Spring;
    page.DragLaw = c.Law;
    page.Entries[static_cast<int>(TEntry::BearingFriction)] = c.Friction;
    const std::vector<TReportValues> setup =
        ReportOfPage(page, "Sample.cat", '.', {}, {}, {}, {}).Setup;
    std::vector<std::string> titles;
    for (const TReportValues& group : setup) titles.push_back(group.Title);
    EXPECT_EQ(titles, (std::vector<std::string>{kSpecificationsTitle, kForcingTitle,
                                                kAdvancedTitle, kSimulationTitle}));
    for (const TReportValues& group : setup)
      EXPECT_EQ(group.Table.Header, (std::vector<std::string>{"Quantity", "Value", "Unit"}));

    const TReportValues& specifications = *Group(setup, kSpecificationsTitle);
    EXPECT_EQ(FirstColumn(specifications),
              (std::vector<std::string>{"Initial arm angle", "Final arm angle",
                                        "Pivot height above ground", "Length of beam",
                                        "Distance pivot to force (negative = left of pivot)",
                                        "Distance pivot to projectile", "Mass of projectile",
                                        "Gravity"}));
    EXPECT_EQ(FirstColumn(*Group(setup, kForcingTitle)), c.Forcing);
    EXPECT_EQ(FirstColumn(*Group(setup, kAdvancedTitle)), c.Advanced);
    EXPECT_EQ(Group(setup, kForcingTitle)->Table.Rows.front().at(1),
              std::string(DrivePageName(c.Spring)));
    EXPECT_EQ(Group(setup, kSimulationTitle)->Table.Rows.size(), static_cast<size_t>(kSpinCount));
  }
}

TEST(ReportSetup, EachValueIsItsFieldsTextWithItsUnitBesideIt) {
  const struct {
    int32_t Units;
    Rows Expected;  // of the Forcing type group
  } cases[] = {
      {0, {{"Drive", "Fixed end spring", ""}, {"Fixed end X", "1", "m"}, {"Fixed end Y", "1", "m"},
           {"Spring constant K", "25", "Newtons/m"}}},
      {3, {{"Drive", "Fixed end spring", ""}, {"Fixed end X", "1", "inch"},
           {"Fixed end Y", "1", "inch"}, {"Spring constant K", "25", "oz force/inch"}}},
  };
  for (const auto& c : cases) {
    TSetupData page = DesignedSetup();
    page.UnitsIndex = c.Units;
    const std::vector<TReportValues> setup =
        ReportOfPage(page, "Sample.cat", '.', {}, {}, {}, {}).Setup;
    EXPECT_EQ(Group(setup, kForcingTitle)->Table.Rows, c.Expected) << c.Units;
    const Rows& rates = Group(setup, kSimulationTitle)->Table.Rows;
    EXPECT_EQ(rates.front(),
              (std::vector<std::string>{"Firing: Max simulated run secs",
                                        std::to_string(page.Spin(TSpin::Maxsecs)), "sec"}));
  }
}

// The energy's bars account for the drive's work: with the bearing's
// friction its loss before the release, and with the quadratic drag what
// the air took in the flight, each as the readout has it.
TEST(ReportThrow, TheEnergyBarsHoldWhatTheBearingAndTheAirTook) {
  const struct {
    long double Friction;
    TDragLaw Law;
    std::vector<std::string> Names;
    const char* Title;
  } cases[] = {
      {0, TDragLaw::AsSpecified, {"drive's work", "beam", "projectile"}, kEnergyTitle},
      {0.3L, TDragLaw::AsSpecified, {"drive's work", "beam", "projectile", "bearing"}, kEnergyTitle},
      {0.3L, TDragLaw::Quadratic, {"drive's work", "beam", "projectile", "bearing", "air"},
       kEnergyFlightTitle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Names.size());
    TSetupData page = DesignedSetup();
    page.Entries[static_cast<int>(TEntry::BearingFriction)] = c.Friction;
    page.DragLaw = c.Law;
    const TReportContents report = ReportOfPage(page, "Sample.cat", '.', {}, {}, {}, {});
    EXPECT_EQ(report.Energy.Names, c.Names);
    EXPECT_EQ(report.Energy.Title, c.Title);
    ASSERT_EQ(report.Energy.Values.size(), c.Names.size());
    const std::vector<long double>& v = report.Energy.Values;
    // The drive's work went to the beam, the projectile and the bearing.
    const long double bearing = c.Friction != 0 ? v[3] : 0;
    EXPECT_NEAR(static_cast<double>(v[0]), static_cast<double>(v[1] + v[2] + bearing),
                1e-6 * static_cast<double>(v[0]));
    if (c.Friction != 0) {
      EXPECT_GT(bearing, 0);
    }
    if (c.Law == TDragLaw::Quadratic) {
      EXPECT_GT(v[4], 0);
    }
  }
}

TEST(ReportSetup, TheBeamsShapeHeadsItsValuesAndTheHardwareThatHasAMass) {
  const struct {
    TBeamShape Shape;
    const char* Name;
    std::vector<std::string> Beam;  // after "Mass of beam"
  } cases[] = {
      {TBeamShape::Uniform, "uniform", {"Hardware 2 mass", "Hardware 2 distance"}},
      {TBeamShape::Tapered, "tapered", {"Taper ratio", "Hardware 2 mass", "Hardware 2 distance"}},
      {TBeamShape::Measured, "measured",
       {"Moment of inertia about the pivot", "Centre of mass from the pivot", "Hardware 2 mass",
        "Hardware 2 distance"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSetupData page = DesignedSetup();
    page.BeamShape = c.Shape;
    page.Entries[static_cast<int>(TEntry::HardwareMass2)] = 0.2L;
    const std::vector<TReportValues> setup =
        ReportOfPage(page, "Sample.cat", '.', {}, {}, {}, {}).Setup;
    const TReportValues& advanced = *Group(setup, kAdvancedTitle);
    const std::vector<std::string> names = FirstColumn(advanced);
    const auto shape = std::find(names.begin(), names.end(), "Beam shape");
    ASSERT_NE(shape, names.end());
    EXPECT_EQ(advanced.Table.Rows[shape - names.begin()].at(1), c.Name);
    ASSERT_EQ(*(shape + 1), "Mass of beam");
    const std::vector<std::string> beam(shape + 2, shape + 2 + c.Beam.size());
    EXPECT_EQ(beam, c.Beam);
  }
}

}  // namespace
}  // namespace velmora
