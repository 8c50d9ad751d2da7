#include "CatapultFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "FloatText.h"
#include "MathError.h"
#include "SetupValues.h"
#include "TempFolder.h"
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
                                "Edit12", "Edit13", "Edit14", "Edit16"};
  return names[static_cast<int>(e)];
}

std::string SpinName(TSpin s) {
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
  void SetSpinValue(TSpin s, int32_t v) override {
    log.push_back(SpinName(s) + " " + std::to_string(v));
  }
  std::vector<std::string> log;
};

const std::vector<std::string> kDefaultLoad = {
    "units 0",       "Edit3 9.8",    "Edit14 0",     "Edit1 0",      "Edit6 45",
    "Edit16 1",      "spring",       "Edit10 1",     "Edit11 1",     "Edit13 25",
    "Edit7 1",       "Edit9 3",      "Edit8 2",      "Edit12 0",     "Edit4 2",
    "Maxsecs 1",     "Maxsecs2 10",  "ReturnSPS 20", "ReturnSPS2 20", "CalcSPRet 10",
    "CalcSPRet2 10",
};

class CatapultFile : public TempFolderTest {
 protected:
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
  ReadCatapult(Path("none.cat"), sink, '.');
  EXPECT_EQ(sink.log, kDefaultLoad);
}

TEST_F(CatapultFile, RotationalFileReadsItsForceAndLeavesTheSpringsEnd) {
  const auto log = Load(
      "[Geometry]\nFixed Spring End=0\nFixed Angle Force=50\nSpring Fixed X=7\n");
  ASSERT_GE(log.size(), 9u);
  EXPECT_EQ(log[6], "rotational");
  EXPECT_EQ(log[7], "Edit2 50");
  EXPECT_EQ(log[8], "Edit13 25");  // then straight on with the spring constant

  TSetupValues v('.');
  v.Text(TEntry::SpringFixedX) = "3";
  v.Text(TEntry::SpringFixedY) = "4";
  ReadCatapult(Path("in.cat"), v, '.');
  EXPECT_FALSE(v.Spring);
  EXPECT_EQ(v.Text(TEntry::Force), "50");
  EXPECT_EQ(v.Text(TEntry::SpringFixedX), "3");
  EXPECT_EQ(v.Text(TEntry::SpringFixedY), "4");
}

TEST_F(CatapultFile, UnreadableValuesTakeTheirDefaults) {
  struct Case {
    const char* text;
    char separator;
    const char* expected;  // an entry of the load log
  };
  const Case cases[] = {
      {"[General]\nGravity=abc\n", '.', "Edit3 9.8"},
      {"[General]\nGravity=\n", '.', "Edit3 9.8"},
      {"[Geometry]\nBeam Length=2,5\n", '.', "Edit9 3"},  // another separator
      {"[Geometry]\nBeam Length=2,5\n", ',', "Edit9 2.5"},
      {"[Geometry]\nBeam Length=1E400\n", '.', "Edit9 3"},
      {"[General]\nUnitstype=0x3\n", '.', "units 3"},
      {"[General]\nUnitstype=three\n", '.', "units 0"},
      {"[General]\nUnitstype=7\n", '.', "units 0"},  // no such system
      {"[General]\nUnitstype=-1\n", '.', "units 0"},
      {"[Simulator]\nFire Return rate=0x64\n", '.', "ReturnSPS 100"},
      {"[Simulator]\nFire Max Secs=5000\n", '.', "Maxsecs 100"},
      {"[Simulator]\nFire Return rate=5000\n", '.', "ReturnSPS 1000"},
      {"[Simulator]\nFlight Calc per return=0\n", '.', "CalcSPRet2 1"},
      {"[Simulator]\nFlight Max Secs=-3\n", '.', "Maxsecs2 1"},
      {"[Simulator]\nFlight Return rate=33\n", '.', "ReturnSPS2 33"},
      {"[Geometry]\nFixed Spring End=2\n", '.', "spring"},
      {"[Geometry]\nFixed Spring End=junk\n", '.', "spring"},
      {"[geometry]\nfixed spring end = 0x0\n", '.', "rotational"},
  };
  for (const Case& c : cases) {
    const auto log = Load(c.text, c.separator);
    EXPECT_NE(std::find(log.begin(), log.end(), c.expected), log.end())
        << c.text << " should give " << c.expected;
  }
}

TEST_F(CatapultFile, OutOfRangeUnitsLoadTheNumbersUnchanged) {
  TSetupValues v('.');
  v.Units = 2;
  WriteFile(Path("in.cat"), "[General]\nUnitstype=9\n[Geometry]\nBeam Length=5\n");
  ReadCatapult(Path("in.cat"), v, '.');
  EXPECT_EQ(v.Units, 0);
  EXPECT_EQ(v.Text(TEntry::BeamLength), "5");
}

TEST_F(CatapultFile, WritesEveryKeyInTheFilesOrder) {
  TSetupValues v('.');
  WriteCatapult(Path("out.cat"), v, '.');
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
                                         "ReturnSPS", "ReturnSPS2", "CalcSPRet", "CalcSPRet2"};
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
    WriteCatapult(path + "/x.cat", v, '.');
    FAIL();
  } catch (const velmora::EFileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + "/x.cat");
  }
  v.Text(TEntry::BeamLength) = "1E400";  // more than a double holds
  EXPECT_THROW(WriteCatapult(path, v, '.'), velmora::EMathError);
  EXPECT_EQ(ReadFile(path), old);
}

TEST_F(CatapultFile, HostileFilesLoadAsDefaults) {
  std::mt19937 random(20240611);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const char nulKeys[] = "[General]\nUnitstype\0=2\n[Geometry]\0\nBeam Length=9\n";
  std::string brackets;
  for (int i = 0; i < 100000; ++i) brackets += (i % 3 ? "[\n" : "=]\r");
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
