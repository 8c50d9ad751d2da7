// The label of a compared throw: what differs on the Setup page from the
// throw before, in the page's order, with numbers as the fields show them.
#include <gtest/gtest.h>

#include "SetupChanges.h"

namespace velmora {
namespace {

TEST(SetupChanges, TheSamePageIsNoChange) {
  const TSetupData page = DesignedSetup();
  // The list and the text report sameness differently: the list is empty, while the text still has
  // words to show as a label.
  EXPECT_TRUE(SetupChanges(page, page, '.').empty());
  EXPECT_EQ(SetupChangesText(page, page, '.'), "no change");
}

TEST(SetupChanges, EachChangedEntryInThePagesOrder) {
  TSetupData before = DesignedSetup();
  before.Entries[static_cast<int>(TEntry::FinalAngle)] = 45;
  before.Entries[static_cast<int>(TEntry::SpringK)] = 30;
  TSetupData after = before;
  // The spring is changed before the angle, yet the angle is expected first: the order comes from
  // the page, not from the order of the edits.
  after.Entries[static_cast<int>(TEntry::SpringK)] = 40;
  after.Entries[static_cast<int>(TEntry::FinalAngle)] = 50;
  EXPECT_EQ(SetupChangesText(before, after, '.'),
            "Final Angle 45 \u2192 50, Spring K 30 \u2192 40");
}

TEST(SetupChanges, NumbersTakeTheSeparatorAndTheFieldsDigits) {
  TSetupData before = DesignedSetup();
  before.Entries[static_cast<int>(TEntry::PivotHeight)] = 1;
  TSetupData after = before;
  after.Entries[static_cast<int>(TEntry::PivotHeight)] = 1.25L;
  EXPECT_EQ(SetupChanges(before, after, ','),
            std::vector<std::string>{"Pivot Height 1 \u2192 1,25"});
  // A difference beyond the field's 15 digits does not show in it.
  after.Entries[static_cast<int>(TEntry::PivotHeight)] = 1 + 1e-17L;
  // In an 80-bit long double the sum is still distinct from 1, so a comparison of the raw values
  // would report a change. The list stays empty only because the numbers are compared as the field
  // shows them.
  EXPECT_TRUE(SetupChanges(before, after, '.').empty());
}

TEST(SetupChanges, TheDriveTheSpinValuesAndTheUnits) {
  TSetupData before = DesignedSetup();
  // Drive and units are set outright, so the expected words don't hang on what the designed setup
  // holds.
  before.SpringDrive = true;
  before.UnitsIndex = 0;
  TSetupData after = before;
  after.SpringDrive = false;
  after.Spins[static_cast<int>(TSpin::ReturnSPS)] = before.Spin(TSpin::ReturnSPS) + 100;
  after.UnitsIndex = 1;
  // The whole list is compared, which fixes the order and also shows that new units alone add one
  // line, without listing the entries, whose numbers are unchanged.
  const std::vector<std::string> expected{
      "Drive spring \u2192 rotational",
      "Firing Return samples/sec " + std::to_string(before.Spin(TSpin::ReturnSPS)) + " \u2192 " +
          std::to_string(after.Spin(TSpin::ReturnSPS)),
      "Units m \u2192 cm"};
  EXPECT_EQ(SetupChanges(before, after, '.'), expected);
}

TEST(SetupChanges, TheQuadraticDragsValuesCountOnlyBetweenQuadraticThrows) {
  // A throw under the linear drag reads none of them: its page holds zeros.
  TSetupData linear = DesignedSetup();
  // Zeros make these entries differ from the quadratic page's, at least in the wind, 0 against -3,
  // so a comparison that ignored the law would list more than the law.
  for (TEntry entry : {TEntry::DragCd, TEntry::ProjectileDiameter, TEntry::AirDensity,
                       TEntry::WindSpeed})
    linear.Entries[static_cast<int>(entry)] = 0;
  TSetupData quadratic = DesignedSetup();
  quadratic.DragLaw = TDragLaw::Quadratic;
  quadratic.Entries[static_cast<int>(TEntry::WindSpeed)] = -3;
  EXPECT_EQ(SetupChanges(linear, quadratic, '.'),
            std::vector<std::string>{"Drag law as specified \u2192 quadratic"});
  // The same holds in the other direction: one linear side is enough to leave the values out.
  EXPECT_EQ(SetupChanges(quadratic, linear, '.'),
            std::vector<std::string>{"Drag law quadratic \u2192 as specified"});
  TSetupData headWind = quadratic;
  headWind.Entries[static_cast<int>(TEntry::WindSpeed)] = -5;
  // Now both throws are quadratic, so the wind counts, and the law, being equal, is not mentioned.
  EXPECT_EQ(SetupChanges(quadratic, headWind, '.'),
            std::vector<std::string>{"Wind Speed -3 \u2192 -5"});
}

TEST(SetupChanges, EveryQuantityHasANameOfItsOwn) {
  std::vector<std::string_view> names;
  // The casts rely on the enumerators running from 0 up to the count without gaps.
  for (int i = 0; i < kEntryCount; ++i) names.push_back(EntryShortName(static_cast<TEntry>(i)));
  for (int i = 0; i < kSpinCount; ++i) names.push_back(SpinShortName(static_cast<TSpin>(i)));
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(names[i].empty());
    // Entries and spins share one list because a label can mix both; a name used in each would
    // leave it unclear which had changed. With j below i, each pair is compared once.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]);
  }
}

}  // namespace
}  // namespace velmora
