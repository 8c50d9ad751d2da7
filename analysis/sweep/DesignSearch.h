#pragma once
// The design search of the window: one quantity of the Setup page (an entry
// or a spin value) varied over a range, for the furthest throw, the
// highest, or a target range. A coarse sweep on every core, in parts so
// that a caller can show its progress and stop it, then the search of
// KeySweep around the best of it.

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "DesignedSetup.h"
#include "KeySweep.h"
#include "StudyStop.h"

namespace velmora {

// One entry of the Setup page. The spin values are the simulator's
// settings, not the catapult's design, and are not searched.
struct TDesignQuantity {
  TEntry Entry = TEntry::InitialAngle;
};

// Every entry in the page's order.
std::vector<TDesignQuantity> DesignQuantities();
// As the Setup page captions it in the unit system, with its unit:
// "Length of beam (m)".
std::string QuantityName(const TDesignQuantity& quantity, int32_t unitsIndex);
// The catapult file's key that holds it.
TCatapultKey QuantityKey(const TDesignQuantity& quantity);
long double QuantityValue(const TSetupData& page, const TDesignQuantity& quantity);
// Where a search of the quantity starts, about its value on the page: an
// angle anywhere from 0 to 90 degrees, anything else from half to twice
// the value (0 to 1 for a value of 0).
struct TInterval {
  long double From = 0, To = 0;
};
TInterval PlausibleInterval(const TDesignQuantity& quantity, long double value);

enum class TDesignGoal { Furthest, Highest, TargetRange };
// The summary's key each goal looks at: range, apex_height, range.
std::string GoalKey(TDesignGoal goal);
// What it is in words, with its unit: "Range (m)", "Apex height (m)".
std::string GoalName(TDesignGoal goal, int32_t unitsIndex);

struct TDesignPoint {
  long double Value = 0;
  std::optional<long double> Goal;  // absent for a throw without it
};

struct TDesignResult {
  std::vector<TDesignPoint> Sweep;  // the coarse sweep, by value
  // The value found, rounded to Places decimals, and its own throw's goal.
  std::optional<TDesignPoint> Best;
  int Places = 0;
  // Why there is no best: no throw landed, the target is out of reach ...
  std::string Note;
};

struct TDesignRequest {
  TSetupData Page{};
  TDesignQuantity Quantity;
  long double From = 0, To = 0;
  TDesignGoal Goal = TDesignGoal::Furthest;
  long double Target = 0;  // TargetRange only
  int Points = 64;         // of the coarse sweep, both ends included
  // The model's own answer, or the throw as animated, at the page's rates.
  TThrowKind Kind = TThrowKind::Converged;
  char Separator = '.';    // of the numbers in Note
};

// The decimals an answer in [from, to] is given to: enough to tell apart
// values a hundred-thousandth of the interval apart, within the entry
// field's 15 significant digits.
int AnswerPlaces(long double from, long double to);
// The goal's number as an answer shows it, with its unit.
std::string GoalText(long double goal, int32_t unitsIndex, char separator);

// Runs the search. The run is told after each part of the sweep and before
// the final search, in parts; a stop ends it with TStudyStopped.
TDesignResult SearchDesign(const TDesignRequest& request, const TStudyWatch& run = {});

}  // namespace velmora
