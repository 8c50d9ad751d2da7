// Any text as an INI file, in memory: the reader's lookups keep the rules
// IniFile.h gives (names regardless of case, values trimmed and within their
// line, a byte-order mark and the three kinds of line end all read alike),
// and a save over the text gives one in which the saved keys read back as
// written, every other key reads as before, and saving the same keys again
// changes nothing.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FloatText.h"
#include "FuzzCheck.h"
#include "IniFile.h"

namespace {

using velmora::TIniReader;
using velmora::TIniWriter;
using velmora::fuzz::Require;

struct TName {
  std::string Section, Key;
};

// The catapult file's keys and one of the settings file, so the corpus's
// real files meet lookups that find something.
const std::vector<TName>& KnownNames() {
  static const std::vector<TName> names = {
      {"General", "Unitstype"},          {"General", "Gravity"},
      {"General", "Air Drag Coef"},      {"Geometry", "Initial Angle"},
      {"Geometry", "Final Angle"},       {"Geometry", "Fixed Spring End"},
      {"Geometry", "Beam Length"},       {"Geometry", "Projectile Mass"},
      {"Simulator", "Fire Max Secs"},    {"Simulator", "Flight Return rate"},
      {"Simulator", "Flight Calc per return"}, {"Files", "Last"},
  };
  return names;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Cased(std::string_view s, char (*change)(char)) {
  std::string out(s);
  for (char& c : out) c = change(c);
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A name that reads back as itself wherever it is written: no line end, no
// '=' or ']', nothing a line could start with that makes it no key, and no
// blanks at its ends.
bool IsPlainName(std::string_view s) {
  if (s.empty() || IsBlank(s.front()) || IsBlank(s.back())) return false;
  if (s.front() == '[' || s.front() == ';') return false;
  for (const char c : s) {
    if (c == '\r' || c == '\n' || c == '\0' || c == '=' || c == ']') return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Names taken from the text itself, found roughly: the first "[...]" and
// the first "...=" after it. They need not be what the reader sees as a
// section and a key; they only give lookups that the fuzzer can steer.
std::optional<TName> NamesInText(std::string_view text) {
  const size_t open = text.find('[');
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = text.find(']', open);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view section = Trimmed(text.substr(open + 1, close - open - 1));
  size_t lineStart = text.find_first_of("\r\n", close);
  if (lineStart == std::string_view::npos) return std::nullopt;
  lineStart = text.find_first_not_of("\r\n", lineStart);
  if (lineStart == std::string_view::npos) return std::nullopt;
  const size_t equals = text.find('=', lineStart);
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trimmed(text.substr(lineStart, equals - lineStart));
  if (!IsPlainName(section) || !IsPlainName(key)) return std::nullopt;
  return TName{std::string(section), std::string(key)};
}

std::optional<std::string> ValueOf(const TIniReader& ini, const TName& name) {
  const auto value = ini.Value(name.Section, name.Key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

// Every letter in the other case.
std::string Swapped(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = c >= 'a' && c <= 'z' ? Upper(c) : Lower(c);
  return out;
}

void CheckLookups(const TIniReader& ini, const TName& name, char separator) {
  const std::optional<std::string> value = ValueOf(ini, name);
  if (value) {
    Require(value->find_first_of(std::string_view("\r\n", 2)) == std::string::npos,
            "a value ends with its line", *value);
    Require(Trimmed(*value).size() == value->size(), "a value is read without its blanks", *value);
  }
  Require(ValueOf(ini, {Swapped(name.Section), Swapped(name.Key)}) == value,
          "names match regardless of case", name.Section + "/" + name.Key);

  // Two different defaults tell a value read from one given back.
  const int32_t i1 = ini.ReadInteger(name.Section, name.Key, 7);
  const int32_t i2 = ini.ReadInteger(name.Section, name.Key, -7);
  const bool readInteger = i1 == i2;
  if (!value) Require(i1 == 7 && i2 == -7, "a missing key gives the default");
  Require(readInteger || (i1 == 7 && i2 == -7), "an integer is read or it is not");
  Require(ini.ReadBool(name.Section, name.Key, true) == (readInteger ? i1 != 0 : true),
          "a bool is an integer other than 0");

  Require(ini.ReadString(name.Section, name.Key, "\x01") == value.value_or("\x01"),
          "a string is the value, or the default");

  const double f = ini.ReadFloat(name.Section, name.Key, 0.5, separator);
  Require(std::isfinite(f), "a float read is finite");
  std::optional<long double> parsed;
  // With the separator, or else with the other of "." and ",": a file
  // written under either locale reads the same under both.
  if (value) parsed = velmora::ParseFloat(*value, separator);
  if (value && !parsed) parsed = velmora::ParseFloat(*value, separator == '.' ? ',' : '.');
  if (parsed && std::fabs(*parsed) <= DBL_MAX)
    Require(f == static_cast<double>(*parsed), "a float is the value's number", *value);
  else
    Require(f == 0.5, "an unreadable float gives the default");
}

// The same lookups in a reader of another text must find the same.
void RequireSameValues(const TIniReader& a, const TIniReader& b, const std::vector<TName>& names,
                       const char* what) {
  for (const TName& name : names) Require(ValueOf(a, name) == ValueOf(b, name), what, name.Key);
}

std::string Replaced(std::string_view text, char from, std::string_view to) {
  std::string out;
  for (const char c : text) {
    if (c == from) out += to;
    else out += c;
  }
  return out;
}

void CheckReader(std::string_view text, const std::vector<TName>& names, unsigned form) {
  const TIniReader ini{std::string(text)};
  for (size_t i = 0; i < names.size(); ++i) CheckLookups(ini, names[i], i % 2 ? ',' : '.');

  // LF alone and CR alone end a line as CR LF does; the lines this adds are
  // blank, and blank lines hold nothing.
  const std::string_view bom = "\xEF\xBB\xBF";
  switch (form % 3) {
    case 0:
      RequireSameValues(ini, TIniReader(Replaced(text, '\n', "\r")), names, "CR reads as LF");
      break;
    case 1:
      RequireSameValues(ini, TIniReader(Replaced(text, '\n', "\r\n")), names, "CR LF reads as LF");
      break;
    default:
      if (!text.starts_with(bom))
        RequireSameValues(ini, TIniReader(std::string(bom) + std::string(text)), names,
                          "a byte-order mark is skipped");
  }
}

bool SameName(const TName& a, const TName& b) {
  return Cased(a.Section, Lower) == Cased(b.Section, Lower) && Cased(a.Key, Lower) == Cased(b.Key, Lower);
}

const TName kUnitstype{"General", "Unitstype"};
const TName kBeamLength{"Geometry", "Beam Length"};
const TName kFlightReturnRate{"Simulator", "Flight Return rate"};

void CheckWriter(std::string_view text, const std::vector<TName>& names,
                 const std::optional<TName>& own) {
  TIniWriter writer;
  writer.WriteInteger(kUnitstype.Section, kUnitstype.Key, 2);
  writer.WriteString(kBeamLength.Section, kBeamLength.Key, "3.5");
  writer.WriteString(kFlightReturnRate.Section, kFlightReturnRate.Key, "0x10");
  std::vector<TName> written = {kUnitstype, kBeamLength, kFlightReturnRate};
  // A key of the text's own names, with a value from its last line, when
  // that value would read back as written.
  std::optional<std::string> ownValue;
  if (own && !SameName(*own, kUnitstype) && !SameName(*own, kBeamLength) &&
      !SameName(*own, kFlightReturnRate)) {
    const size_t lastLine = text.find_last_of("\r\n");
    std::string candidate(lastLine == std::string_view::npos ? text : text.substr(lastLine + 1));
    if (candidate.find('\0') == std::string::npos && Trimmed(candidate).size() == candidate.size()) {
      writer.WriteString(own->Section, own->Key, candidate);
      ownValue = candidate;
      written.push_back(*own);
    }
  }
  const std::string saved = writer.Apply(text);
  const TIniReader back(saved);
  Require(back.ReadInteger("general", "unitstype", -1) == 2, "Unitstype reads back");
  Require(back.ReadString("GEOMETRY", "beam length", "") == "3.5", "Beam Length reads back");
  Require(back.ReadInteger("Simulator", "Flight Return rate", -1) == 16, "hex reads back");
  if (ownValue) Require(ValueOf(back, *own) == *ownValue, "the text's own key reads back", *ownValue);

  const TIniReader before{std::string(text)};
  for (const TName& name : names) {
    bool isWritten = false;
    for (const TName& w : written) isWritten = isWritten || SameName(name, w);
    if (!isWritten)
      Require(ValueOf(back, name) == ValueOf(before, name), "a key not saved keeps its value",
              name.Section + "/" + name.Key);
  }

  Require(writer.Apply(saved) == saved, "saving the same keys again changes nothing", text);
  const std::string_view bom = "\xEF\xBB\xBF";
  Require(saved.starts_with(bom) == text.starts_with(bom), "a byte-order mark is kept, none is added");
}

// FNV-1a: which checks an input gets, spread over all inputs.
uint32_t HashOf(std::string_view text) {
  uint32_t h = 2166136261u;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

// Every lookup reads the text from its start, and each one costs a good
// deal under the sanitizers, so an input gets a share of the checks, picked
// by its hash: one of the known names besides the text's own, and either the
// reader's rules, with the text in one other form (line ends, byte-order
// mark), or the writer's round trip. Across inputs every check is made.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const uint32_t pick = HashOf(text);
  const std::vector<TName>& known = KnownNames();
  std::vector<TName> names = {known[(pick >> 1) % known.size()]};
  const std::optional<TName> own = NamesInText(text);
  if (own) names.push_back(*own);
  if (pick & 1)
    CheckReader(text, names, pick >> 8);
  else
    CheckWriter(text, names, own);
  return 0;
}
