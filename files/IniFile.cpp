#include "IniFile.h"

#include <cfloat>
#include <cmath>

#include "FloatText.h"
#include "MathError.h"
#include "WholeFile.h"

namespace velmora {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Left in place, the mark would stand before a first "[", and that line would not parse as a
// section.
std::string_view WithoutBom(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A to Z fold, so bytes beyond ASCII, such as UTF-8 letters, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Walks the lines of a text; a line ends at CR LF, at LF or at a lone CR
// (old Mac files), and a UTF-8 byte-order mark before the first line is no
// part of it.
class TLineCursor {
 public:
  explicit TLineCursor(std::string_view text) : rest_(WithoutBom(text)) {}
  bool Next(std::string_view& line) {
    // A line end at the very end of the text starts no further line: "a=1" followed by CR LF is
    // one line, not two.
    if (rest_.empty()) return false;
    size_t end = 0;
    while (end < rest_.size() && rest_[end] != '\n' && rest_[end] != '\r') ++end;
    line = rest_.substr(0, end);
    if (end == rest_.size()) {
      rest_ = {};
    } else {
      // CR LF must go as one end. Taken as two, it would give an extra empty line after each line,
      // and Apply would write those into the file.
      const bool crLf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
      rest_.remove_prefix(end + (crLf ? 2 : 1));
    }
    return true;
  }

 private:
  std::string_view rest_;
};

// Name and Value are views into the line parsed, valid as long as its text. Other marks lines that
// carry no value and that Apply copies unchanged.
struct TLine {
  enum class TKind { Other, Blank, Section, Key };
  TKind Kind = TKind::Other;
  std::string_view Name, Value;
};

// Lines holding a NUL are nobody's values: binary junk is kept, never read.
TLine ParseLine(std::string_view line) {
  using TKind = TLine::TKind;
  if (line.find('\0') != std::string_view::npos) return {};
  const std::string_view text = Trim(line);
  if (text.empty()) return {TKind::Blank, {}, {}};
  if (text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return {};
    return {TKind::Section, Trim(text.substr(1, close - 1)), {}};
  }
  // Tested before the search for "=", so a commented-out "; a=1" does not become a key.
  if (text.front() == ';') return {};
  // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c".
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view name = Trim(text.substr(0, equals));
  if (name.empty()) return {};
  return {TKind::Key, name, Trim(text.substr(equals + 1))};
}

int DigitValue(char c, int base) {
  // 36 is beyond both bases in use, so a character that is no digit ends as -1, as does "a" (10)
  // in base 10.
  int d = 36;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

}  // namespace

std::optional<int32_t> ReadIniInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  // The sign comes before the prefix: "-0x10" reads as -16.
  if (text.size() - i >= 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Nothing is left after the sign and prefix: "", "-" and "0x" are unreadable, not 0.
  if (i == text.size()) return std::nullopt;
  // The magnitude may reach 2^31, because -2147483648 is a valid result. Checking after each digit
  // also keeps the 64-bit sum from overflowing on a long run of digits.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  // Only the positive 2147483648 is caught here; the same magnitude with a minus sign fits.
  if (value >= kLimit) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> ReadIniFloat(std::string_view text, char separator) {
  std::optional<long double> value = ParseFloat(text, separator);
  if (!value) value = ParseFloat(text, separator == '.' ? ',' : '.');
  // A long double can exceed a double's range, so this test has to come before the narrowing.
  if (!value || std::fabs(*value) > DBL_MAX) return std::nullopt;
  return static_cast<double>(*value);
}

namespace {

// Values are read trimmed and up to the line's end, so these would come
// back as something else.
bool ReadsBackAsWritten(std::string_view value) {
  // The length 3 is given because the literal contains a NUL, which would otherwise end the set
  // early. A CR or LF would split the value over two lines, and a NUL would make ParseLine ignore
  // the line.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
         Trim(value).size() == value.size();
}

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

// Expects text whose lines all end in CR LF, as AppendLine leaves them. Empty text counts as
// ending blank, so a new file does not start with a gap.
bool EndsWithBlankLine(std::string_view text) {
  if (text.size() < 2) return true;
  text.remove_suffix(2);  // its CR LF
  const size_t lineStart = text.rfind('\n');
  const std::string_view last =
      lineStart == std::string_view::npos ? text : text.substr(lineStart + 1);
  return Trim(last).empty();
}

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) { return SameName(Trim(a), Trim(b)); }

TIniReader TIniReader::FromFile(const std::string& path) {
  TFileText file = ReadFileText(path);
  return TIniReader(file.Status == TFileText::TStatus::Read ? std::move(file.Text) : std::string());
}

TIniReader::TIniReader(std::string text) : text_(std::move(text)) {
  // Where each section and key stands in the text, read once: a load asks
  // for every key of the file. Offsets, not views, so a copy of the reader
  // keeps its own.
  TLineCursor lines(text_);
  std::string_view line;
  // Part must be a view into text_, since its offset is the distance between the two pointers.
  auto at = [this](std::string_view part) {
    return TSpan{static_cast<size_t>(part.data() - text_.data()), part.size()};
  };
  while (lines.Next(line)) {
    const TLine parsed = ParseLine(line);
    if (parsed.Kind == TLine::TKind::Section) {
      // A repeated section gets its own entry; keys before the first section are dropped.
      sections_.push_back({at(parsed.Name), {}});
    } else if (parsed.Kind == TLine::TKind::Key && !sections_.empty()) {
      sections_.back().Keys.push_back({at(parsed.Name), at(parsed.Value)});
    }
  }
}

std::optional<std::string_view> TIniReader::Value(std::string_view section,
                                                  std::string_view key) const& {
  auto text = [this](TSpan span) { return std::string_view(text_).substr(span.At, span.Size); };
  for (const TSectionSpans& s : sections_) {
    if (!SameName(text(s.Name), section)) continue;
    // The first section of the name counts, and the first key in it.
    for (const TKeySpans& k : s.Keys)
      if (SameName(text(k.Name), key)) return text(k.Value);
    return std::nullopt;
  }
  return std::nullopt;
}

int32_t TIniReader::ReadInteger(std::string_view section, std::string_view key,
                                int32_t deflt) const {
  const auto text = Value(section, key);
  if (!text) return deflt;
  return ReadIniInteger(*text).value_or(deflt);
}

double TIniReader::ReadFloat(std::string_view section, std::string_view key, double deflt,
                             char separator) const {
  const auto text = Value(section, key);
  if (!text) return deflt;
  return ReadIniFloat(*text, separator).value_or(deflt);
}

bool TIniReader::ReadBool(std::string_view section, std::string_view key, bool deflt) const {
  // The default goes through as 1 or 0, so a missing or unreadable value comes back as the
  // caller's own default.
  return ReadInteger(section, key, deflt ? 1 : 0) != 0;
}

std::string TIniReader::ReadString(std::string_view section, std::string_view key,
                                   std::string_view deflt) const {
  return std::string(Value(section, key).value_or(deflt));
}

void TIniWriter::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  // Writing a key twice keeps its first position and its last value. The order of first writes is
  // the order in which Apply adds new keys.
  TSection* target = nullptr;
  for (TSection& s : sections_) {
    if (SameName(s.Name, section)) {
      target = &s;
      break;
    }
  }
  if (!target) target = &sections_.emplace_back(TSection{std::string(section), {}});
  for (TKey& k : target->Keys) {
    if (SameName(k.Name, key)) {
      k.Value = value;
      return;
    }
  }
  target->Keys.push_back({std::string(key), std::string(value)});
}

void TIniWriter::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniWriter::WriteFloat(std::string_view section, std::string_view key, long double value,
                            char separator) {
  if (std::fabs(value) > DBL_MAX) throw EMathError(EMathError::Kind::Overflow);
  WriteString(section, key,
              FormatFloat(static_cast<long double>(static_cast<double>(value)), separator));
}

void TIniWriter::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// Copies old line by line, replacing keys on the way. With x=2 and y=3 set for section A, the
// lines "[A]", "x=1", blank, "[B]" become "[A]", "x=2", "y=3", blank, "[B]": y waits until "[B]"
// closes A, and the held blank follows it.
std::string TIniWriter::Apply(std::string_view old) const {
  std::string out;
  out.reserve(old.size() + 1024);
  // A file that starts with a byte-order mark keeps it.
  if (old.starts_with(kUtf8Bom)) out = kUtf8Bom;
  // Each section set here is matched to one header at most, the first of its name, which is also
  // the one the reader uses.
  std::vector<bool> sectionSeen(sections_.size());
  std::vector<std::vector<bool>> keyDone;
  for (const TSection& s : sections_) keyDone.emplace_back(s.Keys.size());

  // While inside a section we write to, its blank lines are held back: its
  // new keys go after its last line with content, before the gap that
  // separates it from the next section.
  int active = -1;
  std::string heldBlanks;
  auto closeSection = [&] {
    if (active >= 0) {
      const TSection& s = sections_[active];
      for (size_t k = 0; k < s.Keys.size(); ++k) {
        if (!keyDone[active][k]) AppendLine(out, s.Keys[k].Name + "=" + s.Keys[k].Value);
      }
    }
    out += heldBlanks;
    heldBlanks.clear();
    active = -1;
  };

  TLineCursor lines(old);
  std::string_view line;
  while (lines.Next(line)) {
    const TLine parsed = ParseLine(line);
    if (parsed.Kind == TLine::TKind::Section) {
      // Must run before the new header is written, or the old section's remaining keys would land
      // under the new one.
      closeSection();
      for (size_t s = 0; s < sections_.size() && active < 0; ++s) {
        if (!sectionSeen[s] && SameName(sections_[s].Name, parsed.Name)) {
          sectionSeen[s] = true;
          active = static_cast<int>(s);
        }
      }
      AppendLine(out, line);
      continue;
    }
    if (active >= 0 && parsed.Kind == TLine::TKind::Blank) {
      AppendLine(heldBlanks, line);
      continue;
    }
    // Content follows the held blanks, so they were a gap inside the section and go back where
    // they stood.
    out += heldBlanks;
    heldBlanks.clear();
    if (active >= 0 && parsed.Kind == TLine::TKind::Key) {
      const TSection& s = sections_[active];
      // Keys already done are passed over, so a later duplicate in the file is copied as it was;
      // the reader takes the first one.
      size_t k = 0;
      while (k < s.Keys.size() && (keyDone[active][k] || !SameName(s.Keys[k].Name, parsed.Name))) ++k;
      if (k < s.Keys.size()) {
        keyDone[active][k] = true;
        AppendLine(out, s.Keys[k].Name + "=" + s.Keys[k].Value);
        continue;
      }
    }
    AppendLine(out, line);
  }
  // The last section has no header after it to close it.
  closeSection();

  for (size_t s = 0; s < sections_.size(); ++s) {
    if (sectionSeen[s]) continue;
    // Sets a new section off by one blank line. The byte-order mark is left out of the test, so a
    // file holding nothing else gets no gap.
    if (!EndsWithBlankLine(WithoutBom(out))) out += "\r\n";
    AppendLine(out, "[" + sections_[s].Name + "]");
    for (const TKey& k : sections_[s].Keys) AppendLine(out, k.Name + "=" + k.Value);
  }
  return out;
}

void TIniWriter::Save(const std::string& path) const {
  for (const TSection& s : sections_) {
    for (const TKey& k : s.Keys) {
      if (!ReadsBackAsWritten(k.Value))
        throw EFileWriteError(path, "the value of " + k.Name + " would not read back as written");
    }
  }
  // Lines that cannot be read cannot be kept.
  const TFileText old = ReadFileText(path);
  if (old.Status != TFileText::TStatus::Read && old.Status != TFileText::TStatus::Missing)
    throw EFileWriteError(path, "its lines cannot be read to be kept");
  SaveFileText(path, Apply(old.Text));
}

}  // namespace velmora
