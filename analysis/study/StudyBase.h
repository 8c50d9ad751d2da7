#pragma once
// The catapult a study starts from, loaded once, and each of its throws'
// pages made from it by setting keys directly: no file text is written or
// read per throw. Sweeps, searches and every other study of several throws
// build their pages here.

#include <functional>
#include <stdexcept>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "CatapultSetup.h"
#include "ConvergedThrow.h"
#include "DesignedSetup.h"
#include "MathError.h"
#include "SetupValues.h"
#include "ThrowSummary.h"

namespace velmora {

// How a study throws each of its pages, summed up: the converged throw, or
// the throw "Fire!" makes. It may raise EMathError, or std::invalid_argument
// for a throw with no flight.
using TThrower = std::function<TThrowSummary(TSetupValues&)>;

// What ended one of a study's throws, without its full stop: a
// floating-point fault, a catapult with no flight to summarise. Empty when
// work ran to its end; every other exception goes on. A throw out of memory
// (std::bad_alloc) ends the whole study: the throw could not be made, and a
// study that went on would count it as one that failed, a changed answer.
template <class Work>
std::string ThrowErrorOf(Work work) {
  try {
    work();
  } catch (const EMathError& e) {
    return e.what();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return {};
}

// The thrower of a study of throws of kind: each ends within a step or a
// sample once stop is requested, with TStudyStopped.
TThrower StudyThrower(TThrowKind kind, std::stop_token stop);

// One key set to a value, the value as requested (AppliedValue gives the one
// it lands as).
struct TKeyOverride {
  TCatapultKey Key;
  long double Value;
};

class TStudyBase {
 public:
  // A catapult file's text, loaded onto the start-up values as "Load
  // Catapult" loads it, with the file's separator.
  TStudyBase(const std::string& catapultText, char separator);
  // A Setup page, as "Load Catapult" would load it saved.
  explicit TStudyBase(const TSetupData& page);
  // A page already loaded; both drives' entries are taken as it holds them,
  // and in every unit system.
  explicit TStudyBase(const TSetupValues& loaded);

  // A copy of the base page with each override applied as its entry field
  // would hold it once written (15 significant digits, whole-number keys
  // truncated and loaded as the file loads them), so the bits are those of a
  // typed value. Of two overrides of one key the later counts. An unknown key
  // throws std::invalid_argument naming it, a value a double cannot hold
  // EMathError (overflow). Safe to call from several threads at once.
  TSetupValues With(std::span<const TKeyOverride> overrides) const;
  TSetupValues With(const TCatapultKey& key, long double value) const;

  // The value an override lands as (read back as the entry holds it; for a
  // whole-number key the truncated number, before the load's range rule).
  static long double AppliedValue(const TCatapultKey& key, long double value, char separator);

  const TSetupValues& Page() const { return Base; }
  char Separator() const { return Base.Separator; }

 private:
  TSetupValues Base;
  // The page as it loads in each unit system, with the file's drive and with
  // the other: a file's text holds the values of both drives, of which a
  // load reads only those of its drive, and what it does not hold loads as
  // its default in the file's system.
  struct TDrives {
    TSetupValues Own, Other;
  };
  std::vector<TDrives> ByUnits;
};

}  // namespace velmora
