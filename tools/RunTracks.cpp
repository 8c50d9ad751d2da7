#include "RunTracks.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ModelTrack.h"
#include "NumberText.h"
#include "ThrowExport.h"
#include "ThrowSummary.h"
#include "TrackedPath.h"
#include "Units.h"
#include "WholeFile.h"

namespace velmora {
namespace {

// The catapult's frame as the --track-* options describe the files.
TTrackFrame FrameOf(const TRunOptions& options, int32_t units) {
  const TTrackFrameArgument& a = options.TrackFrame;
  TTrackFrame frame;
  frame.CatapultUnitMetres = 1 / UnitFactors(0, units).Length;
  if (a.Unit) frame.FileUnitMetres = LengthUnitMetres(*a.Unit);
  frame.OriginX = a.OriginX, frame.OriginY = a.OriginY;
  frame.TiltDeg = a.TiltDeg;
  frame.FrameRate = a.FrameRate;
  return frame;
}

std::optional<std::vector<TKeyOverride>> SettingsOf(const TTrackArgument& track, std::string& why) {
  std::vector<TKeyOverride> settings;
  for (const TKeyArgument& s : track.Settings) {
    const TCatapultKey key{s.Section, s.Key};
    if (!IsCatapultKey(key)) {
      why = "--track-set: no catapult key " + ShownArgument(key.Name());
      return std::nullopt;
    }
    settings.push_back({key, *OptionNumber(s.Value)});
  }
  return settings;
}

std::optional<std::string> TextOf(const std::string& path, std::string& why) {
  const TFileText file = ReadFileText(path);
  if (file.Status == TFileText::TStatus::Read) return file.Text;
  why = file.Status == TFileText::TStatus::TooBig
            ? path + " is beyond the size limit of " + std::to_string(kMaxFileSize) + " bytes"
            : "cannot open " + path + ": " + WhyNotOpened(path, file);
  return std::nullopt;
}

std::string WithError(const TFittedNumber& n) {
  return ShortestText(n.Value) + (n.Sigma ? " \u00b1 " + RoundedText(*n.Sigma, 3) : "");
}

nlohmann::json JsonOf(const TFittedNumber& n) {
  nlohmann::json j;
  j["value"] = nlohmann::json::parse(ShortestText(n.Value));
  j["sd"] = n.Sigma ? nlohmann::json::parse(ShortestText(*n.Sigma)) : nlohmann::json();
  return j;
}

}  // namespace

std::optional<TTrackedThrows> FitTracks(const TRunOptions& options, const TStudyBase& base,
                                        int firstRow, std::string& why) {
  const TTrackFrame frame = FrameOf(options, base.Page().Units);
  TTrackedThrows tracked;
  for (const TTrackArgument& track : options.Tracks) {
    const std::optional<std::vector<TKeyOverride>> settings = SettingsOf(track, why);
    if (!settings) return std::nullopt;
    const std::optional<std::string> text = TextOf(track.File, why);
    if (!text) return std::nullopt;
    try {
      for (const TTrackedPath& path : ReadTrackedPaths(*text, frame)) {
        TSetupValues page = base.With(*settings);
        const TReleaseAt at =
            options.TrackFrame.OriginAtRelease ? TReleaseAt::Origin : TReleaseAt::BeamReach;
        const TPathFit fit =
            FitPath(path, FitOptionsFor(page, at, options.TrackFrame.FitDrag, path));
        tracked.Throws.push_back(
            MeasuredThrowOf(fit, *settings, firstRow + int(tracked.Throws.size())));
        tracked.Tracks.push_back({track.File, fit});
      }
    } catch (const std::invalid_argument& e) {
      why = track.File + ": " + e.what();
      return std::nullopt;
    }
  }
  return tracked;
}

std::string TrackFitsText(const TTrackedThrows& tracked, int32_t units) {
  const std::string length = UnitText(TUnitKind::Length, units);
  std::string out;
  for (size_t i = 0; i < tracked.Tracks.size(); ++i) {
    const TPathFit& f = tracked.Tracks[i].Fit;
    std::vector<TTextLine> lines = {
        {"track", f.Name + " (" + tracked.Tracks[i].File + ")", ""},
        {"row", std::to_string(tracked.Throws[i].Row), ""},
        {"points", std::to_string(f.Points), ""},
        {"repeated_frames", std::to_string(f.Duplicates), ""},
        {"release_time", WithError(f.ReleaseTime), "s"},
        {"release_x", WithError(f.ReleaseX), length},
        {"release_y", WithError(f.ReleaseY), length},
        {"release_speed", WithError(f.ReleaseSpeed), UnitText(TUnitKind::Speed, units)},
        {"release_angle_deg", WithError(f.ReleaseAngleDeg), "deg"},
        {f.DragFitted ? "drag" : "drag_held", WithError(f.Drag), "1/sec"},
    };
    if (f.ApexHeight) lines.push_back({"apex_height", WithError(*f.ApexHeight), length});
    lines.push_back({"rms", ShortestText(f.Rms), length});
    out += (i ? "\n" : "") + AlignedLines(lines);
  }
  return out;
}

std::string TrackFitsJson(const TTrackedThrows& tracked, int32_t units) {
  nlohmann::json all = nlohmann::json::array();
  for (size_t i = 0; i < tracked.Tracks.size(); ++i) {
    const TPathFit& f = tracked.Tracks[i].Fit;
    nlohmann::json j;
    j["track"] = f.Name;
    j["file"] = tracked.Tracks[i].File;
    j["row"] = tracked.Throws[i].Row;
    j["points"] = f.Points;
    j["repeated_frames"] = f.Duplicates;
    j["release_time"] = JsonOf(f.ReleaseTime);
    j["release_x"] = JsonOf(f.ReleaseX);
    j["release_y"] = JsonOf(f.ReleaseY);
    j["release_speed"] = JsonOf(f.ReleaseSpeed);
    j["release_angle_deg"] = JsonOf(f.ReleaseAngleDeg);
    j["drag"] = JsonOf(f.Drag);
    j["drag_fitted"] = f.DragFitted;
    j["apex_height"] = f.ApexHeight ? JsonOf(*f.ApexHeight) : nlohmann::json();
    j["rms"] = nlohmann::json::parse(ShortestText(f.Rms));
    j["length_unit"] = UnitText(TUnitKind::Length, units);
    all.push_back(j);
  }
  return all.dump();
}

std::string FilmText(const TRunOptions& options, const TStudyBase& base) {
  TSetupValues page = base.Page();
  const std::vector<TTrackPoint> film = ModelTrack(page, options.FilmRate);
  TTrackFrame frame = FrameOf(options, page.Units);
  const std::string unit =
      options.TrackFrame.Unit.value_or(std::string(UnitNames(page.Units).LengthUnit));
  if (!frame.FileUnitMetres) frame.FileUnitMetres = frame.CatapultUnitMetres;
  if (options.Format == TRunFormat::Csv) return TrackCsvText(film, frame, unit);
  return TrackerDataText("velmora model", film, frame);
}

}  // namespace velmora
