// --pendulum MASS:DIST:SWINGS:TIME[:TIMING], --bifilar
// MASS:DIST:A:B:LENGTH:SWINGS:TIME[:TIMING]: the beam's moment of inertia
// from a pendulum test, in the catapult's units and by its gravity, with
// the keys that make its result the measured beam's.

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CatapultFile.h"
#include "NumberText.h"
#include "PendulumTest.h"
#include "StudyRun.h"

namespace velmora {
namespace {

int PrintPendulumOf(const TRunOptions& options, const TStudyBase& base, char separator) {
  TSetupValues page = base.Page();
  const std::vector<long double>& n = options.Pendulum;
  TPendulumTest test;
  test.Mass = n[0];
  test.CentreDist = n[1];
  size_t next = 2;
  if (options.Bifilar) {
    test.Form = TPendulumForm::Bifilar;
    test.ThreadA = n[next++];
    test.ThreadB = n[next++];
    test.ThreadLength = n[next++];
  }
  test.Swings = n[next++];
  test.Time = n[next++];
  test.TimeUncertainty = n[next];
  test.Gravity = page.EntryValue(TEntry::Gravity);
  TPendulumResult result;
  try {
    result = PendulumInertia(test);
  } catch (const std::invalid_argument& e) {
    return Refusal(std::string(options.Bifilar ? "--bifilar" : "--pendulum") + ": " + e.what());
  }
  for (const std::string& line : PendulumLines(test, result, page.UnitsIndex(), separator))
    std::cout << line << '\n';
  const TFileKey shape = BeamShapeFileKey(), inertia = EntryFileKey(TEntry::MeasuredInertia),
                 centre = EntryFileKey(TEntry::MeasuredCentre);
  std::cout << "--set " << shape.Section << '/' << shape.Key << '='
            << static_cast<int>(TBeamShape::Measured) << " --set '" << inertia.Section << '/'
            << inertia.Key << '=' << ShortestText(result.Inertia) << "' --set '" << centre.Section
            << '/' << centre.Key << '=' << ShortestText(test.CentreDist) << "'\n";
  return 0;
}

}  // namespace

int PrintPendulum(const TStudyRun& run) {
  return Guarded([&] {
    return PrintPendulumOf(run.Options, TStudyBase(run.Text, run.Separator), run.Separator);
  });
}

}  // namespace velmora
