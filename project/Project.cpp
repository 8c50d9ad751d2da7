#include "Project.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <utility>

#include "CatapultFile.h"
#include "NumberText.h"

namespace velmora {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "velmora-project";

// A part that is not as this program writes it.
class EBadPart : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

json Number(long double value) { return ShortestText(value); }
json Maybe(const std::optional<long double>& value) {
  return value ? Number(*value) : json(nullptr);
}

long double NumberOf(const json& j) {
  if (!j.is_string()) throw EBadPart("a number is not written as text");
  const std::string& text = j.get_ref<const std::string&>();
  long double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    throw EBadPart("'" + text + "' is no number");
  return value;
}
std::optional<long double> MaybeOf(const json& j) {
  if (j.is_null()) return std::nullopt;
  return NumberOf(j);
}

template <class T, class Write>
json List(const std::vector<T>& items, Write write) {
  json list = json::array();
  for (const T& item : items) list.push_back(write(item));
  return list;
}
template <class T, class Read>
std::vector<T> ListOf(const json& j, Read read) {
  if (!j.is_array()) throw EBadPart("a list is not written as one");
  std::vector<T> items;
  items.reserve(j.size());
  for (const json& item : j) items.push_back(read(item));
  return items;
}
json Numbers(const std::vector<long double>& values) { return List(values, Number); }
std::vector<long double> NumbersOf(const json& j) { return ListOf<long double>(j, NumberOf); }

json Key(const TCatapultKey& key) { return key.Name(); }
TCatapultKey KeyOf(const json& j) {
  const std::string name = j.get<std::string>();
  const size_t slash = name.find('/');
  if (slash == std::string::npos) throw EBadPart("'" + name + "' is no Section/Key");
  return {name.substr(0, slash), name.substr(slash + 1)};
}

json Page(const TSetupData& page) {
  return {{"entries", Numbers({page.Entries.begin(), page.Entries.end()})},
          {"spins", page.Spins},
          {"spring_drive", page.SpringDrive},
          {"drag_law", static_cast<int32_t>(page.DragLaw)},
          {"units", page.UnitsIndex},
          {"beam_shape", static_cast<int32_t>(page.BeamShape)}};
}
TSetupData PageOf(const json& j) {
  TSetupData page = DesignedSetup();
  const std::vector<long double> entries = NumbersOf(j.at("entries"));
  const auto spins = j.at("spins").get<std::vector<int32_t>>();
  if (entries.size() != page.Entries.size() || spins.size() != page.Spins.size())
    throw EBadPart("a Setup page has not the page's values");
  std::copy(entries.begin(), entries.end(), page.Entries.begin());
  std::copy(spins.begin(), spins.end(), page.Spins.begin());
  page.SpringDrive = j.at("spring_drive").get<bool>();
  page.DragLaw = static_cast<TDragLaw>(j.at("drag_law").get<int32_t>());
  page.UnitsIndex = j.at("units").get<int32_t>();
  page.BeamShape = static_cast<TBeamShape>(j.at("beam_shape").get<int32_t>());
  return page;
}

json Tolerance(const TTolerance& t) {
  return {{"key", Key(t.Key)},
          {"kind", t.Kind == TToleranceKind::Uniform ? "uniform" : "normal"},
          {"width", Number(t.Width)}};
}
TTolerance ToleranceOf(const json& j) {
  return {KeyOf(j.at("key")),
          j.at("kind").get<std::string>() == "uniform" ? TToleranceKind::Uniform
                                                       : TToleranceKind::Normal,
          NumberOf(j.at("width"))};
}

// The fit.

json Fitted(const TFittedValue& v) {
  return {{"key", Key(v.Key)},          {"start", Number(v.Start)},
          {"value", Number(v.Value)},   {"sigma", Maybe(v.Sigma)},
          {"determined", v.Determined}, {"lo", Maybe(v.Lo)},
          {"hi", Maybe(v.Hi)},          {"bounds_given", v.BoundsGiven},
          {"prior", Maybe(v.Prior)},    {"prior_sd", Maybe(v.PriorSd)}};
}
TFittedValue FittedOf(const json& j) {
  TFittedValue v;
  v.Key = KeyOf(j.at("key"));
  v.Start = NumberOf(j.at("start"));
  v.Value = NumberOf(j.at("value"));
  v.Sigma = MaybeOf(j.at("sigma"));
  v.Determined = j.at("determined").get<bool>();
  v.Lo = MaybeOf(j.at("lo"));
  v.Hi = MaybeOf(j.at("hi"));
  v.BoundsGiven = j.at("bounds_given").get<bool>();
  v.Prior = MaybeOf(j.at("prior"));
  v.PriorSd = MaybeOf(j.at("prior_sd"));
  return v;
}

json ThrowFit(const TThrowFit& t) {
  return {{"row", t.Row}, {"outcomes", List(t.Outcomes, [](const TOutcomeFit& o) {
             return json{{"key", o.Key},
                         {"measured", Number(o.Measured)},
                         {"predicted", Number(o.Predicted)},
                         {"sd", Maybe(o.Sd)},
                         {"residual", Number(o.Residual)}};
           })}};
}
TThrowFit ThrowFitOf(const json& j) {
  return {j.at("row").get<int>(), ListOf<TOutcomeFit>(j.at("outcomes"), [](const json& o) {
            return TOutcomeFit{o.at("key").get<std::string>(), NumberOf(o.at("measured")),
                               NumberOf(o.at("predicted")), MaybeOf(o.at("sd")),
                               NumberOf(o.at("residual"))};
          })};
}

json Calibration(const TCalibration& c) {
  return {{"fit", List(c.Fit, Fitted)},
          {"correlation", List(c.Correlation,
                               [](const std::vector<std::optional<long double>>& row) {
                                 return List(row, Maybe);
                               })},
          {"throws", List(c.Throws, ThrowFit)},
          {"rms", Number(c.Rms)},
          {"dof", c.Dof},
          {"converged", c.Converged},
          {"iterations", c.Iterations},
          {"covariance", Numbers(c.Covariance)},
          {"warnings", c.Warnings}};
}
TCalibration CalibrationOf(const json& j) {
  TCalibration c;
  c.Fit = ListOf<TFittedValue>(j.at("fit"), FittedOf);
  c.Correlation = ListOf<std::vector<std::optional<long double>>>(
      j.at("correlation"),
      [](const json& row) { return ListOf<std::optional<long double>>(row, MaybeOf); });
  c.Throws = ListOf<TThrowFit>(j.at("throws"), ThrowFitOf);
  c.Rms = NumberOf(j.at("rms"));
  c.Dof = j.at("dof").get<int>();
  c.Converged = j.at("converged").get<bool>();
  c.Iterations = j.at("iterations").get<int>();
  c.Covariance = NumbersOf(j.at("covariance"));
  c.Warnings = j.at("warnings").get<std::vector<std::string>>();
  return c;
}

json FittedNumber(const TFittedNumber& n) { return {Number(n.Value), Maybe(n.Sigma)}; }
TFittedNumber FittedNumberOf(const json& j) { return {NumberOf(j.at(0)), MaybeOf(j.at(1))}; }
json Point(const TTrackPoint& p) { return {Number(p.T), Number(p.X), Number(p.Y), p.Line}; }
TTrackPoint PointOf(const json& j) {
  return {NumberOf(j.at(0)), NumberOf(j.at(1)), NumberOf(j.at(2)), j.at(3).get<int>()};
}

json PathFit(const TPathFit& f) {
  return {{"name", f.Name},
          {"points", f.Points},
          {"duplicates", f.Duplicates},
          {"release_time", FittedNumber(f.ReleaseTime)},
          {"release_x", FittedNumber(f.ReleaseX)},
          {"release_y", FittedNumber(f.ReleaseY)},
          {"release_speed", FittedNumber(f.ReleaseSpeed)},
          {"release_angle_deg", FittedNumber(f.ReleaseAngleDeg)},
          {"drag", FittedNumber(f.Drag)},
          {"drag_fitted", f.DragFitted},
          {"apex_height", f.ApexHeight ? FittedNumber(*f.ApexHeight) : json(nullptr)},
          {"residuals", Numbers(f.Residuals)},
          {"rms", Number(f.Rms)},
          {"tracked", List(f.Tracked, Point)},
          {"fitted", List(f.Fitted, Point)}};
}
TPathFit PathFitOf(const json& j) {
  TPathFit f;
  f.Name = j.at("name").get<std::string>();
  f.Points = j.at("points").get<int>();
  f.Duplicates = j.at("duplicates").get<int>();
  f.ReleaseTime = FittedNumberOf(j.at("release_time"));
  f.ReleaseX = FittedNumberOf(j.at("release_x"));
  f.ReleaseY = FittedNumberOf(j.at("release_y"));
  f.ReleaseSpeed = FittedNumberOf(j.at("release_speed"));
  f.ReleaseAngleDeg = FittedNumberOf(j.at("release_angle_deg"));
  f.Drag = FittedNumberOf(j.at("drag"));
  f.DragFitted = j.at("drag_fitted").get<bool>();
  if (!j.at("apex_height").is_null()) f.ApexHeight = FittedNumberOf(j.at("apex_height"));
  f.Residuals = NumbersOf(j.at("residuals"));
  f.Rms = NumberOf(j.at("rms"));
  f.Tracked = ListOf<TTrackPoint>(j.at("tracked"), PointOf);
  f.Fitted = ListOf<TTrackPoint>(j.at("fitted"), PointOf);
  return f;
}

json Measured(const TReportMeasured& m) {
  return {{"page", Page(m.Page)},
          {"calibration", Calibration(m.Calibration)},
          {"tracked", List(m.Tracked, PathFit)}};
}
TReportMeasured MeasuredOf(const json& j) {
  return {PageOf(j.at("page")), CalibrationOf(j.at("calibration")),
          ListOf<TPathFit>(j.at("tracked"), PathFitOf)};
}

// The setting chart: what was asked, then what came.

json Target(const TTargetForm& t) {
  const char* from = t.From == TTargetMark::Pivot  ? "pivot"
                     : t.From == TTargetMark::Line ? "line"
                                                   : "release_point";
  return {{"from", from},          {"mark_distance", Number(t.MarkDistance)},
          {"height", Maybe(t.Height)}, {"rising", t.Rising},
          {"side", Number(t.Side)},    {"box_width", Maybe(t.BoxWidth)},
          {"ceiling", Maybe(t.Ceiling)}};
}
TTargetForm TargetOf(const json& j) {
  TTargetForm t;
  const std::string from = j.at("from").get<std::string>();
  t.From = from == "pivot" ? TTargetMark::Pivot
           : from == "line" ? TTargetMark::Line
                            : TTargetMark::ReleasePoint;
  t.MarkDistance = NumberOf(j.at("mark_distance"));
  t.Height = MaybeOf(j.at("height"));
  t.Rising = j.at("rising").get<bool>();
  t.Side = NumberOf(j.at("side"));
  t.BoxWidth = MaybeOf(j.at("box_width"));
  t.Ceiling = MaybeOf(j.at("ceiling"));
  return t;
}

json Scatter(const std::optional<TThrowScatter>& s) {
  if (!s) return nullptr;
  return {{"kind", s->Kind == TScatterKind::Proportional ? "proportional" : "absolute"},
          {"value", Number(s->Value)}};
}
std::optional<TThrowScatter> ScatterOf(const json& j) {
  if (j.is_null()) return std::nullopt;
  return TThrowScatter{j.at("kind").get<std::string>() == "proportional"
                           ? TScatterKind::Proportional
                           : TScatterKind::Absolute,
                       NumberOf(j.at("value"))};
}

json Score(const std::optional<TScoreRule>& r) {
  if (!r) return nullptr;
  const char* kind = r->Kind == TScoreRule::TKind::Distance ? "distance"
                     : r->Kind == TScoreRule::TKind::Table  ? "table"
                                                           : "falling";
  return {{"kind", kind},
          {"base", Number(r->Base)},
          {"per_unit", Number(r->PerUnit)},
          {"bonus", Number(r->Bonus)},
          {"bands", List(r->Bands, [](const TScoreRule::TBand& b) {
             return json{Number(b.Short), Number(b.Long), Number(b.Points)};
           })},
          {"best_k", r->BestK},
          {"of_n", r->OfN}};
}
std::optional<TScoreRule> ScoreOf(const json& j) {
  if (j.is_null()) return std::nullopt;
  TScoreRule r;
  const std::string kind = j.at("kind").get<std::string>();
  r.Kind = kind == "distance" ? TScoreRule::TKind::Distance
           : kind == "table"  ? TScoreRule::TKind::Table
                              : TScoreRule::TKind::Falling;
  r.Base = NumberOf(j.at("base"));
  r.PerUnit = NumberOf(j.at("per_unit"));
  r.Bonus = NumberOf(j.at("bonus"));
  r.Bands = ListOf<TScoreRule::TBand>(j.at("bands"), [](const json& b) {
    return TScoreRule::TBand{NumberOf(b.at(0)), NumberOf(b.at(1)), NumberOf(b.at(2))};
  });
  r.BestK = j.at("best_k").get<int>();
  r.OfN = j.at("of_n").get<int>();
  return r;
}

json ChartStudy(const TSettingChartStudy& s) {
  return {{"catapult", s.Text},
          {"separator", std::string(1, s.Separator)},
          {"across", Key(s.Across)},
          {"across_values", Numbers(s.AcrossValues)},
          {"targets", Numbers(s.Targets)},
          {"vary", Key(s.Vary)},
          {"lo", Number(s.Lo)},
          {"hi", Number(s.Hi)},
          {"kind", s.Kind == TThrowKind::Specified ? "specified" : "converged"},
          {"tolerances", List(s.Tolerances, Tolerance)},
          {"seed", s.Seed},
          {"throws", s.Throws},
          {"coarse_count", s.CoarseCount},
          {"target", Target(s.Target)},
          {"scatter", Scatter(s.Scatter)},
          {"half_width", Maybe(s.HalfWidth)},
          {"score", Score(s.Score)},
          {"slopes", s.Slopes}};
}
TSettingChartStudy ChartStudyOf(const json& j) {
  TSettingChartStudy s;
  s.Text = j.at("catapult").get<std::string>();
  const std::string separator = j.at("separator").get<std::string>();
  if (separator.size() != 1) throw EBadPart("a separator is not one character");
  s.Separator = separator[0];
  s.Across = KeyOf(j.at("across"));
  s.AcrossValues = NumbersOf(j.at("across_values"));
  s.Targets = NumbersOf(j.at("targets"));
  s.Vary = KeyOf(j.at("vary"));
  s.Lo = NumberOf(j.at("lo"));
  s.Hi = NumberOf(j.at("hi"));
  s.Kind = j.at("kind").get<std::string>() == "specified" ? TThrowKind::Specified
                                                          : TThrowKind::Converged;
  s.Tolerances = ListOf<TTolerance>(j.at("tolerances"), ToleranceOf);
  s.Seed = j.at("seed").get<uint64_t>();
  s.Throws = j.at("throws").get<uint64_t>();
  s.CoarseCount = j.at("coarse_count").get<int>();
  s.Target = TargetOf(j.at("target"));
  s.Scatter = ScatterOf(j.at("scatter"));
  s.HalfWidth = MaybeOf(j.at("half_width"));
  s.Score = ScoreOf(j.at("score"));
  s.Slopes = j.at("slopes").get<bool>();
  return s;
}

json Cell(const TChartCell& c) {
  return {{"settings", Numbers(c.Settings)},
          {"range", Maybe(c.Range)},
          {"miss_sd", Maybe(c.MissSd)},
          {"over_ceiling", Numbers(c.OverCeiling)},
          {"hit", c.Hit ? json{Number(c.Hit->P), Number(c.Hit->Se)} : json(nullptr)},
          {"score", Maybe(c.Score)},
          {"best_setting", Maybe(c.BestSetting)},
          {"best_score", Maybe(c.BestScore)},
          {"slope", Maybe(c.Slope)}};
}
TChartCell CellOf(const json& j) {
  TChartCell c;
  c.Settings = NumbersOf(j.at("settings"));
  c.Range = MaybeOf(j.at("range"));
  c.MissSd = MaybeOf(j.at("miss_sd"));
  c.OverCeiling = NumbersOf(j.at("over_ceiling"));
  if (const json& hit = j.at("hit"); !hit.is_null())
    c.Hit = THitProbability{NumberOf(hit.at(0)), NumberOf(hit.at(1))};
  c.Score = MaybeOf(j.at("score"));
  c.BestSetting = MaybeOf(j.at("best_setting"));
  c.BestScore = MaybeOf(j.at("best_score"));
  c.Slope = MaybeOf(j.at("slope"));
  return c;
}

json Chart(const TSettingChart& c) {
  return {{"across", Numbers(c.Across)},
          {"targets", Numbers(c.Targets)},
          {"cells", List(c.Cells, [](const std::vector<TChartCell>& row) { return List(row, Cell); })},
          {"shortest", List(c.Shortest, Maybe)},
          {"longest", List(c.Longest, Maybe)},
          {"failures",
           {{"throws", c.Failures.Throws},
            {"failed", c.Failures.Failed},
            {"first", c.Failures.First},
            {"first_error", c.Failures.FirstError}}}};
}
TSettingChart ChartOf(const json& j) {
  TSettingChart c;
  c.Across = NumbersOf(j.at("across"));
  c.Targets = NumbersOf(j.at("targets"));
  c.Cells = ListOf<std::vector<TChartCell>>(
      j.at("cells"), [](const json& row) { return ListOf<TChartCell>(row, CellOf); });
  c.Shortest = ListOf<std::optional<long double>>(j.at("shortest"), MaybeOf);
  c.Longest = ListOf<std::optional<long double>>(j.at("longest"), MaybeOf);
  const json& f = j.at("failures");
  c.Failures = {f.at("throws").get<size_t>(), f.at("failed").get<size_t>(),
                f.at("first").get<std::string>(), f.at("first_error").get<std::string>()};
  if (c.Cells.size() != c.Targets.size()) throw EBadPart("the chart has not a row per target");
  for (const auto& row : c.Cells)
    if (row.size() != c.Across.size()) throw EBadPart("a chart row has not a cell per column");
  if (c.Shortest.size() != c.Across.size() || c.Longest.size() != c.Across.size())
    throw EBadPart("the chart's reach has not one per column");
  return c;
}

json ReportChart(const TReportChart& c) {
  return {{"page", Page(c.Page)}, {"study", ChartStudy(c.Study)}, {"chart", Chart(c.Chart)}};
}
TReportChart ReportChartOf(const json& j) {
  return {PageOf(j.at("page")), ChartStudyOf(j.at("study")), ChartOf(j.at("chart"))};
}

// The spread.

json Outcome(const TOutcomeStatistics& o) {
  return {{"name", o.Name},          {"count", o.Count},        {"mean", Number(o.Mean)},
          {"sd", Number(o.Sd)},      {"p05", Number(o.P05)},    {"p50", Number(o.P50)},
          {"p95", Number(o.P95)},    {"min", Number(o.Min)},    {"max", Number(o.Max)}};
}
TOutcomeStatistics OutcomeOf(const json& j) {
  const std::string name = j.at("name").get<std::string>();
  TOutcomeStatistics o;
  for (std::string_view known : kSpreadOutcomes)
    if (known == name) o.Name = known;
  if (o.Name.empty()) throw EBadPart("'" + name + "' is no outcome of a spread");
  o.Count = j.at("count").get<size_t>();
  o.Mean = NumberOf(j.at("mean"));
  o.Sd = NumberOf(j.at("sd"));
  o.P05 = NumberOf(j.at("p05"));
  o.P50 = NumberOf(j.at("p50"));
  o.P95 = NumberOf(j.at("p95"));
  o.Min = NumberOf(j.at("min"));
  o.Max = NumberOf(j.at("max"));
  return o;
}

json Spread(const TReportSpread& s) {
  json j = {{"page", Page(s.Page)},
            {"tolerances", List(s.Tolerances, Tolerance)},
            {"seed", s.Seed},
            {"throws", s.Statistics.Throws},
            {"landed", s.Statistics.Landed},
            {"outcomes", List(s.Statistics.Outcomes, Outcome)},
            {"hit", s.Statistics.Hit ? json{Number(s.Statistics.Hit->P), Number(s.Statistics.Hit->Se)}
                                     : json(nullptr)},
            {"histogram",
             {{"from", Number(s.Histogram.From)},
              {"bin_width", Number(s.Histogram.BinWidth)},
              {"counts", s.Histogram.Counts}}},
            {"zone", s.Zone ? json{Number(s.Zone->Centre), Number(s.Zone->HalfWidth)}
                            : json(nullptr)}};
  return j;
}
TReportSpread SpreadOf(const json& j) {
  TReportSpread s;
  s.Page = PageOf(j.at("page"));
  s.Tolerances = ListOf<TTolerance>(j.at("tolerances"), ToleranceOf);
  s.Seed = j.at("seed").get<uint64_t>();
  s.Statistics.Throws = j.at("throws").get<size_t>();
  s.Statistics.Landed = j.at("landed").get<size_t>();
  s.Statistics.Outcomes = ListOf<TOutcomeStatistics>(j.at("outcomes"), OutcomeOf);
  if (const json& hit = j.at("hit"); !hit.is_null())
    s.Statistics.Hit = THitProbability{NumberOf(hit.at(0)), NumberOf(hit.at(1))};
  const json& h = j.at("histogram");
  s.Histogram = {NumberOf(h.at("from")), NumberOf(h.at("bin_width")),
                 h.at("counts").get<std::vector<size_t>>()};
  if (const json& zone = j.at("zone"); !zone.is_null())
    s.Zone = TLandingZone{NumberOf(zone.at(0)), NumberOf(zone.at(1))};
  return s;
}

// The journal.

json Journal(const TThrowJournal& journal) {
  return {{"counted", journal.Counted()},
          {"throws", List(journal.Throws(), [](const TJournalThrow& t) {
             return json{{"number", t.Number},
                         {"changes", t.Changes},
                         {"page", Page(t.Setup)},
                         {"range", Maybe(t.Range)}};
           })}};
}
TThrowJournal JournalOf(const json& j) {
  return TThrowJournal(ListOf<TJournalThrow>(j.at("throws"),
                                             [](const json& t) {
                                               return TJournalThrow{
                                                   t.at("number").get<int>(),
                                                   t.at("changes").get<std::string>(),
                                                   PageOf(t.at("page")), MaybeOf(t.at("range"))};
                                             }),
                       j.at("counted").get<int>());
}

// Reads the part named member, when the project has it, with read; a part
// that cannot be read is left out with its reason, and the rest opens.
template <class T, class Read>
void ReadPart(const json& project, const char* member, const char* what, Read read, T& into,
              std::vector<std::string>& leftOut) {
  if (!project.contains(member) || project.at(member).is_null()) return;
  try {
    into = read(project.at(member));
  } catch (const EBadPart& e) {
    leftOut.push_back(std::string(what) + " was left out: " + e.what());
  } catch (const json::exception&) {
    leftOut.push_back(std::string(what) + " was left out: it is not as Velmora writes it");
  }
}

}  // namespace

std::string ProjectText(const TProject& project) {
  json j = {{"format", kFormat},
            {"version", kProjectVersion},
            {"cat_file", project.CatFile},
            {"catapult", project.Catapult}};
  // Only the parts there are.
  if (!project.Measured.empty()) j["measured_throws"] = project.Measured;
  if (project.Fit) j["fit"] = Measured(*project.Fit);
  if (project.Chart) j["setting_chart"] = ReportChart(*project.Chart);
  if (project.Spread) j["spread"] = Spread(*project.Spread);
  if (!project.Journal.Throws().empty()) j["journal"] = Journal(project.Journal);
  // A name that is no UTF-8 (a filmed throw's file) is kept with its odd
  // bytes replaced, not refused.
  return j.dump(1, ' ', false, json::error_handler_t::replace) + '\n';
}

bool LooksLikeProject(std::string_view text) {
  const json j = json::parse(text, nullptr, false);
  return j.is_object() && j.contains("format") && j["format"] == kFormat;
}

TOpenedProject ReadProject(std::string_view text) {
  const json j = json::parse(text, nullptr, false);
  if (!j.is_object()) throw EProjectRefused("it is no project: not JSON as a project is written");
  if (!j.contains("format") || j["format"] != kFormat)
    throw EProjectRefused("it is no project: it does not say it is a Velmora project");
  if (!j.contains("version") || !j["version"].is_number_integer())
    throw EProjectRefused("it says no version of a project");
  const int version = j["version"].get<int>();
  if (version > kProjectVersion)
    throw EProjectRefused("it was saved by a newer Velmora (project version " +
                          std::to_string(version) + "; this one opens versions " +
                          std::to_string(kOldestProjectVersion) + " to " +
                          std::to_string(kProjectVersion) + ")");
  if (version < kOldestProjectVersion)
    throw EProjectRefused("its project version " + std::to_string(version) +
                          " is older than any this Velmora opens (versions " +
                          std::to_string(kOldestProjectVersion) + " to " +
                          std::to_string(kProjectVersion) + ")");
  if (!j.contains("catapult") || !j["catapult"].is_string())
    throw EProjectRefused("it holds no catapult");
  TOpenedProject opened;
  TProject& p = opened.Project;
  p.Catapult = j["catapult"].get<std::string>();
  TFileText catapult;
  catapult.Status = TFileText::TStatus::Read;
  catapult.Text = p.Catapult;
  if (const std::string why = WhyNoCatapult(catapult); !why.empty())
    throw EProjectRefused("its catapult cannot be read: " + why);
  if (j.contains("cat_file") && j["cat_file"].is_string()) p.CatFile = j["cat_file"].get<std::string>();
  const auto textOf = [](const json& t) {
    if (!t.is_string()) throw EBadPart("it is not text");
    return t.get<std::string>();
  };
  ReadPart(j, "measured_throws", "The measured throws", textOf, p.Measured, opened.LeftOut);
  ReadPart(j, "fit", "The fit to the measured throws",
           [](const json& f) { return std::optional(MeasuredOf(f)); }, p.Fit, opened.LeftOut);
  ReadPart(j, "setting_chart", "The setting chart",
           [](const json& c) { return std::optional(ReportChartOf(c)); }, p.Chart, opened.LeftOut);
  ReadPart(j, "spread", "The spread",
           [](const json& s) { return std::optional(SpreadOf(s)); }, p.Spread, opened.LeftOut);
  ReadPart(j, "journal", "The journal", JournalOf, p.Journal, opened.LeftOut);
  return opened;
}

TOpenedProject OpenProject(const std::string& path) {
  const TFileText file = ReadFileText(path, kMaxProjectSize);
  if (file.Status == TFileText::TStatus::TooBig)
    throw EProjectRefused(path + " is no project: it is larger than any project");
  if (file.Status != TFileText::TStatus::Read)
    throw EProjectRefused("cannot open " + path + ": " + WhyNotOpened(path, file));
  try {
    return ReadProject(file.Text);
  } catch (const EProjectRefused& e) {
    throw EProjectRefused(path + " was not opened: " + e.what());
  }
}

TReportExtras ProjectExtras(const TProject& project) {
  TReportExtras extras;
  if (project.Fit) extras.SetMeasured(*project.Fit);
  if (project.Chart) extras.SetChart(*project.Chart);
  if (project.Spread) extras.SetSpread(*project.Spread);
  return extras;
}

TFileText CatapultOfFile(TFileText file) {
  if (file.Status != TFileText::TStatus::Read) return file;
  if (LooksLikeProject(file.Text)) {
    file.Text = ReadProject(file.Text).Project.Catapult;
  } else if (file.Text.size() > kMaxFileSize) {
    file.Status = TFileText::TStatus::TooBig;
    file.Text.clear();
  }
  return file;
}

void SaveProject(const std::string& path, const TProject& project, const TSaveCalls& calls) {
  SaveFileText(path, ProjectText(project), calls);
}

}  // namespace velmora
