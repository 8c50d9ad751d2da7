#pragma once
// The catapult calibrated to throws measured on the real machine: the
// quantities the user is unsure of (a spring constant, the air drag, the
// bearing friction) fitted by weighted least squares to what was measured,
// each with its standard error, and predictions of the next throw from the
// fitted catapult with their uncertainty. Every throw is independent, so
// they run on every core and the answer does not depend on how many.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FitCovariance.h"
#include "MeasuredThrows.h"
#include "StudyBase.h"
#include "StudyStop.h"
#include "ThrowSummary.h"

namespace velmora {

struct TFittedValue {
  TCatapultKey Key;
  long double Start = 0;
  long double Value = 0;  // as its entry field holds it
  // Absent when the throws do not determine it (Determined false), or when
  // there are only as many measured values as fitted quantities and none
  // carries its standard deviation.
  std::optional<long double> Sigma;
  bool Determined = true;
  // The bounds the fit kept it within: 0 below for a quantity that is
  // never negative.
  std::optional<long double> Lo = {}, Hi = {};
  // The bounds and the prior the user gave, as TFitQuantity has them.
  bool BoundsGiven = false;
  std::optional<long double> Prior = {}, PriorSd = {};
};

// What the user knows of a quantity before the throws: an interval it
// plausibly lies in, which the fit keeps it within, and a prior (a value
// ± sd, as from a handbook), which counts as one more measurement of it.
struct TFitQuantity {
  TCatapultKey Key;
  std::optional<long double> Lo = {}, Hi = {};
  std::optional<long double> Prior = {}, PriorSd = {};
};

struct TOutcomeFit {
  std::string Key;
  long double Measured = 0, Predicted = 0;
  std::optional<long double> Sd;
  long double Residual = 0;  // (predicted − measured) / sd, sd 1 when none given
  // The prediction's standard error from the fit's covariance; absent when
  // the fit has no error estimate.
  std::optional<long double> PredictedSigma = {};
};

struct TThrowFit {
  int Row = 0;
  std::vector<TOutcomeFit> Outcomes;
};

struct TCalibration {
  std::vector<TFittedValue> Fit;  // in the order asked for
  // Between the fitted values; absent for a value not determined.
  std::vector<std::vector<std::optional<long double>>> Correlation;
  std::vector<TThrowFit> Throws;
  long double Rms = 0;  // of the residuals
  int Dof = 0;          // measured values less determined quantities
  bool Converged = false;
  int Iterations = 0;
  // Of the determined values, in the order of Fit, row by row.
  std::vector<long double> Covariance;
  // What these throws cannot tell, and where the fit started from other
  // values than the page's, each in words with what to do.
  std::vector<std::string> Warnings;
};

// The fitted keys' values as overrides of the base catapult.
std::vector<TKeyOverride> FittedOverrides(const TCalibration& calibration);
// The determined values' keys with their covariance, for a study of the
// fitted catapult; none when the fit has no error estimate.
TFitCovariance FitCovarianceOf(const TCalibration& calibration);

// Fits the quantities fit (entries of the Setup page) to the throws,
// starting from the base catapult's values (a quantity never below 0 that
// stands at 0 from a plausible value of its kind). A stop on run, looked
// for between steps, ends the fit with TStudyStopped; the run is told once,
// at the end. Raises std::invalid_argument
// for a fit that cannot be made (a key that is no entry, fewer measured
// values than quantities, a throw whose settings set a fitted key, a
// measured value so far from its prediction that the residual is beyond a
// double ...) and
// std::runtime_error when no throw of the starting catapult answers.
TCalibration Calibrate(const TStudyBase& base, const std::vector<TMeasuredThrow>& throws,
                       const std::vector<TCatapultKey>& fit, const TThrower& thrower,
                       const TStudyWatch& run = {});
// With bounds and priors. A prior weighs against throws without their sd by
// the scatter of a fit without priors. Raises std::invalid_argument also for
// bounds that hold no value and a prior's sd that is not above 0.
TCalibration CalibrateQuantities(const TStudyBase& base,
                                 const std::vector<TMeasuredThrow>& throws,
                                 const std::vector<TFitQuantity>& fit, const TThrower& thrower,
                                 const TStudyWatch& run = {});

// What the fitted catapult predicts for a throw with settings: the outcome
// key's value, and its standard error from the fit's covariance (absent
// when the fit has none). Empty when that throw has no such number (it did
// not land).
// Scatter is one throw's own about what the fitted catapult throws: the sd
// the throws of that key were measured with, or the spread of their
// residuals; absent when neither is known. Together, both.
struct TPrediction {
  long double Value = 0;
  std::optional<long double> Sigma;
  std::optional<long double> Scatter = {};
  std::optional<long double> Together() const;
};
// The scatter of one throw of an outcome key about what the fitted catapult
// throws, as TPrediction's Scatter; absent when the fit cannot tell it.
std::optional<long double> ScatterOf(const TCalibration& calibration, const std::string& key);

std::optional<TPrediction> Predict(const TStudyBase& base, const TCalibration& calibration,
                                   std::span<const TKeyOverride> settings,
                                   const std::string& key, const TThrower& thrower);

}  // namespace velmora
