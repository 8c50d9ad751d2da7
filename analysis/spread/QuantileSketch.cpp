#include "QuantileSketch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

void TQuantileSketch::Add(double value) {
  if (Levels.empty()) {
    Levels.emplace_back();
    Levels[0].reserve(kCapacity);
    KeepOdd.push_back(false);
  }
  Levels[0].push_back(value);
  ++Added;
  for (size_t level = 0; level < Levels.size() && Levels[level].size() >= kCapacity; ++level)
    Compact(level);
}

void TQuantileSketch::Compact(size_t level) {
  if (level + 1 == Levels.size()) {
    Levels.emplace_back();
    Levels.back().reserve(kCapacity);
    KeepOdd.push_back(false);
  }
  std::vector<double>& full = Levels[level];
  std::sort(full.begin(), full.end());
  for (size_t i = KeepOdd[level] ? 1 : 0; i < full.size(); i += 2) Levels[level + 1].push_back(full[i]);
  KeepOdd[level] = !KeepOdd[level];
  full.clear();
}

double TQuantileSketch::AtRank(long double rank) const {
  std::vector<std::pair<double, uint64_t>> weighted;
  for (size_t level = 0; level < Levels.size(); ++level)
    for (double v : Levels[level]) weighted.emplace_back(v, uint64_t{1} << level);
  if (weighted.empty()) return 0;
  std::sort(weighted.begin(), weighted.end());
  // The value whose run of ranks holds r: a value of weight w stands for w
  // values of its rank and the w - 1 above it.
  const auto at = [&](uint64_t r) {
    uint64_t below = 0;
    for (const auto& [v, w] : weighted) {
      below += w;
      if (r < below) return v;
    }
    return weighted.back().first;
  };
  const auto lower = static_cast<uint64_t>(std::floor(rank));
  const double a = at(lower), b = at(lower + 1);
  return static_cast<double>(a + (b - a) * (rank - lower));
}

uint64_t TQuantileSketch::RankErrorBound() const {
  // Every level below the top has been compacted; each costs at most
  // Added / kCapacity ranks.
  if (Levels.size() < 2) return 0;
  return (Levels.size() - 1) * ((Added + kCapacity - 1) / kCapacity);
}

}  // namespace velmora
