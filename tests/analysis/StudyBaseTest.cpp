// A study's pages: each override lands exactly where and as a file holding
// that key would load it, without the file's text being written per throw.
#include <gtest/gtest.h>

#include <tbb/parallel_for.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "IniFile.h"
#include "MathError.h"
#include "StudyBase.h"

namespace velmora {
namespace {

std::string SampleText() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ExpectSamePage(const TSetupValues& a, const TSetupValues& b, const std::string& what) {
  EXPECT_EQ(a.Texts, b.Texts) << what;
  EXPECT_EQ(a.Spins, b.Spins) << what;
  EXPECT_EQ(a.Spring, b.Spring) << what;
  EXPECT_EQ(a.Units, b.Units) << what;
}

// The page a file holding the overrides loads as: the key written by the
// file's own writer, in whole numbers for the whole-number keys.
TSetupValues LoadedWith(const std::string& text, std::span<const TKeyOverride> overrides,
                        char separator) {
  TIniWriter writer;
  for (const TKeyOverride& o : overrides) {
    if (IsWholeNumberKey(o.Key))
      writer.WriteInteger(o.Key.Section, o.Key.Key, Trunc(o.Value));
    else
      writer.WriteFloat(o.Key.Section, o.Key.Key, o.Value, separator);
  }
  return LoadedSetup(writer.Apply(text), separator);
}

TEST(StudyBase, AnOverrideLandsAsTheFileHoldingItLoads) {
  const TCatapultKey kFinal{"Geometry", "Final Angle"}, kForce{"Geometry", "Fixed Angle Force"},
      kFixedX{"Geometry", "Spring Fixed X"}, kDrive{"Geometry", "Fixed Spring End"},
      kUnits{"General", "Unitstype"}, kFireRate{"Simulator", "Fire Return rate"},
      kFlightSecs{"Simulator", "Flight Max Secs"}, kAirDensity{"Air", "Air Density"},
      kProjectileDiameter{"Air", "Projectile Diameter"};
  const std::vector<std::vector<TKeyOverride>> cases = {
      {{kFinal, 100.0L / 3}},
      {{kFinal, 1e-300L}},
      {{{"geometry", "FINAL angle"}, 51.25L}},
      {{kFireRate, 40.9L}},
      {{kFireRate, -7}},            // below the spin's range
      {{kFlightSecs, 5000}},        // above it
      {{kUnits, 2.7L}},
      {{kUnits, 9}},                // no such system: the first
      // The options the file does not hold load as their defaults in the
      // system the override names; one that is set keeps its value.
      {{kUnits, 3}},
      {{kUnits, 1}, {kAirDensity, 0.5L}},
      {{kProjectileDiameter, 0.5L}, {kUnits, 2}},
      {{kUnits, 2}, {kDrive, 0}},
      {{kDrive, 0}},                // the rotational force, as the file holds it
      {{kDrive, 0}, {kForce, 3.5L}},
      {{kForce, 3.5L}, {kDrive, 0.4L}},  // whatever the order
      {{kDrive, 2}, {kFixedX, -1.5L}},
      {{kFinal, 30}, {kFinal, 60}},  // the later counts
  };
  const std::string text = SampleText();
  for (const char separator : {'.', ','}) {
    const TStudyBase base(text, separator);
    ExpectSamePage(base.With({}), LoadedSetup(text, separator), "no override");
    for (const std::vector<TKeyOverride>& overrides : cases) {
      std::string what = std::string(1, separator);
      for (const TKeyOverride& o : overrides)
        what += " " + o.Key.Name() + "=" + std::to_string(static_cast<double>(o.Value));
      ExpectSamePage(base.With(overrides), LoadedWith(text, overrides, separator), what);
    }
  }
}

TEST(StudyBase, APageAlreadyLoadedKeepsBothDrivesValues) {
  TSetupValues page('.');
  page.SetEntryValue(TEntry::Force, 7.25L);
  page.SetEntryValue(TEntry::SpringFixedX, -2);
  const TStudyBase base(page);
  const TSetupValues rotational = base.With({"Geometry", "Fixed Spring End"}, 0);
  EXPECT_FALSE(rotational.Spring);
  EXPECT_EQ(rotational.Texts, page.Texts);
  EXPECT_EQ(base.With({"Geometry", "Fixed Spring End"}, 1).Texts, page.Texts);
}

TEST(StudyBase, TheAppliedValueIsWhatTheEntryReadsBack) {
  const TStudyBase base(SampleText(), ',');
  const TCatapultKey kFinal{"Geometry", "Final Angle"};
  for (const long double v : {100.0L / 3, 45.0L, -0.1L, 1e20L / 7}) {
    TSetupValues page = base.With(kFinal, v);
    EXPECT_EQ(page.EntryValue(TEntry::FinalAngle), TStudyBase::AppliedValue(kFinal, v, ','));
  }
  EXPECT_EQ(TStudyBase::AppliedValue({"Simulator", "Fire Return rate"}, -7.9L, '.'), -7);
}

TEST(StudyBase, BadOverridesSayWhatIsWrong) {
  const TStudyBase base(SampleText(), '.');
  try {
    base.With({"Geometry", "Final Angel"}, 1);
    ADD_FAILURE() << "an unknown key was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Geometry/Final Angel"), std::string::npos) << e.what();
  }
  EXPECT_THROW(base.With({"Geometry", "Final Angle"}, 1e400L), EMathError);
  EXPECT_THROW(base.With({"Geometry", "Final Angle"}, NAN), EMathError);
  EXPECT_THROW(base.With({"Simulator", "Fire Return rate"}, 1e10L), EMathError);
}

// Every thread's page is its own: many at once give what one at a time does.
TEST(StudyBase, PagesMadeAtOnceAreThoseMadeOneByOne) {
  const TStudyBase base(SampleText(), '.');
  const TCatapultKey kFinal{"Geometry", "Final Angle"};
  std::vector<TSetupValues> pages(400, TSetupValues('.'));
  tbb::parallel_for(size_t(0), pages.size(), [&](size_t i) { pages[i] = base.With(kFinal, i); });
  for (size_t i = 0; i < pages.size(); ++i)
    ExpectSamePage(pages[i], base.With(kFinal, i), std::to_string(i));
}

// The Advanced page's options are keys like any other: a study sets the
// drag law and the bearing as a file holding them would load them.
TEST(StudyBase, TheOptionsAreKeysOfTheirOwn) {
  const TStudyBase base(SampleText(), '.');
  const TCatapultKey law{"Air", "Drag Law"}, friction{"Geometry", "Bearing Friction"},
      wind{"Air", "Wind Speed"};
  EXPECT_TRUE(IsWholeNumberKey(law));
  EXPECT_FALSE(IsWholeNumberKey(friction));
  const std::vector<TKeyOverride> on = {{law, 1}, {friction, 0.2L}, {wind, -3.5L}};
  const TSetupValues page = base.With(on);
  EXPECT_EQ(page.Drag, TDragLaw::Quadratic);
  EXPECT_EQ(page.Texts[static_cast<int>(TEntry::BearingFriction)], "0.2");
  EXPECT_EQ(page.Texts[static_cast<int>(TEntry::WindSpeed)], "-3.5");
  EXPECT_EQ(base.With(law, 7).Drag, TDragLaw::AsSpecified);  // a law it does not know
  EXPECT_EQ(base.Page().Drag, TDragLaw::AsSpecified);
}

}  // namespace
}  // namespace velmora
