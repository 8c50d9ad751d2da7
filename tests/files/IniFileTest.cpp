/*
 * Checks the reading and writing of INI text, first on strings in memory and then on files in a
 * temporary folder. The table tests hand a literal text to a TIniReader, or to Apply of a
 * TIniWriter, and compare the answer. A writer is given its keys first and merges them into the
 * old text when Apply or Save is called. The disk tests build on that: they save, compare the
 * file's bytes, and check that a refused or broken save leaves the old file as it was.
 */
#include "IniFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include "MathError.h"
#include "TempFolder.h"
#include "WholeFile.h"

using velmora::EFileWriteError;
using velmora::TIniReader;
using velmora::TIniWriter;

namespace {

struct LookupCase {
  std::string text;
  const char* section;
  const char* key;
  // No value means the key must not be found, which differs from an empty text: "k=" is found and
  // gives "".
  std::optional<std::string> value;
};

TEST(IniReader, FindsKeysByTheRulesOfTheForm) {
  using namespace std::string_literals;
  // The row with a NUL needs the s suffix. As a plain literal it would end at the NUL when turned
  // into a std::string, the reader would see k=1, and the row would fail.
  const LookupCase cases[] = {
      {"[General]\nGravity=9.8\n", "General", "Gravity", "9.8"},
      {"[general]\r\n  GRAVITY = 9.8 \r\n", "General", "Gravity", "9.8"},  // case, blanks, CR LF
      {"[ Geometry ]\tBeam=1\n", "Geometry", "Beam", std::nullopt},  // not a line of its own
      {"[Geometry]\nGravity=1\n", "General", "Gravity", std::nullopt},
      {"Gravity=1\n[General]\n", "General", "Gravity", std::nullopt},  // before any section
      {"[A]\nx=1\nx=2\n", "A", "x", "1"},                               // the first key counts
      {"[A]\nx=1\n[B]\n[a]\nx=2\ny=3\n", "A", "y", std::nullopt},       // the first section counts
      {"[A]\nk=a=b\n", "A", "k", "a=b"},
      {"[A]\nk=\n", "A", "k", ""},
      {"[A]\n;k=1\nk=2\n", "A", "k", "2"},  // a comment is no key
      {"[A] comment\nk=1", "A", "k", "1"},  // no line end at the end
      {"[A\nk=1\n", "A", "k", std::nullopt},
      {"[A]\nk=1\0\n"s, "A", "k", std::nullopt},  // a line with a NUL is junk
      {"\xff\xfe\x01junk\n[A]\r\n\x80\x81=2\nk=3\n", "A", "k", "3"},
      {"\xEF\xBB\xBF[General]\r\nUnitstype=2\r\n", "General", "Unitstype", "2"},  // UTF-8 BOM
      {"\xEF\xBB\xBF", "A", "k", std::nullopt},
      {"[A]\rk=1\rj=2\r", "A", "j", "2"},            // old Mac line ends
      {"[A]\rk=1\r[B]\rk=2", "A", "k", "1"},
      {"[A]\r\n\rk=1\n\r\nj=2", "A", "j", "2"},   // mixed
  };
  for (const LookupCase& c : cases) {
    const TIniReader reader(c.text);
    const auto value = reader.Value(c.section, c.key);
    EXPECT_EQ(value.has_value(), c.value.has_value()) << c.text;
    // Texts are compared only when both sides have one. A difference in presence is already
    // reported above, and reading an empty optional is undefined.
    if (value && c.value) {
      EXPECT_EQ(*value, *c.value) << c.text;
    }
  }
}

TEST(IniReader, IntegersInDecimalOrHexWithinThirtyTwoBits) {
  // The -99 is the default handed to ReadInteger below, so it marks the texts that must be
  // refused. Values beyond the range are refused and not wrapped: 0x80000000 gives the default,
  // not the lowest integer. That integer is written as -2147483647 - 1 because 2147483648 does not
  // fit an int.
  const std::pair<const char*, int32_t> cases[] = {
      {"12", 12},           {"-7", -7},           {"+3", 3},
      {" 42 ", 42},         {"0x1F", 31},         {"0X10", 16},
      {"-0x10", -16},       {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", -99},  {"0x80000000", -99},  {"99999999999999999999", -99},
      {"1.5", -99},         {"abc", -99},         {"", -99},
      {"0x", -99},          {"12 3", -99},        {"0x1g", -99},
      {"-", -99},           {"0x-1", -99},
  };
  for (const auto& [text, expected] : cases) {
    const TIniReader ini(std::string("[S]\nk=") + text + "\n");
    EXPECT_EQ(ini.ReadInteger("S", "k", -99), expected) << '"' << text << '"';
  }
  // An empty text has neither section nor key, so the default comes back.
  EXPECT_EQ(TIniReader("").ReadInteger("S", "k", 5), 5);
}

TEST(IniReader, FloatsByTheEntryFieldsRuleAsDoubles) {
  struct Case {
    const char* text;
    char separator;
    double expected;
  };
  // An expected -1 is the default handed to ReadFloat, so it marks a refused text, such as one
  // with both separators. Overflow and underflow differ: 1E400 is refused, while 1E-400 is
  // accepted as 0.
  const Case cases[] = {
      {"9.8", '.', 9.8},    {"9,8", '.', 9.8},  // the other separator reads too
      {"9,8", ',', 9.8},    {"9.8", ',', 9.8},  {"abc", '.', -1},
      {"1,2.5", '.', -1},   {"1.2,5", ',', -1}, {"1.5", ';', 1.5},
      {"", '.', -1},        {"-", '.', -1},     {"1E3", '.', 1000},
      {" 2.5 ", '.', 2.5},  {"1E400", '.', -1},  // beyond a double
      {"1E-400", '.', 0},
  };
  for (const Case& c : cases) {
    const TIniReader ini(std::string("[S]\nk=") + c.text + "\n");
    EXPECT_EQ(ini.ReadFloat("S", "k", -1, c.separator), c.expected) << '"' << c.text << '"';
  }
  // The double nearest, not the 80-bit value narrowed later.
  EXPECT_EQ(TIniReader("[S]\nk=0.1").ReadFloat("S", "k", 0, '.'), 0.1);
}

TEST(IniReader, BooleansAreIntegers) {
  // Any integer but zero is true, so 5 is true and 0x0 is false. The junk key is asked with both
  // defaults, since one alone could not tell the default from a fixed answer.
  const TIniReader ini("[S]\none=1\nzero=0\nfive=5\nhex=0x0\njunk=yes\n");
  EXPECT_TRUE(ini.ReadBool("S", "one", false));
  EXPECT_FALSE(ini.ReadBool("S", "zero", true));
  EXPECT_TRUE(ini.ReadBool("S", "five", false));
  EXPECT_FALSE(ini.ReadBool("S", "hex", true));
  EXPECT_TRUE(ini.ReadBool("S", "junk", true));
  EXPECT_FALSE(ini.ReadBool("S", "junk", false));
  EXPECT_TRUE(ini.ReadBool("S", "missing", true));
}

TEST(IniReader, StringsAsTheyStand) {
  // The value runs from the first equals sign to the end of the line, so a path may hold another
  // one. Key names may hold blanks.
  const TIniReader ini("[General]\nCat Filename=/home/x/My cat=1.cat\n");
  EXPECT_EQ(ini.ReadString("general", "cat filename", "d"), "/home/x/My cat=1.cat");
  EXPECT_EQ(ini.ReadString("General", "Other", "d"), "d");
}

struct ApplyCase {
  const char* name;
  const char* old;
  const char* expected;
};

TEST(IniWriter, ReplacesAppendsAndKeepsEverythingElse) {
  // Each row gets the same edit, x=9 in section A, and the whole result is compared. Every line
  // end comes out as CR LF, and a last line without one gains it: in "; by hand\n[B]\nz=3" the z=3
  // is closed first, then come a blank line and the new section. An empty text or a lone
  // byte-order mark gets no blank line.
  const ApplyCase cases[] = {
      {"replaced in place", "[A]\r\nx=1\r\ny=2\r\n", "[A]\r\nx=9\r\ny=2\r\n"},
      {"names match regardless of case", "[a]\nX = 1\n", "[a]\r\nx=9\r\n"},
      {"appended before the gap to the next section", "[A]\ny=2\n\n[B]\nz=3\n",
       "[A]\r\ny=2\r\nx=9\r\n\r\n[B]\r\nz=3\r\n"},
      {"new section at the end", "; by hand\n[B]\nz=3",
       "; by hand\r\n[B]\r\nz=3\r\n\r\n[A]\r\nx=9\r\n"},
      {"into an empty file", "", "[A]\r\nx=9\r\n"},
      {"only the first section of the name", "[A]\nq=1\n[A]\nx=1\n",
       "[A]\r\nq=1\r\nx=9\r\n[A]\r\nx=1\r\n"},
      {"only the first key of the name", "[A]\nx=1\nx=2\n", "[A]\r\nx=9\r\nx=2\r\n"},
      {"foreign lines, comments and junk kept", "x=0\n; note\n[A]\n# mine\nforeign = 7\nbad\xff\n",
       "x=0\r\n; note\r\n[A]\r\n# mine\r\nforeign = 7\r\nbad\xff\r\nx=9\r\n"},
      {"a byte-order mark is kept, its section found", "\xEF\xBB\xBF[A]\r\nx=1\r\n",
       "\xEF\xBB\xBF[A]\r\nx=9\r\n"},
      {"a byte-order mark alone", "\xEF\xBB\xBF", "\xEF\xBB\xBF[A]\r\nx=9\r\n"},
      {"old Mac line ends come back as CR LF", "[B]\rz=3\r[A]\rx=1\r",
       "[B]\r\nz=3\r\n[A]\r\nx=9\r\n"},
  };
  for (const ApplyCase& c : cases) {
    TIniWriter ini;
    ini.WriteInteger("A", "x", 9);
    EXPECT_EQ(ini.Apply(c.old), c.expected) << c.name;
  }
}

TEST(IniWriter, KeysAndSectionsGoInTheOrderWrittenAndTheLastValueWins) {
  TIniWriter ini;
  ini.WriteString("One", "a", "1");
  ini.WriteString("Two", "b", "2");
  ini.WriteString("one", "c", "3");
  ini.WriteString("One", "A", "4");
  // Section Two is there already and is filled in place, so One follows it although it was written
  // first. The fourth write meets the key of the first, as case does not count: it keeps the
  // spelling "a" and the place before c, and only the value becomes 4.
  EXPECT_EQ(ini.Apply("[Two]\nold=0\n"),
            "[Two]\r\nold=0\r\nb=2\r\n\r\n[One]\r\na=4\r\nc=3\r\n");
}

TEST(IniWriter, ValueForms) {
  TIniWriter ini;
  ini.WriteInteger("S", "neg", -12);
  ini.WriteBool("S", "yes", true);
  ini.WriteBool("S", "no", false);
  ini.WriteFloat("S", "comma", 2.5L, ',');
  ini.WriteFloat("S", "drag", 0.05L, '.');
  // Goes through a double: the 80-bit value would show ...02.
  ini.WriteFloat("S", "narrowed", 1.0L + 2e-14L + 5e-15L, '.');
  // Doubles just above 1 lie about 2.22E-16 apart, so 1 + 2.5E-14 lands on the 113th step, about 1
  // + 2.509E-14. That is past the halfway mark, and the fourteenth decimal place rounds up to 3.
  EXPECT_EQ(ini.Apply(""),
            "[S]\r\nneg=-12\r\nyes=1\r\nno=0\r\ncomma=2,5\r\ndrag=0.05\r\n"
            "narrowed=1.00000000000003\r\n");
  // The value fits an 80-bit long double but not a double, whose limit is about 1.8E308, so the
  // narrowing has to raise the error.
  EXPECT_THROW(ini.WriteFloat("S", "huge", 1e400L, '.'), velmora::EMathError);
}

class IniFileOnDisk : public TempFolderTest {};

TEST_F(IniFileOnDisk, SaveWritesCrLfAndReadsBack) {
  const std::string path = Path("x.ini");
  WriteFile(path, "[A]\nkeep=1\n");
  TIniWriter ini;
  ini.WriteString("A", "k", "v");
  ini.Save(path);
  // The bytes are compared, not the values read, because the kept line must have changed from LF
  // to CR LF as well.
  EXPECT_EQ(ReadFile(path), "[A]\r\nkeep=1\r\nk=v\r\n");
  const TIniReader back = TIniReader::FromFile(path);
  EXPECT_EQ(back.ReadString("A", "k", ""), "v");
  EXPECT_EQ(back.ReadInteger("A", "keep", 0), 1);
}

TEST_F(IniFileOnDisk, MissingFileReadsAsEmpty) {
  // Neither a missing file nor a folder raises an error on reading; both act as an empty text and
  // give the default.
  EXPECT_EQ(TIniReader::FromFile(Path("none.ini")).ReadInteger("A", "k", 7), 7);
  EXPECT_EQ(TIniReader::FromFile(folder_.string()).ReadInteger("A", "k", 7), 7);  // a folder
}

TEST_F(IniFileOnDisk, FileBeyondTheSizeLimitIsNotRead) {
  const std::string head = "[A]\nk=1\n";
  // The head is 8 bytes long, so the padding brings one file to exactly kMaxFileSize and the other
  // to one byte more. The key stands at the very start of both: the default 0 from the larger file
  // shows that it is refused whole and not read up to the limit.
  WriteFile(Path("at.ini"), head + std::string(velmora::kMaxFileSize - head.size(), ';'));
  WriteFile(Path("over.ini"), head + std::string(velmora::kMaxFileSize - head.size() + 1, ';'));
  EXPECT_EQ(TIniReader::FromFile(Path("at.ini")).ReadInteger("A", "k", 0), 1);
  EXPECT_EQ(TIniReader::FromFile(Path("over.ini")).ReadInteger("A", "k", 0), 0);
}

// Any other type of exception passes through and fails the test. FAIL leaves only this helper, so
// the calling test goes on with its next path.
void ExpectWriteError(const TIniWriter& ini, const std::string& path) {
  try {
    ini.Save(path);
    FAIL() << "saved to " << path;
  } catch (const EFileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
}

TIniWriter OneKey(const std::string& value = "v") {
  TIniWriter ini;
  ini.WriteString("A", "k", value);
  return ini;
}

TEST_F(IniFileOnDisk, UnwritablePathsRaiseTheMessageAndLeaveTheOldFile) {
  const std::string old = "[A]\nk=old\n; mine\n";
  const std::string file = Path("plain.cat");
  WriteFile(file, old);
  ExpectWriteError(OneKey(), file + "/x.cat");      // under a file: fails for root too
  ExpectWriteError(OneKey(), Path("no/such/x.cat"));  // a folder that does not exist
  ExpectWriteError(OneKey(), folder_.string());      // a folder is no file
  // The line feed would split the value over two lines, and the reader strips blanks at both ends
  // of a value. Saving must refuse what would come back changed.
  ExpectWriteError(OneKey("two\nlines"), file);      // would not read back
  ExpectWriteError(OneKey(" padded "), file);
  EXPECT_EQ(ReadFile(file), old);

  const std::string big = Path("big.cat");
  const std::string bigText(velmora::kMaxFileSize + 1, 'x');
  WriteFile(big, bigText);
  ExpectWriteError(OneKey(), big);  // its lines could not all be kept
  EXPECT_EQ(ReadFile(big), bigText);
  // Only plain.cat and big.cat may be there; a temporary file left by a failed save would raise
  // the count to 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);
}

TEST_F(IniFileOnDisk, ReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  const std::string file = Path("ro.cat");
  WriteFile(file, "[A]\nk=old\n");
  // The folder stays writable, so on a POSIX system a rename over the file could still succeed.
  // The refusal has to come from the mode of the file itself.
  chmod(file.c_str(), 0444);
  ExpectWriteError(OneKey(), file);
  EXPECT_EQ(ReadFile(file), "[A]\nk=old\n");
}

// A file size limit makes the new content's write fail half way, for root
// as for anyone.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // code under test can handle, so this must come before the limit is set.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. A process without privileges may raise it again up to the
    // hard limit, which the destructor relies on.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes first, so that no write can meet it once the old signal handling is back.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int);
};

TEST_F(IniFileOnDisk, WriteFailingHalfWayLeavesTheOldFileAndNoLeftovers) {
  const std::string file = Path("x.cat");
  const std::string old = "[A]\nk=old\n";
  WriteFile(file, old);
  {
    // The 200 letters of the value cannot fit in 64 bytes. The limit holds for every file the
    // process writes, so the block ends it before the checks below.
    FileSizeLimit limit(64);
    ExpectWriteError(OneKey(std::string(200, 'v')), file);
  }
  EXPECT_EQ(ReadFile(file), old);
  // Only x.cat may remain, without a half-written file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

TEST_F(IniFileOnDisk, SaveKeepsPermissionsAndSymbolicLinks) {
  const std::string real = Path("real.cat");
  const std::string link = Path("link.cat");
  WriteFile(real, "[A]\nk=old\n");
  chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, link);
  // Saving through the link must change the file it points to and leave the link a link, not put a
  // plain file in its place.
  OneKey("new").Save(link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "[A]\r\nk=new\r\n");
  struct stat info {};
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode. The mode 0640 differs from the 0644 that a new
  // file commonly gets under umask 022, so a save that lost the old mode would show.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
