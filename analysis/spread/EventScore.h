#pragma once
// What an event makes of a setting: how often its throws land within the
// zone, and what they score on average under the event's rule. A setting's
// throws are a set of misses (from a spread under tolerances, or the one
// throw without) each widened by the scatter the team's own throws show, a
// normal law about it; failed throws score nothing. The best setting may
// then be the one of highest expected score, which need not land on the
// centre when the rule punishes a short throw more than a long one.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The throw-to-throw scatter of the landing about where the model puts it:
// a standard deviation in length, or a share of the distance thrown.
enum class TScatterKind { Absolute, Proportional };
struct TThrowScatter {
  TScatterKind Kind = TScatterKind::Absolute;
  long double Value = 0;
  // The standard deviation for a throw of that distance.
  long double SdAt(long double distance) const;
};

// The points of one throw by its miss m along the line of throw (long
// positive, short negative), in the catapult's length unit.
struct TScoreRule {
  enum class TKind {
    Falling,   // Base − PerUnit·|m|, floored at 0
    Distance,  // PerUnit·(D − |m|), floored at 0, and Bonus within the zone
    Table,     // the points of the first band that holds the miss, else 0
  };
  TKind Kind = TKind::Falling;
  long double Base = 0, PerUnit = 0, Bonus = 0;
  // A band holds misses from −Short to +Long, both included.
  struct TBand {
    long double Short = 0, Long = 0, Points = 0;
  };
  std::vector<TBand> Bands = {};
  // Best K of N throws: the event scores the sum of the best K of N.
  // 0: one throw.
  int BestK = 0, OfN = 0;
};

// A table's bands as a user writes them: MISS=POINTS (a miss either side)
// or SHORT/LONG=POINTS, separated by ";" (or "," where the decimal
// separator is "."), numbers with separator; absent when one does not read
// as a number a double holds.
std::optional<std::vector<TScoreRule::TBand>> ScoreBandsOf(std::string_view text, char separator);

// What in the rule cannot be, in words; empty when it is sound.
std::string ScoreRuleError(const TScoreRule& rule);

// The points of one throw missing by m a target at distance D with a hit
// zone of halfWidth.
long double ThrowPoints(const TScoreRule& rule, long double D, long double halfWidth,
                        long double m);

// A setting's throws: the misses of those that landed, how many did not,
// and the scatter's standard deviation about each (0: none).
struct TMissSet {
  std::vector<long double> Misses;
  size_t Failed = 0;
  long double Sd = 0;
};

// The chance a throw lands within ±halfWidth of the target (edges
// included), the misses moved by offset; 0 for an empty set.
long double HitChance(const TMissSet& misses, long double halfWidth, long double offset = 0);

// The expected score at the target at distance D: of one throw, or of the
// best K of N thrown, the misses moved by offset.
long double ExpectedScore(const TMissSet& misses, const TScoreRule& rule, long double D,
                          long double halfWidth, long double offset = 0);

// The offset of the aim that scores best: the greatest expected score over
// the offsets within reach of the rule and the scatter, of equals the one
// nearest the centre.
struct TBestOffset {
  long double Offset = 0, Score = 0;
};
TBestOffset BestScoreOffset(const TMissSet& misses, const TScoreRule& rule, long double D,
                            long double halfWidth);

}  // namespace velmora
