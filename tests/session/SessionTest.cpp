// The session's nesting rules without a widget: a command during a throw
// ends it, values that arrive one by one are judged by the state they end
// in, Cancel puts the throw back, the modified flag, the questions of a
// load over a changed catapult, and what a throw's presenter is handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CatapultFile.h"
#include "FloatText.h"
#include "ScriptedWindow.h"
#include "SilentWindow.h"
#include "ThrowSummary.h"

namespace velmora::session_test {
namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-session-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }

  std::string Path(const std::string& name) const { return (Folder / name).string(); }
  std::string WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string Number(long double value) { return FormatFloat(value, '.'); }

  std::filesystem::path Folder;
};

// The panes of the start-up catapult thrown with nothing in its way.
std::vector<std::string> ThrownAlone(int pane) {
  TScriptedWindow window;
  window.Command([&] { window.Session.FireBtnClick(); });
  return window.Panes[pane];
}

TEST_F(SessionTest, FireDuringAThrowsPauseEndsItAndThrowsAlone) {
  TScriptedWindow window;
  int fired = 0;
  window.DuringPause = [&] {
    ++fired;
    window.Command([&] { window.Session.FireBtnClick(); });
  };
  window.Command([&] { window.Session.FireBtnClick(); });
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(window.Session.Animating());
  // The inner throw's panes, as a throw alone has them; only it is summarised.
  EXPECT_EQ(window.Panes[0], ThrownAlone(0));
  EXPECT_EQ(window.Panes[1], ThrownAlone(1));
  EXPECT_EQ(window.SummariesShown, 1);
  EXPECT_TRUE(window.Errors.empty());
}

TEST_F(SessionTest, AChangeOfTheCatapultDuringAThrowEndsIt) {
  TScriptedWindow window;
  window.DuringPause = [&] { window.Type(TEntry::FinalAngle, 47.5L); };
  window.Command([&] { window.Session.FireBtnClick(); });
  EXPECT_FALSE(window.Session.Animating());
  // The throw is gone with the catapult it was of, and not summarised.
  EXPECT_EQ(window.Session.Catapult().FireCount, 0);
  EXPECT_EQ(window.Session.Catapult().FlightCount, 0);
  EXPECT_EQ(window.SummariesShown, 0);
  EXPECT_TRUE(window.Session.Modified());
}

TEST_F(SessionTest, ACommandDuringTheComputationEndsTheThrow) {
  TScriptedWindow window;
  window.ShowProgress = true;
  window.DuringProgress = [&] { window.Type(TEntry::FinalAngle, 47.5L); };
  window.Command([&] { window.Session.FireBtnClick(); });
  EXPECT_TRUE(window.Panes[0].empty());
  EXPECT_EQ(window.Session.Catapult().FlightCount, 0);
  EXPECT_EQ(window.SummariesShown, 0);
  EXPECT_TRUE(window.Errors.empty());
}

TEST_F(SessionTest, CancelLeavesThePanesAndTheThrowAsBeforeFire) {
  TScriptedWindow window;
  window.Command([&] { window.Session.FireBtnClick(); });
  const std::vector<std::string> firing = window.Panes[0], flight = window.Panes[1];
  const int32_t fireCount = window.Session.Catapult().FireCount;
  const int32_t flightCount = window.Session.Catapult().FlightCount;
  ASSERT_GT(flightCount, 0);

  window.ShowProgress = true;
  window.CancelAt = 5;
  window.Command([&] { window.Session.FireBtnClick(); });
  EXPECT_EQ(window.Panes[0], firing);
  EXPECT_EQ(window.Panes[1], flight);
  EXPECT_EQ(window.Session.Catapult().FireCount, fireCount);
  EXPECT_EQ(window.Session.Catapult().FlightCount, flightCount);
  EXPECT_EQ(window.SummariesShown, 1);  // the first throw's alone
  EXPECT_EQ(window.ProgressDone.size(), 5u);
}

// The share done runs forward from 0 within 0 to 1, over both runs of the
// throw and again over the summary's second throw.
TEST_F(SessionTest, TheProgressRunsForwardFromNoneToAll) {
  TScriptedWindow window;
  window.ShowProgress = true;
  window.Command([&] { window.Session.FireBtnClick(); });
  ASSERT_EQ(window.SummariesShown, 1);
  const std::vector<long double>& done = window.ProgressDone;
  ASSERT_GT(done.size(), 4u);
  // One throw's progress: the readout's converged throw shows none, and no
  // second throw at doubled rates starts it again.
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_GE(done.front(), 0);
  EXPECT_LE(done.back(), 1);
}

// The presenter is handed the throw it shows, in its unit system, and nothing
// of the session's: the listed throw before its replay, the readout after.
TEST_F(SessionTest, TheThrowIsPresentedWithItsPageAndSamples) {
  TScriptedWindow window;
  window.Answers = {TAnswer::No};  // relabelled, not converted
  window.SetUnitsIndex(1);
  window.Presented.clear();
  window.Command([&] { window.Session.FireBtnClick(); });
  EXPECT_EQ(window.Presented, (std::vector<std::string>{"progress", "clear", "list", "readout"}));

  // The page as the throw read it: the quadratic drag's entries are read
  // only for that law, so are not compared.
  ASSERT_TRUE(window.ListedPage.has_value());
  const TSetupData& listed = *window.ListedPage;
  for (const TEntry entry : {TEntry::InitialAngle, TEntry::FinalAngle, TEntry::Gravity,
                             TEntry::ProjectileMass, TEntry::BeamLength, TEntry::Force,
                             TEntry::ForceDist, TEntry::PivotHeight, TEntry::SpringK})
    EXPECT_EQ(listed.Entry(entry), window.Values.EntryValue(entry)) << static_cast<int>(entry);
  for (int spin = 0; spin < kSpinCount; ++spin)
    EXPECT_EQ(listed.Spins[spin], window.Values.SpinValue(static_cast<TSpin>(spin)));
  EXPECT_EQ(listed.SpringDrive, window.Values.SpringDrive());
  EXPECT_EQ(listed.DragLaw, window.Values.DragLaw());
  EXPECT_EQ(listed.UnitsIndex, 1);
  EXPECT_EQ(window.ShownPage, window.ListedPage);
  // The samples handed over are the throw's own, which the listed summary
  // summarises.
  const TCatapult& thrown = window.Session.Catapult();
  ASSERT_GT(thrown.FlightCount, 0);
  EXPECT_EQ(window.ListedFlightCount, thrown.FlightCount);
  ASSERT_TRUE(window.ListedLanding.has_value());
  EXPECT_EQ(window.ListedLanding, SummariseThrow(thrown).LandingX);

  // A change of the catapult clears what was shown of the throw.
  window.Type(TEntry::FinalAngle, 47.5L);
  EXPECT_EQ(window.Presented.back(), "clear");
}

TEST_F(SessionTest, ALoadIsJudgedByTheStateItEndsIn) {
  // On the way the spring's fixed end sits on the force point (0 / 0); the
  // force distance that comes after moves it off.
  TScriptedWindow probe;
  const long double forceDist = probe.Values.EntryValue(TEntry::ForceDist);
  const std::string onTheWay = WriteFile(
      "way.cat", "[Geometry]\nInitial Angle=0\nFixed Spring End=1\nSpring Fixed X=" +
                     Number(forceDist) + "\nSpring Fixed Y=0\nBeam Force Dist.=" +
                     Number(forceDist / 2) + "\n");
  TScriptedWindow window;
  window.Command([&] { window.Session.LoadCatapult(onTheWay); });
  EXPECT_TRUE(window.Errors.empty()) << window.Errors.front();
  EXPECT_FALSE(window.Session.Modified());

  // The same values typed one by one: the state on the way is a fault of its own.
  TScriptedWindow typed;
  typed.Type(TEntry::InitialAngle, 0);
  typed.Type(TEntry::SpringFixedX, forceDist);
  typed.Type(TEntry::SpringFixedY, 0);
  EXPECT_EQ(typed.Errors.size(), 1u);

  // A load that ends in the fault shows it once.
  const std::string endsBad = WriteFile(
      "bad.cat", "[Geometry]\nInitial Angle=0\nFixed Spring End=1\nSpring Fixed X=" +
                     Number(forceDist) + "\nSpring Fixed Y=0\nBeam Force Dist.=" +
                     Number(forceDist) + "\n");
  TScriptedWindow bad;
  bad.Command([&] { bad.Session.LoadCatapult(endsBad); });
  EXPECT_EQ(bad.Errors.size(), 1u);
}

TEST_F(SessionTest, TheModifiedFlagFollowsChangesSavesAndLoads) {
  TScriptedWindow window;
  EXPECT_FALSE(window.Session.Modified());
  window.Type(TEntry::BeamMass, 3);  // raises nothing
  EXPECT_FALSE(window.Session.Modified());
  window.Type(TEntry::FinalAngle, 47.5L);
  EXPECT_TRUE(window.Session.Modified());
  window.SaveChoices.push_back(Path("saved.cat"));
  window.Command([&] { window.Session.SaveBtnClick(); });
  EXPECT_FALSE(window.Session.Modified());
  window.Type(TEntry::FinalAngle, 55);
  window.Answers.push_back(TAnswer::No);
  window.Command([&] { window.Session.LoadCatapult(Path("saved.cat")); });
  EXPECT_FALSE(window.Session.Modified());
  EXPECT_EQ(window.Values.EntryValue(TEntry::FinalAngle), 47.5L);
  // A conversion of the values changes them.
  window.Answers.push_back(TAnswer::Yes);
  window.Command([&] { window.SetUnitsIndex(1); });
  EXPECT_TRUE(window.Session.Modified());
  // The activation's diagram starts the catapult unchanged.
  window.Command([&] { window.Session.ActivateDiagram(); });
  EXPECT_FALSE(window.Session.Modified());
}

TEST_F(SessionTest, ALoadOverAChangedCatapultAsksFirst) {
  struct TCase {
    const char* What;
    TAnswer Answer;
    bool HasFile;                        // a current file to save to
    std::optional<std::string> Chosen;   // the save dialog's answer, when asked
    bool Loads, Saves;
  };
  const TCase cases[] = {
      {"cancel", TAnswer::Cancel, true, std::nullopt, false, false},
      {"no", TAnswer::No, true, std::nullopt, true, false},
      {"yes", TAnswer::Yes, true, std::nullopt, true, true},
      {"yes, no file, named", TAnswer::Yes, false, "named.cat", true, true},
      {"yes, no file, dialog declined", TAnswer::Yes, false, std::nullopt, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string other = WriteFile("other.cat", "[Geometry]\nFinal Angle=30\n");
    std::filesystem::remove(Path("current.cat"));
    std::filesystem::remove(Path("named.cat"));
    TScriptedWindow window;
    if (c.HasFile) {
      window.SaveChoices.push_back(Path("current.cat"));
      window.Command([&] { window.Session.SaveBtnClick(); });
    }
    window.Type(TEntry::FinalAngle, 60);
    window.Questions.clear();
    window.Answers.push_back(c.Answer);
    if (!c.HasFile && c.Answer == TAnswer::Yes)
      window.SaveChoices.push_back(c.Chosen ? std::optional(Path(*c.Chosen)) : std::nullopt);
    window.Command([&] { window.Session.LoadCatapult(other); });

    ASSERT_FALSE(window.Questions.empty());
    EXPECT_EQ(window.Questions.front(), "Save current catapult first?");
    EXPECT_EQ(window.Values.EntryValue(TEntry::FinalAngle), c.Loads ? 30 : 60);
    EXPECT_EQ(window.Session.Modified(), !c.Loads);
    EXPECT_EQ(window.Session.CatFileName(),
              c.Loads ? other : c.HasFile ? Path("current.cat") : std::string());
    const std::string saved = c.HasFile ? Path("current.cat") : c.Chosen ? Path(*c.Chosen) : "";
    if (c.Saves) {
      TSetupValues read('.');
      ReadCatapult(saved, read, '.');
      EXPECT_EQ(read.EntryValue(TEntry::FinalAngle), 60);
    }
    EXPECT_TRUE(window.Errors.empty());
  }
}

// A silent window used again, started over, throws as one made anew: no
// value, unit system, model field or picture of the throw before leaks in.
TEST_F(SessionTest, ASilentWindowStartedOverThrowsAsOneMadeAnew) {
  const std::string before = WriteFile(
      "before.cat", "[General]\nUnitstype=2\nGravity=32\n[Geometry]\nFixed Spring End=0\n"
                    "Beam Length=7\nFinal Angle=80\n");
  // Its model build faults part way, leaving the fields after the fault as
  // they were.
  const std::string faulting = WriteFile(
      "faulting.cat", "[Geometry]\nInitial Angle=0\nSpring Fixed X=-1\nSpring Fixed Y=0\n");
  const std::string after = WriteFile("after.cat", "[Geometry]\nFinal Angle=60\n");
  for (const std::string& next : {faulting, after}) {
    SCOPED_TRACE(next);
    TSilentWindow used('.');
    used.Load(before, TIniReader::FromFile(before));
    used.Fire();
    used.Restart();
    used.Load(next, TIniReader::FromFile(next));
    const TThrowListing again = used.Fire();

    TSilentWindow fresh('.');
    fresh.Load(next, TIniReader::FromFile(next));
    const TThrowListing anew = fresh.Fire();
    EXPECT_EQ(again.Firing, anew.Firing);
    EXPECT_EQ(again.Flight, anew.Flight);
    EXPECT_EQ(again.Error, anew.Error);
    EXPECT_EQ(used.Values.Texts, fresh.Values.Texts);
    EXPECT_EQ(used.Session.UnitsIndex(), fresh.Session.UnitsIndex());
    EXPECT_EQ(used.Session.LengthUnit(), fresh.Session.LengthUnit());
    EXPECT_EQ(used.Session.Catapult().BeamLength, fresh.Session.Catapult().BeamLength);
    EXPECT_EQ(used.Session.Picture().DrawScale, fresh.Session.Picture().DrawScale);
  }
}

}  // namespace
}  // namespace velmora::session_test
