#pragma once
// The design search of the window: one quantity of the Setup page (an entry
// or a spin value) varied over a range, for the furthest throw, the
// highest, or a target range. A coarse sweep on every core, in parts so
// that a caller can show its progress and stop it, then the search of
// KeySweep around the best of it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DesignedSetup.h"
#include "KeySweep.h"

namespace velmora {

struct TDesignQuantity {
  bool IsSpin = false;
  TEntry Entry = TEntry::InitialAngle;
  TSpin Spin = TSpin::Maxsecs;
};

// Every entry in the page's order, then every spin value.
std::vector<TDesignQuantity> DesignQuantities();
std::string QuantityName(const TDesignQuantity& quantity);
// The catapult file's key that holds it.
TCatapultKey QuantityKey(const TDesignQuantity& quantity);
long double QuantityValue(const TSetupData& page, const TDesignQuantity& quantity);

// The Setup page as a catapult file's text, with ".".
std::string CatapultText(const TSetupData& page);

enum class TDesignGoal { Furthest, Highest, TargetRange };
// The summary's key each goal looks at: range, apex_height, range.
std::string GoalKey(TDesignGoal goal);

struct TDesignPoint {
  long double Value = 0;
  std::optional<long double> Goal;  // absent for a throw without it
};

struct TDesignResult {
  std::vector<TDesignPoint> Sweep;  // the coarse sweep, by value
  std::optional<TDesignPoint> Best;
  // Why there is no best: no throw landed, the target is out of reach ...
  std::string Note;
  bool Cancelled = false;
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
};

// Runs the search. progress(done, total) comes after each part of the
// sweep and before the final search, from the calling thread; it returns
// false to stop, and the result is then Cancelled with what was swept.
TDesignResult SearchDesign(const TDesignRequest& request,
                           const std::function<bool(int done, int total)>& progress);

}  // namespace velmora
