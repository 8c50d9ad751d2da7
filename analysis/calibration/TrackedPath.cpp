#include "TrackedPath.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "NumberText.h"

namespace velmora {
namespace {

struct TLine {
  int Number = 0;
  std::vector<std::string> Cells;
};

std::string Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t\r") - first + 1));
}

// The cells of one line: quoted cells may hold the delimiter.
std::vector<std::string> CellsOf(std::string_view line, char delimiter) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') cells.back() += '"', ++i;
    else if (c == '"') quoted = !quoted;
    else if (c == delimiter && !quoted) cells.emplace_back();
    else if (c != '\r') cells.back() += c;
  }
  for (std::string& cell : cells) cell = Trimmed(cell);
  return cells;
}

// A tab or a semicolon wherever the file has one (a decimal comma then
// separates nothing), else a comma.
char DelimiterOf(std::string_view text) {
  if (text.find('\t') != std::string_view::npos) return '\t';
  if (text.find(';') != std::string_view::npos) return ';';
  return ',';
}

std::vector<TLine> LinesOf(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const char delimiter = DelimiterOf(text);
  std::vector<TLine> lines;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    ++number;
    if (!Trimmed(line).empty()) lines.push_back({number, CellsOf(line, delimiter)});
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

std::string Where(int line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column + 1);
}

// A number with "." or "," as its decimal mark, exponents as 3.2E-2.
std::optional<long double> NumberOf(std::string cell) {
  if (cell.find('.') == std::string::npos)
    if (const size_t comma = cell.find(','); comma != std::string::npos) cell[comma] = '.';
  if (!cell.empty() && cell[0] == '+') cell.erase(0, 1);
  long double value = 0;
  const char* end = cell.data() + cell.size();
  const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool IsNumberLine(const TLine& line) {
  for (const std::string& cell : line.Cells)
    if (!cell.empty() && NumberOf(cell)) return true;
  return false;
}

enum class TRole { Other, Time, X, Y };

// A column name without its unit, in lower case, split into words.
std::vector<std::string> WordsOf(std::string_view name) {
  std::vector<std::string> words(1);
  for (const char c : name) {
    if (c == '(' || c == '[') break;
    if (c == ' ' || c == '_') {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

TRole RoleOf(std::string_view name) {
  for (const std::string& word : WordsOf(name)) {
    if (word == "t" || word == "time") return TRole::Time;
    if (word == "x") return TRole::X;
    if (word == "y" || word == "height") return TRole::Y;
  }
  return TRole::Other;
}

// The unit a header names in brackets: "x (cm)", "Time [ms]".
std::string UnitInName(std::string_view name) {
  const size_t open = name.find_first_of("([");
  if (open == std::string_view::npos) return {};
  const size_t close = name.find_first_of(")]", open);
  if (close == std::string_view::npos) return {};
  return Trimmed(name.substr(open + 1, close - open - 1));
}

// One data set of the file: its columns and its name.
struct TSet {
  std::string Name;
  std::optional<size_t> Time, X, Y;
};

// The data sets of a header. Where a names line stands above it (a
// tracker's #multi:), each name starts a set over its first column, the
// time column before them shared; otherwise each time column starts one (a
// sensor app's several sets).
std::vector<TSet> SetsOf(const std::vector<std::string>& header,
                         const std::vector<std::string>* names, const std::string& single) {
  std::vector<TSet> sets;
  std::optional<size_t> sharedTime;
  for (size_t c = 0; c < header.size(); ++c) {
    const TRole role = RoleOf(header[c]);
    if (names) {
      if (c < names->size() && !(*names)[c].empty()) sets.push_back({(*names)[c], sharedTime, {}, {}});
      else if (role == TRole::Time && sets.empty()) sharedTime = c;
    } else if (role == TRole::Time) {
      sets.push_back({{}, c, {}, {}});
    }
    if (sets.empty()) sets.push_back({});
    TSet& set = sets.back();
    if (role == TRole::Time && !set.Time) set.Time = c;
    if (role == TRole::X && !set.X) set.X = c;
    if (role == TRole::Y && !set.Y) set.Y = c;
  }
  std::vector<TSet> usable;
  for (TSet& set : sets)
    if (set.X && set.Y) usable.push_back(std::move(set));
  for (size_t i = 0; i < usable.size(); ++i)
    if (usable[i].Name.empty())
      usable[i].Name = usable.size() == 1 ? single : "data set " + std::to_string(i + 1);
  return usable;
}

long double UnitMetres(const std::string& unit, const std::optional<long double>& stated,
                       const TTrackFrame& frame, int line, size_t column) {
  if (unit.empty()) return stated.value_or(frame.CatapultUnitMetres);
  if (const auto metres = LengthUnitMetres(unit)) return *metres;
  throw std::invalid_argument(Where(line, column) + ": \"" + unit +
                              "\" is no length unit (m, cm, mm, ft or in)");
}

long double TimeSeconds(const std::string& unit, int line, size_t column) {
  if (unit.empty() || unit == "s" || unit == "sec") return 1;
  if (unit == "ms") return 0.001L;
  throw std::invalid_argument(Where(line, column) + ": \"" + unit + "\" is no time unit (s or ms)");
}

// Turns a point of the file's axes into the catapult's frame.
TTrackPoint InCatapultFrame(long double t, long double x, long double y, long double toUnit,
                            const TTrackFrame& frame) {
  const long double tilt = frame.TiltDeg * std::acos(-1.0L) / 180;
  const long double c = std::cos(tilt), s = std::sin(tilt);
  x *= toUnit;
  y *= toUnit;
  return {t, c * x - s * y + frame.OriginX, s * x + c * y + frame.OriginY, 0};
}

struct TLayout {
  size_t HeaderAt = 0;  // index into the lines
  const std::vector<std::string>* Names = nullptr;
  std::string Single;   // the one track's name
};

// Where the header is: after a "#multi:" line and the names line, after a
// line holding only the track's name, or first.
TLayout LayoutOf(const std::vector<TLine>& lines) {
  if (lines.empty()) throw std::invalid_argument("the file holds no tracked points");
  TLayout layout;
  const std::vector<std::string>& first = lines[0].Cells;
  if (!first.empty() && first[0].starts_with("#multi")) {
    if (lines.size() < 3)
      throw std::invalid_argument("line " + std::to_string(lines[0].Number) +
                                  ": \"#multi:\" is not followed by the tracks' names and a header");
    layout.Names = &lines[1].Cells;
    layout.HeaderAt = 2;
    return layout;
  }
  size_t filled = 0;
  for (const std::string& cell : first) filled += !cell.empty();
  if (filled == 1 && lines.size() > 1 && !IsNumberLine(lines[0])) {
    for (const std::string& cell : first)
      if (!cell.empty()) layout.Single = cell;
    layout.HeaderAt = 1;
    return layout;
  }
  layout.Single = "track";
  return layout;
}

void DropRepeatedFrames(TTrackedPath& path) {
  std::vector<TTrackPoint> kept;
  for (const TTrackPoint& p : path.Points) {
    if (!kept.empty() && kept.back().X == p.X && kept.back().Y == p.Y) {
      ++path.Duplicates;
      continue;
    }
    kept.push_back(p);
  }
  path.Points = std::move(kept);
}

TTrackedPath ReadSet(const std::vector<TLine>& lines, size_t first, const TSet& set,
                     const std::vector<std::string>& header, const TTrackFrame& frame) {
  const int headerLine = lines[first - 1].Number;
  const long double toUnit =
      UnitMetres(UnitInName(header[*set.X]), frame.FileUnitMetres, frame, headerLine, *set.X) /
      frame.CatapultUnitMetres;
  if (UnitInName(header[*set.X]) != UnitInName(header[*set.Y]))
    throw std::invalid_argument(Where(headerLine, *set.Y) + ": x and y are in different units");
  const long double toSeconds =
      set.Time ? TimeSeconds(UnitInName(header[*set.Time]), headerLine, *set.Time) : 1;
  if (!set.Time && !frame.FrameRate)
    throw std::invalid_argument("line " + std::to_string(headerLine) + ": \"" + set.Name +
                                "\" has no time column: give the video's frame rate");
  TTrackedPath path{set.Name, {}, 0};
  int frameIndex = -1;
  for (size_t i = first; i < lines.size(); ++i) {
    const TLine& line = lines[i];
    ++frameIndex;
    auto cell = [&](size_t c) -> std::optional<long double> {
      if (c >= line.Cells.size() || line.Cells[c].empty()) return std::nullopt;
      if (auto v = NumberOf(line.Cells[c])) return v;
      throw std::invalid_argument(Where(line.Number, c) + ": \"" + line.Cells[c] +
                                  "\" is no number");
    };
    const std::optional<long double> x = cell(*set.X), y = cell(*set.Y);
    const std::optional<long double> t =
        set.Time ? cell(*set.Time) : std::optional<long double>(frameIndex / *frame.FrameRate);
    if (!x || !y || !t) continue;  // a frame the track has no point in
    TTrackPoint p = InCatapultFrame(*t * toSeconds, *x, *y, toUnit, frame);
    p.Line = line.Number;
    if (!path.Points.empty() && !(p.T > path.Points.back().T))
      throw std::invalid_argument("line " + std::to_string(line.Number) +
                                  ": the time does not increase");
    path.Points.push_back(p);
  }
  DropRepeatedFrames(path);
  return path;
}

}  // namespace

std::optional<long double> LengthUnitMetres(std::string_view name) {
  if (name == "m") return 1.0L;
  if (name == "cm") return 0.01L;
  if (name == "mm") return 0.001L;
  if (name == "ft") return 0.3048L;
  if (name == "in" || name == "inch") return 0.0254L;
  return std::nullopt;
}

std::vector<TTrackedPath> ReadTrackedPaths(std::string_view text, const TTrackFrame& frame) {
  const std::vector<TLine> lines = LinesOf(text);
  const TLayout layout = LayoutOf(lines);
  if (layout.HeaderAt >= lines.size())
    throw std::invalid_argument("the file has no line of column names");
  const TLine& header = lines[layout.HeaderAt];
  const std::vector<TSet> sets = SetsOf(header.Cells, layout.Names, layout.Single);
  if (sets.empty())
    throw std::invalid_argument("line " + std::to_string(header.Number) +
                                ": no x and y columns (a tracked path needs t, x and y)");
  std::vector<TTrackedPath> paths;
  for (const TSet& set : sets) {
    TTrackedPath path = ReadSet(lines, layout.HeaderAt + 1, set, header.Cells, frame);
    if (path.Points.size() < 2)
      throw std::invalid_argument("\"" + path.Name + "\" has fewer than two tracked points");
    paths.push_back(std::move(path));
  }
  return paths;
}

namespace {

// The points back in the file's axes and unit, each line of them through
// cells (t, x, y) written by cellText.
template <typename TCell>
std::string PointLines(const std::vector<TTrackPoint>& points, const TTrackFrame& frame,
                       char delimiter, TCell cellText) {
  const long double tilt = frame.TiltDeg * std::acos(-1.0L) / 180;
  const long double c = std::cos(tilt), s = std::sin(tilt);
  const long double toFile =
      frame.CatapultUnitMetres / frame.FileUnitMetres.value_or(frame.CatapultUnitMetres);
  std::string text;
  for (const TTrackPoint& p : points) {
    const long double x = p.X - frame.OriginX, y = p.Y - frame.OriginY;
    text += cellText(p.T) + delimiter + cellText((c * x + s * y) * toFile) + delimiter +
            cellText((c * y - s * x) * toFile) + "\n";
  }
  return text;
}

// As a tracker writes its numbers, 3.2000000000000001E-02, whatever the
// locale; 17 digits read back to the same double.
std::string ExponentText(long double value) {
  char buffer[40];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                       std::chars_format::scientific, 16);
  std::string text(buffer, end);
  for (char& c : text) c = c == 'e' ? 'E' : c;
  return text;
}

}  // namespace

std::string TrackerDataText(const std::string& name, const std::vector<TTrackPoint>& points,
                            const TTrackFrame& frame) {
  return name + "\nt\tx\ty\n" + PointLines(points, frame, '\t', ExponentText);
}

std::string TrackCsvText(const std::vector<TTrackPoint>& points, const TTrackFrame& frame,
                         std::string_view fileUnit) {
  const std::string unit(fileUnit);
  return "t (s),x (" + unit + "),y (" + unit + ")\n" +
         PointLines(points, frame, ',', [](long double v) { return ShortestText(v); });
}

}  // namespace velmora
