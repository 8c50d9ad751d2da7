#include "CatapultFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FloatText.h"
#include "MathError.h"
#include "SetupValues.h"
#include "TempFolder.h"
#include "Units.h"
#include "WholeFile.h"

using velmora::ReadCatapult;
using velmora::TEntry;
using velmora::TSetupValues;
using velmora::TSpin;
using velmora::WriteCatapult;

namespace {

std::string EntryName(TEntry e) {
  static const char* names[] = {"Edit1",  "Edit2",  "Edit3",  "Edit4",  "Edit6",
                                "Edit7",  "Edit8",  "Edit9",  "Edit10", "Edit11",
                                "Edit12", "Edit13", "Edit14", "Edit16", "Edit5",
                                "Edit15", "DragCd", "ProjectileDiameter", "AirDensity",
                                "WindSpeed", "TaperRatio", "MeasuredInertia", "MeasuredCentre",
                                "HardwareMass1", "HardwareDist1", "HardwareMass2",
                                "HardwareDist2", "HardwareMass3", "HardwareDist3"};
  static_assert(std::size(names) == velmora::kEntryCount);
  return names[static_cast<int>(e)];
}

std::string SpinName(TSpin s) {
  // In TSpin's order, the three of the firing and then the three of the flight. The load hands
  // them over in another order, in pairs (Maxsecs, Maxsecs2, ReturnSPS and so on), so this table
  // cannot be copied from an expected log.
  static const char* names[] = {"Maxsecs",  "ReturnSPS",  "CalcSPRet",
                                "Maxsecs2", "ReturnSPS2", "CalcSPRet2"};
  return names[static_cast<int>(s)];
}

// Logs what a load hands over, in order, the way the window receives it.
class LoadLog : public velmora::TSetupSink {
 public:
  void SetUnitsIndex(int32_t index) override { log.push_back("units " + std::to_string(index)); }
  void SetEntryValue(TEntry e, long double v) override {
    log.push_back(EntryName(e) + " " + velmora::FormatFloat(v, '.'));
  }
  void SetSpringDrive(bool spring) override { log.push_back(spring ? "spring" : "rotational"); }
  void SetDragLaw(velmora::TDragLaw law) override {
    log.push_back("drag law " + std::to_string(static_cast<int>(law)));
  }
  void SetBeamShape(velmora::TBeamShape shape) override {
    log.push_back("beam shape " + std::to_string(static_cast<int>(shape)));
  }
  void SetSpinValue(TSpin s, int32_t v) override {
    log.push_back(SpinName(s) + " " + std::to_string(v));
  }
  void SetFiringWeights(bool weights) override { log.push_back(weights ? "weights 1" : "weights 0"); }
  void SetAddedDrives(const std::vector<velmora::TAddedDrive>& drives) override {
    log.push_back("drives " + std::to_string(drives.size()));
  }
  std::vector<std::string> log;
};

const std::vector<std::string> kDefaultLoad = {
    "units 0",       "Edit3 9.8",    "Edit14 0",     "Edit1 0",      "Edit6 45",
    "Edit16 1",      "spring",       "Edit10 1",     "Edit11 1",     "Edit13 25",
    "Edit7 1",       "Edit9 3",      "Edit8 2",      "Edit12 0",     "Edit4 2",
    "Maxsecs 1",     "Maxsecs2 10",  "ReturnSPS 20", "ReturnSPS2 20", "CalcSPRet 10",
    "CalcSPRet2 10",
    // The Advanced page's options, off: no friction, the drag as specified,
    // and the quadratic drag's values for a ball in air.
    "Edit5 0.1", "Edit15 0", "drag law 0", "DragCd 0.47", "ProjectileDiameter 0.1",
    "AirDensity 1.225", "WindSpeed 0",
    // The uniform beam, the other shapes' values and no hardware.
    "beam shape 0", "TaperRatio 1", "MeasuredInertia 1", "MeasuredCentre 0", "HardwareMass1 0",
    "HardwareDist1 0", "HardwareMass2 0", "HardwareDist2 0", "HardwareMass3 0", "HardwareDist3 0",
    // No drive beside the first, and no weights in the firing.
    "weights 0", "drives 0",
};

class CatapultFile : public TempFolderTest {
 protected:
  // Writes the text to in.cat and returns the log of loading it. The list of unreadable values is
  // dropped here, so tests that check it call ReadCatapult themselves. The file stays in the
  // folder, and some tests load it a second time into a TSetupValues.
  std::vector<std::string> Load(const std::string& text, char separator = '.') {
    WriteFile(Path("in.cat"), text);
    LoadLog sink;
    ReadCatapult(Path("in.cat"), sink, separator);
    return sink.log;
  }
};

TEST_F(CatapultFile, GeneralOnlyFileLoadsItsUnitsAndEveryDefaultInOrder) {
  std::vector<std::string> expected = kDefaultLoad;
  expected[0] = "units 2";
  // The designed keys' defaults are the same numbers in feet; the options'
  // the same bearing, ball and air: 0.1 m, 1.225 kg/m^3 (2.25 lb a kg).
  for (std::string& value : expected) {
    if (value == "Edit5 0.1") value = "Edit5 0.32808";
    if (value == "ProjectileDiameter 0.1") value = "ProjectileDiameter 0.32808";
    if (value == "AirDensity 1.225") value = "AirDensity 0.0780511556907365";
    // The measured beam's 1 kg m^2: 2.25 lb a kg times 3.2808 ft a metre, squared.
    if (value == "MeasuredInertia 1") value = "MeasuredInertia 24.21820944";
  }
  EXPECT_EQ(Load("[General]\r\nUnitstype=2\r\n"), expected);

  TSetupValues v('.');
  ReadCatapult(Path("in.cat"), v, '.');
  EXPECT_EQ(v.Units, 2);
  EXPECT_EQ(v.Text(TEntry::Force), "100");  // no rotational force in the file
  EXPECT_EQ(v.Text(TEntry::BeamLength), "3");
  EXPECT_TRUE(v.Spring);
}

TEST_F(CatapultFile, MissingFileLoadsTheDefaults) {
  LoadLog sink;
  // No file of this name was written. The load must neither throw nor leave the sink without
  // values, but go through the whole default sequence.
  ReadCatapult(Path("none.cat"), sink, '.');
  EXPECT_EQ(sink.log, kDefaultLoad);
}

TEST_F(CatapultFile, RotationalFileReadsItsForceAndLeavesTheSpringsEnd) {
  const auto log = Load(
      "[Geometry]\nFixed Spring End=0\nFixed Angle Force=50\nSpring Fixed X=7\n");
  // Stops the test here if the log is short, since the lines below index up to entry 8.
  ASSERT_GE(log.size(), 9u);
  EXPECT_EQ(log[6], "rotational");
  EXPECT_EQ(log[7], "Edit2 50");
  EXPECT_EQ(log[8], "Edit13 25");  // then straight on with the spring constant

  TSetupValues v('.');
  // Neither the file's 7 nor the load's default of 1, so finding 3 and 4 afterwards shows that a
  // rotational load sets neither end of the spring, even with one of them in the file.
  v.Text(TEntry::SpringFixedX) = "3";
  v.Text(TEntry::SpringFixedY) = "4";
  ReadCatapult(Path("in.cat"), v, '.');
  EXPECT_FALSE(v.Spring);
  EXPECT_EQ(v.Text(TEntry::Force), "50");
  EXPECT_EQ(v.Text(TEntry::SpringFixedX), "3");
  EXPECT_EQ(v.Text(TEntry::SpringFixedY), "4");
}

// A value that is there but does not read takes its key's default and is
// named; a missing key, or a number out of its field's range, is not.
TEST_F(CatapultFile, UnreadableValuesTakeTheirDefaultsAndAreNamed) {
  struct Case {
    const char* text;
    char separator;
    const char* expected;  // an entry of the load log
    const char* said;      // what the load returns of it; empty for nothing
  };
  const Case cases[] = {
      {"[General]\nGravity=abc\n", '.', "Edit3 9.8",
       "General/Gravity: 'abc' does not read as a number"},
      {"[General]\nGravity=\n", '.', "Edit3 9.8", "General/Gravity: '' does not read as a number"},
      {"[general]\ngravity=1E4000\n", '.', "Edit3 9.8",
       "General/Gravity: '1E4000' does not read as a number"},
      {"[General]\nGravity=5;comment\n", ',', "Edit3 9.8",
       "General/Gravity: '5;comment' does not read as a number"},
      {"[General]\nGravity=1,2.5\n", '.', "Edit3 9.8",
       "General/Gravity: '1,2.5' does not read as a number"},
      {"[Geometry]\nBeam Length=1E400\n", '.', "Edit9 3",  // beyond a double
       "Geometry/Beam Length: '1E400' does not read as a number"},
      {"[General]\nUnitstype=three\n", '.', "units 0",
       "General/Unitstype: 'three' does not read as a whole number"},
      {"[Simulator]\nFire Return rate=99999999999\n", '.', "ReturnSPS 20",
       "Simulator/Fire Return rate: '99999999999' does not read as a whole number"},
      {"[Geometry]\nFixed Spring End=junk\n", '.', "spring",
       "Geometry/Fixed Spring End: 'junk' does not read as a whole number"},
      {"[Geometry]\nBeam Length=1E-400\n", '.', "Edit9 0", ""},  // a number, of 0
      {"[General]\nUnitstype=0x3\n", '.', "units 3", ""},
      {"[General]\nUnitstype=7\n", '.', "units 0", ""},  // no such system
      {"[General]\nUnitstype=-1\n", '.', "units 0", ""},
      {"[Simulator]\nFire Return rate=0x64\n", '.', "ReturnSPS 100", ""},
      {"[Simulator]\nFire Max Secs=5000\n", '.', "Maxsecs 100", ""},
      {"[Simulator]\nFire Return rate=5000\n", '.', "ReturnSPS 1000", ""},
      {"[Simulator]\nFlight Calc per return=0\n", '.', "CalcSPRet2 1", ""},
      {"[Simulator]\nFlight Max Secs=-3\n", '.', "Maxsecs2 1", ""},
      {"[Simulator]\nFlight Return rate=33\n", '.', "ReturnSPS2 33", ""},
      {"[Geometry]\nFixed Spring End=2\n", '.', "spring", ""},
      {"[geometry]\nfixed spring end = 0x0\n", '.', "rotational", ""},
      {"[Other]\nGravity=abc\n", '.', "Edit3 9.8", ""},  // no key of ours
      // The Advanced page's options refuse what no catapult can have.
      {"[Air]\nDrag Cd=-0.5\n", '.', "DragCd 0.47",
       "Air/Drag Cd: '-0.5' is impossible: a drag coefficient cannot be negative"},
      {"[Air]\nAir Density=-1,2\n", ',', "AirDensity 1.225",
       "Air/Air Density: '-1,2' is impossible: a density cannot be negative"},
      {"[General]\nUnitstype=2\n[Air]\nProjectile Diameter=-1\n", '.',
       "ProjectileDiameter 0.32808",
       "Air/Projectile Diameter: '-1' is impossible: a diameter cannot be negative"},
      {"[Geometry]\nPivot Diameter=-0.1\n", '.', "Edit5 0.1",
       "Geometry/Pivot Diameter: '-0.1' is impossible: a diameter cannot be negative"},
      {"[Geometry]\nBearing Friction=-0.05\n", '.', "Edit15 0",
       "Geometry/Bearing Friction: '-0.05' is impossible: a friction coefficient cannot be "
       "negative"},
      {"[Air]\nDrag Law=2\n", '.', "drag law 0",
       "Air/Drag Law: '2' is impossible: the drag law is 0 (as specified) or 1 (quadratic)"},
      {"[Air]\nDrag Law=-1\n", '.', "drag law 0",
       "Air/Drag Law: '-1' is impossible: the drag law is 0 (as specified) or 1 (quadratic)"},
      {"[Air]\nDrag Law=1\nDrag Cd=0\nWind Speed=-30\n", '.', "DragCd 0", ""},
      {"[Geometry]\nPivot Diameter=0\n", '.', "Edit5 0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(Path("in.cat"), c.text);
    LoadLog sink;
    const std::vector<velmora::TUnreadValue> unread = ReadCatapult(Path("in.cat"), sink, c.separator);
    EXPECT_NE(std::find(sink.log.begin(), sink.log.end(), c.expected), sink.log.end())
        << "should give " << c.expected;
    std::vector<std::string> said;
    for (const auto& u : unread) said.push_back(velmora::UnreadValueText(u));
    EXPECT_EQ(said, std::string(c.said).empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.said});
    // Read without loading, the same.
    EXPECT_EQ(velmora::UnreadValues(velmora::TIniReader::FromFile(Path("in.cat")), c.separator).size(),
              unread.size());
  }
}

TEST_F(CatapultFile, UnreadValuesComeInTheOrderOfTheLoadWithTheirDefaults) {
  // The sections stand in the reverse of the order in which they are loaded, so a list that
  // followed the file would begin with Fire Max Secs. Under "," the value 0,05,1 has two decimal
  // separators and does not read.
  WriteFile(Path("in.cat"),
            "[Simulator]\nFire Max Secs=x\n[Geometry]\nBeam Mass=?\nFinal Angle=1..2\n"
            "[General]\nAir Drag Coef=0,05,1\n");
  LoadLog sink;
  const auto unread = ReadCatapult(Path("in.cat"), sink, ',');
  // Has to stop the test on a mismatch: the loop below indexes expected by the size of unread.
  ASSERT_EQ(unread.size(), 4u);
  const std::pair<const char*, const char*> expected[] = {
      {"Air Drag Coef", "0"}, {"Final Angle", "45"}, {"Beam Mass", "0"}, {"Fire Max Secs", "1"}};
  for (size_t i = 0; i < unread.size(); ++i) {
    EXPECT_EQ(unread[i].Key, expected[i].first);
    EXPECT_EQ(unread[i].Default, expected[i].second);
  }
  // A long value shows its start and its length, not all of it.
  WriteFile(Path("in.cat"), "[General]\nGravity=" + std::string(131072, '7') + "x\n");
  // The sink still holds the log of the first load, which does no harm because only the returned
  // list is looked at. The value is 131072 sevens and an x, hence 131073 characters, of which the
  // first 40 are shown.
  const auto longOne = ReadCatapult(Path("in.cat"), sink, '.');
  ASSERT_EQ(longOne.size(), 1u);
  EXPECT_EQ(velmora::UnreadValueText(longOne[0]),
            "General/Gravity: '" + std::string(40, '7') +
                "... (131073 characters)' does not read as a number");
}

// Written with "." and read under ",", or the other way, a file loads the
// same numbers: the form has no thousands separator, so either is a decimal
// separator. The file is written with the locale's one, as before.
TEST_F(CatapultFile, AFileOfEitherSeparatorLoadsTheSameUnderBoth) {
  // Builds the same file with either separator. The mass is written as 1E-2, without a separator,
  // so it covers a number with an exponent in both forms.
  auto file = [](const char* s) {
    return std::string("[General]\nGravity=32") + s + "17\nAir Drag Coef=0" + s +
           "05\n[Geometry]\nBeam Length=3" + s + "2808\nBeam Force Dist.=-0" + s +
           "5\nProjectile Mass=1E-2\n";
  };
  const std::string point = file("."), comma = file(",");
  for (const char separator : {'.', ','}) {
    for (const std::string& text : {point, comma}) {
      SCOPED_TRACE(std::string(1, separator) + " " + text);
      WriteFile(Path("in.cat"), text);
      TSetupValues v(separator);
      EXPECT_TRUE(ReadCatapult(Path("in.cat"), v, separator).empty());
      // The expected text in the form: always with the separator the load was given, not the one
      // in the file. A file with 32.17 read under "," must show 32,17.
      auto shown = [separator](std::string number) {
        std::replace(number.begin(), number.end(), '.', separator);
        return number;
      };
      EXPECT_EQ(v.Text(TEntry::Gravity), shown("32.17"));
      EXPECT_EQ(v.Text(TEntry::DragCoef), shown("0.05"));
      EXPECT_EQ(v.Text(TEntry::BeamLength), shown("3.2808"));
      EXPECT_EQ(v.Text(TEntry::ForceDist), shown("-0.5"));
      EXPECT_EQ(v.Text(TEntry::ProjectileMass), shown("0.01"));
      // Saves what was just loaded, so a file that came with the other separator is written with
      // the current one.
      WriteCatapult(Path("out.cat"), v, separator);
      EXPECT_NE(ReadFile(Path("out.cat")).find("Beam Length=" + shown("3.2808") + "\r\n"),
                std::string::npos);
    }
  }
}

// Why a file is no catapult to load; a missing one loads as the defaults.
TEST_F(CatapultFile, WhyAFileHoldsNoCatapult) {
  using velmora::TFileText;
  using TStatus = TFileText::TStatus;
  // The texts with NULs in them are given their length, as a string built from the literal alone
  // would end at the first NUL. One stray NUL ahead of a catapult key does not condemn a file,
  // whereas UTF-16 text or nothing but NULs is "not text". The last case carries an errno value,
  // and its reason is the system's message for it.
  const std::pair<TFileText, std::string> cases[] = {
      {{TStatus::Read, "[Geometry]\nBeam Mass=0\n"}, ""},
      {{TStatus::Read, std::string("\0junk\n[Geometry]\nBeam Mass=0\n", 27)}, ""},
      {{TStatus::Missing, ""}, ""},
      {{TStatus::Read, ""}, "no catapult key found"},
      {{TStatus::Read, "just words\n[Other]\nkey=1\n"}, "no catapult key found"},
      {{TStatus::Read, std::string("\xff\xfe[\0G\0e\0n\0]\0\n\0", 14)}, "not text"},
      {{TStatus::Read, std::string(1000, '\0')}, "not text"},
      {{TStatus::TooBig, ""}, "beyond the size limit of 1048576 bytes"},
      {{TStatus::NotAFile, ""}, "not a file"},
      {{TStatus::Unreadable, "", EACCES}, "Permission denied"},
  };
  for (const auto& [file, why] : cases) EXPECT_EQ(velmora::WhyNoCatapult(file), why) << file.Text;
}

TEST_F(CatapultFile, OutOfRangeUnitsLoadTheNumbersUnchanged) {
  TSetupValues v('.');
  // Starts at 2 so that the 0 below can only come from the load. The beam length must stay 5:
  // falling back to units 0 replaces the index and converts no number.
  v.Units = 2;
  WriteFile(Path("in.cat"), "[General]\nUnitstype=9\n[Geometry]\nBeam Length=5\n");
  ReadCatapult(Path("in.cat"), v, '.');
  EXPECT_EQ(v.Units, 0);
  EXPECT_EQ(v.Text(TEntry::BeamLength), "5");
}

TEST_F(CatapultFile, WritesEveryKeyInTheFilesOrder) {
  TSetupValues v('.');
  WriteCatapult(Path("out.cat"), v, '.');
  // Compared as a whole, which fixes the order of the sections and keys, the CRLF line ends and
  // the blank line between sections. A new TSetupValues has a spring drive and its options at
  // their defaults, so neither a Fixed Angle Force key nor an [Air] section appears.
  EXPECT_EQ(ReadFile(Path("out.cat")),
            "[General]\r\nUnitstype=0\r\nGravity=9.806\r\nAir Drag Coef=0.05\r\n"
            "\r\n[Geometry]\r\nInitial Angle=0\r\nFinal Angle=50\r\nPivot Height=1\r\n"
            "Fixed Spring End=1\r\nSpring Fixed X=1\r\nSpring Fixed Y=1\r\n"
            "Spring Constant=25\r\nBeam Force Dist.=-1\r\nBeam Length=2.5\r\n"
            "Beam Projectile Dist.=2\r\nBeam Mass=0\r\nProjectile Mass=1\r\n"
            "\r\n[Simulator]\r\nFire Max Secs=1\r\nFlight Max Secs=10\r\n"
            "Fire Return rate=20\r\nFlight Return rate=20\r\nFire Calc per return=10\r\n"
            "Flight Calc per return=10\r\n");
}

// Logs which values a save takes, in order; the window shows a field's
// message at the moment it is read.
class SaveLog : public velmora::TSetupSource {
 public:
  explicit SaveLog(bool spring) : spring_(spring) {}
  long double EntryValue(TEntry e) override {
    log.push_back(EntryName(e));
    return 1;
  }
  int32_t SpinValue(TSpin s) override {
    log.push_back(SpinName(s));
    return 1;
  }
  bool SpringDrive() override {
    log.push_back("drive");
    return spring_;
  }
  velmora::TDragLaw DragLaw() override {
    log.push_back("drag law");
    return velmora::TDragLaw::AsSpecified;
  }
  velmora::TBeamShape BeamShape() override {
    log.push_back("beam shape");
    return velmora::TBeamShape::Uniform;
  }
  std::vector<velmora::TAddedDrive> AddedDrives() override { return {}; }
  bool FiringWeights() override { return false; }
  int32_t UnitsIndex() override {
    log.push_back("units");
    return 0;
  }
  std::vector<std::string> log;

 private:
  bool spring_;
};

TEST_F(CatapultFile, SaveReadsEachValueOnceInTheFilesOrder) {
  SaveLog spring(true), rotational(false);
  WriteCatapult(Path("s.cat"), spring, '.');
  WriteCatapult(Path("r.cat"), rotational, '.');
  const std::vector<std::string> head = {"units", "Edit3", "Edit14", "Edit1", "Edit6", "Edit16",
                                         "drive"};
  const std::vector<std::string> tail = {"Edit13",   "Edit7",      "Edit9",     "Edit8",
                                         "Edit12",   "Edit4",      "Maxsecs",   "Maxsecs2",
                                         "ReturnSPS", "ReturnSPS2", "CalcSPRet", "CalcSPRet2",
                                         "Edit5",    "Edit15",     "drag law",  "DragCd",
                                         "ProjectileDiameter", "AirDensity", "WindSpeed",
                                         "beam shape", "TaperRatio", "MeasuredInertia",
                                         "MeasuredCentre", "HardwareMass1", "HardwareDist1",
                                         "HardwareMass2", "HardwareDist2", "HardwareMass3",
                                         "HardwareDist3"};
  auto expected = [&](std::vector<std::string> drive) {
    std::vector<std::string> all = head;
    all.insert(all.end(), drive.begin(), drive.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  EXPECT_EQ(spring.log, expected({"Edit10", "Edit11"}));
  EXPECT_EQ(rotational.log, expected({"Edit2"}));
}

TEST_F(CatapultFile, RotationalSaveOverASpringFileKeepsTheSpringsEnd) {
  const std::string path = Path("c.cat");
  // Holds two things the save must leave alone: the spring's end, at values other than the 1 and 1
  // that v has, and a section that is no part of a catapult.
  WriteFile(path, "[Geometry]\r\nSpring Fixed X=3\r\nSpring Fixed Y=4\r\n[Mine]\r\nnote=kept\r\n");
  TSetupValues v('.');
  v.Spring = false;
  v.Text(TEntry::Force) = "50";
  WriteCatapult(path, v, '.');
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("Spring Fixed X=3\r\nSpring Fixed Y=4\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Fixed Angle Force=50\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Mine]\r\nnote=kept\r\n"), std::string::npos) << text;

  TSetupValues back('.');
  ReadCatapult(path, back, '.');
  EXPECT_FALSE(back.Spring);
  EXPECT_EQ(back.Text(TEntry::Force), "50");
}

TEST_F(CatapultFile, SavedCatapultLoadsBackTheSame) {
  // Under "," throughout, with texts that must come back character for character, 1E-5 included.
  // The spins are chosen within their ranges, since a load would move others to the limit and the
  // comparison would fail.
  TSetupValues v(',');
  v.Units = 3;
  v.Text(TEntry::BeamLength) = "2,75";
  v.Text(TEntry::ForceDist) = "-0,125";
  v.Text(TEntry::DragCoef) = "1E-5";
  v.Text(TEntry::BeamMass) = "0,3";
  v.Spin(TSpin::ReturnSPS2) = 345;
  v.Spin(TSpin::CalcSPRet) = 77;
  WriteCatapult(Path("c.cat"), v, ',');
  TSetupValues back(',');
  ReadCatapult(Path("c.cat"), back, ',');
  EXPECT_EQ(back.Texts, v.Texts);
  EXPECT_EQ(back.Spins, v.Spins);
  EXPECT_EQ(back.Units, 3);
  EXPECT_TRUE(back.Spring);
}

TEST_F(CatapultFile, EntryThatIsNotANumberIsReportedAndSavedAsZero) {
  TSetupValues v('.');
  v.Text(TEntry::ProjectileDist) = "1-2";
  std::vector<TEntry> reported;
  // Called with the entry whose text is no number. The save carries on after it, and the list
  // below shows that the one bad entry is reported exactly once.
  v.OnNotANumber = [&](TEntry e, const std::string&) { reported.push_back(e); };
  WriteCatapult(Path("c.cat"), v, '.');
  EXPECT_EQ(reported, std::vector<TEntry>{TEntry::ProjectileDist});
  EXPECT_NE(ReadFile(Path("c.cat")).find("Beam Projectile Dist.=0\r\n"), std::string::npos);
}

TEST_F(CatapultFile, FailedSaveLeavesTheOldFile) {
  const std::string path = Path("c.cat");
  const std::string old = "[General]\nUnitstype=1\n";
  WriteFile(path, old);
  TSetupValues v('.');
  try {
    // The path treats c.cat, an ordinary file, as a folder, so the write has to fail whatever
    // rights the user running the test has.
    WriteCatapult(path + "/x.cat", v, '.');
    FAIL();
  } catch (const velmora::EFileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + "/x.cat");
  }
  // Unlike text that is no number, which is saved as 0, a number beyond the range of a double
  // stops the save with an exception. It must do so before the file is changed: the last line
  // finds the old text intact after both failures.
  v.Text(TEntry::BeamLength) = "1E400";  // more than a double holds
  EXPECT_THROW(WriteCatapult(path, v, '.'), velmora::EMathError);
  EXPECT_EQ(ReadFile(path), old);
}

TEST_F(CatapultFile, HostileFilesLoadAsDefaults) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(20240611);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // Kept as an array because its size counts the NULs inside it; sizeof less 1 drops only the
  // final one. With a NUL in the key's name and another after the section's header, neither the 2
  // nor the 9 may be loaded.
  const char nulKeys[] = "[General]\nUnitstype\0=2\n[Geometry]\0\nBeam Length=9\n";
  std::string brackets;
  for (int i = 0; i < 100000; ++i) brackets += (i % 3 ? "[\n" : "=]\r");
  // Several of these name units 2 in plain text, yet the expected log has units 0. In the last one
  // the setting itself is well formed, and it is the size alone, the limit plus the opening lines,
  // that keeps it from being loaded.
  const std::pair<const char*, std::string> files[] = {
      {"random bytes", noise},
      {"NUL bytes", std::string(5000, '\0')},
      {"NULs inside the keys", std::string(nulKeys, sizeof nulKeys - 1)},
      {"brackets and line ends", brackets},
      {"a 10 MB single line", "[General]Unitstype=2" + std::string(10 << 20, 'x')},
      {"past the size limit", "[General]\nUnitstype=2\n" + std::string(velmora::kMaxFileSize, ';')},
  };
  for (const auto& [name, text] : files) {
    EXPECT_EQ(Load(text), kDefaultLoad) << name;
  }
}

}  // namespace

namespace {

// Binary mode keeps CRLF as it is on systems that translate line ends, which the comparisons to
// the byte need. A file that cannot be opened gives an empty string, not an error.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The sample catapults hold none of the Advanced page's options: a save
// writes none of them either, and one saved catapult loaded and saved
// again stays as it was to the byte.
TEST_F(CatapultFile, AFileWithoutTheOptionsSavesAsItWas) {
  for (const char* name : {"Sample.cat", "Rotational.cat", "SpringUp.cat", "SpringDown.cat"}) {
    SCOPED_TRACE(name);
    const std::string original = Contents(std::string(VELMORA_SAMPLES_DIR) + "/" + name);
    ASSERT_FALSE(original.empty());
    WriteFile(Path("copy.cat"), original);
    TSetupValues v('.');
    ReadCatapult(Path("copy.cat"), v, '.');
    WriteCatapult(Path("copy.cat"), v, '.');
    const std::string saved = Contents(Path("copy.cat"));
    for (const char* option :
         {"[Air]", "Drag Law", "Pivot Diameter", "Bearing Friction", "[Beam]", "Hardware"})
      EXPECT_EQ(saved.find(option), std::string::npos) << option;
    TSetupValues again('.');
    ReadCatapult(Path("copy.cat"), again, '.');
    WriteCatapult(Path("copy.cat"), again, '.');
    EXPECT_EQ(Contents(Path("copy.cat")), saved);
  }
}

// The options' defaults are the values the first system's convert to, so
// a catapult in any system without them throws as its metric twin does,
// and one saved with them writes none of them.
TEST_F(CatapultFile, TheOptionsDefaultsAreTheSamePhysicalValuesInEverySystem) {
  TSetupValues metric('.');
  ReadCatapult(velmora::TIniReader(""), metric, '.');
  for (int32_t units = 0; units < velmora::kUnitSystemCount; ++units) {
    SCOPED_TRACE(units);
    TSetupValues loaded('.');
    ReadCatapult(velmora::TIniReader("[General]\nUnitstype=" + std::to_string(units) + "\n"), loaded, '.');
    TSetupValues converted = metric;
    velmora::ConvertUnits(0, units, metric, converted);
    for (const TEntry e : {TEntry::PivotDiameter, TEntry::BearingFriction, TEntry::DragCd,
                           TEntry::ProjectileDiameter, TEntry::AirDensity, TEntry::WindSpeed})
      EXPECT_EQ(loaded.Text(e), converted.Text(e)) << static_cast<int>(e);
    WriteCatapult(Path("units.cat"), loaded, '.');
    const std::string saved = Contents(Path("units.cat"));
    for (const char* option : {"[Air]", "Pivot Diameter", "Bearing Friction"})
      EXPECT_EQ(saved.find(option), std::string::npos) << option << "\n" << saved;
    std::filesystem::remove(Path("units.cat"));
  }
}

TEST_F(CatapultFile, TheOptionsRoundTripAndOnlyThoseThatDifferAreWritten) {
  TSetupValues v(',');
  v.Units = 1;  // centimetres and grams: the defaults are 10 cm, 0,001225 g/cm^3
  v.Text(TEntry::BearingFriction) = "0,15";
  v.Text(TEntry::WindSpeed) = "-250";
  v.Drag = velmora::TDragLaw::Quadratic;
  v.Text(TEntry::PivotDiameter) = "10";
  v.Text(TEntry::ProjectileDiameter) = "10";
  v.Text(TEntry::AirDensity) = "0,001225";
  WriteCatapult(Path("c.cat"), v, ',');
  const std::string text = Contents(Path("c.cat"));
  EXPECT_NE(text.find("Bearing Friction=0,15\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Air]\r\nDrag Law=1\r\nWind Speed=-250\r\n"), std::string::npos) << text;
  for (const char* absent : {"Pivot Diameter", "Projectile Diameter", "Air Density", "Drag Cd"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;

  TSetupValues back(',');
  ReadCatapult(Path("c.cat"), back, ',');
  EXPECT_EQ(back.Texts, v.Texts);
  EXPECT_EQ(back.Drag, velmora::TDragLaw::Quadratic);

  // Set back to their defaults, the options the file holds are written
  // again, so none of the old values is left to load.
  back.Text(TEntry::BearingFriction) = "0";
  back.Drag = velmora::TDragLaw::AsSpecified;
  WriteCatapult(Path("c.cat"), back, ',');
  TSetupValues again(',');
  again.Text(TEntry::BearingFriction) = "7";
  ReadCatapult(Path("c.cat"), again, ',');
  EXPECT_EQ(again.Text(TEntry::BearingFriction), "0");
  EXPECT_EQ(again.Drag, velmora::TDragLaw::AsSpecified);
}

TEST_F(CatapultFile, ADragLawItDoesNotKnowReadsAsSpecified) {
  // Two numbers that stand for no law, a word and an empty value: the law is read as a number, so
  // even the word quadratic does not select it.
  for (const char* value : {"2", "-1", "quadratic", ""}) {
    SCOPED_TRACE(value);
    WriteFile(Path("in.cat"), std::string("[Air]\nDrag Law=") + value + "\n");
    TSetupValues v('.');
    // Starts at the other law, so the load has to set AsSpecified actively; leaving the field
    // alone would fail.
    v.Drag = velmora::TDragLaw::Quadratic;
    ReadCatapult(Path("in.cat"), v, '.');
    EXPECT_EQ(v.Drag, velmora::TDragLaw::AsSpecified);
  }
}

namespace velmora {
namespace {

class BeamFile : public TempFolderTest {};

TEST_F(BeamFile, TheShapeAndHardwareRoundTripAndOnlyWhatDiffersIsWritten) {
  TSetupValues v('.');
  v.Shape = TBeamShape::Tapered;
  v.Text(TEntry::TaperRatio) = "0.4";
  v.Text(TEntry::HardwareMass2) = "0.25";
  v.Text(TEntry::HardwareDist2) = "-2";
  v.Text(TEntry::MeasuredInertia) = "1";  // its default: not written
  WriteCatapult(Path("c.cat"), v, '.');
  const std::string text = Contents(Path("c.cat"));
  EXPECT_NE(text.find("[Beam]\r\nShape=1\r\nTaper Ratio=0.4\r\nHardware 2 Mass=0.25\r\n"
                      "Hardware 2 Dist.=-2\r\n"),
            std::string::npos)
      << text;
  for (const char* absent : {"Measured", "Hardware 1", "Hardware 3"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;

  TSetupValues back('.');
  ReadCatapult(Path("c.cat"), back, '.');
  EXPECT_EQ(back.Texts, v.Texts);
  EXPECT_EQ(back.Shape, TBeamShape::Tapered);

  // Back to the uniform beam, the shape the file holds is written again.
  back.Shape = TBeamShape::Uniform;
  WriteCatapult(Path("c.cat"), back, '.');
  TSetupValues again('.');
  again.Shape = TBeamShape::Measured;
  ReadCatapult(Path("c.cat"), again, '.');
  EXPECT_EQ(again.Shape, TBeamShape::Uniform);
}

TEST_F(BeamFile, AShapeItDoesNotKnowReadsAsUniform) {
  const std::pair<const char*, TBeamShape> cases[] = {
      {"2", TBeamShape::Measured}, {"1", TBeamShape::Tapered}, {"3", TBeamShape::Uniform},
      {"-1", TBeamShape::Uniform}, {"tapered", TBeamShape::Uniform}, {"", TBeamShape::Uniform}};
  for (const auto& [value, shape] : cases) {
    SCOPED_TRACE(value);
    WriteFile(Path("in.cat"), std::string("[Beam]\nShape=") + value + "\n");
    TSetupValues v('.');
    v.Shape = TBeamShape::Tapered;
    ReadCatapult(Path("in.cat"), v, '.');
    EXPECT_EQ(v.Shape, shape);
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A Setup page's text, the one studies load their catapult from, loads as
// that page: every entry to its last bit (the page holds values a field
// writes), the spin values, the drive, the unit system, the drag law and
// the beam's shape, with no value unread.
TEST(CatapultText, APagesTextLoadsAsThePage) {
  TSetupData rotational = DesignedSetup();
  rotational.SpringDrive = false;
  rotational.UnitsIndex = 2;
  rotational.DragLaw = TDragLaw::Quadratic;
  rotational.BeamShape = TBeamShape::Tapered;
  rotational.Entries[static_cast<int>(TEntry::FinalAngle)] = 52.125L;
  rotational.Spins[static_cast<int>(TSpin::ReturnSPS2)] = 345;
  for (const TSetupData& page : {DesignedSetup(), rotational}) {
    const std::string text = CatapultText(page);
    const TIniReader ini(text);
    TSetupValues back('.');
    EXPECT_TRUE(ReadCatapult(ini, back, '.').empty()) << text;
    EXPECT_EQ(back.Spring, page.SpringDrive);
    EXPECT_EQ(back.Units, page.UnitsIndex);
    EXPECT_EQ(back.Drag, page.DragLaw);
    EXPECT_EQ(back.Shape, page.BeamShape);
    EXPECT_EQ(back.Spins, page.Spins);
    for (int i = 0; i < kEntryCount; ++i)
      EXPECT_EQ(back.EntryValue(static_cast<TEntry>(i)), page.Entries[i]) << i;
  }
}

}  // namespace
}  // namespace velmora
