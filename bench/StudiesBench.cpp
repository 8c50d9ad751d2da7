// The studies as a user runs them, velmora-run end to end beside this
// program, each repeated: a spread, a setting chart with a tolerance and a
// sweep on one thread and on every core, and a calibration of two keys to
// six measured throws, thrown as animated (converged, the fit takes less
// time than the program's start); the peak memory of spreads of 10^3 to 10^7 throws; and the numpy
// peer (numpy_spread_peer.py, run by Debian's /usr/bin/python3): the same
// spread as a user would write it, vectorised RK4, against the spread on one
// thread. Each ratio comes last, with its range over the repetitions,
// beside its goal.
//
//   velmora-studies-bench [--quick] [--repetitions=N]
//     --quick: spreads up to 10^6 throws for the memory, fewer throws each
//   velmora-studies-bench --peer-command: the numpy peer's command line for
//     one throw of Sample.cat

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Catapult.h"
#include "CatapultSetup.h"
#include "ConvergedThrow.h"
#include "NumberText.h"
#include "SampleRecords.h"
#include "StudyBase.h"

extern char** environ;

namespace {

using namespace velmora;
namespace fs = std::filesystem;

struct TRun {
  double Seconds = 0;
  long PeakKb = 0;
  int Status = 0;
  std::string Out;
};

// Runs argv with its standard output into a file read back, its standard
// error shown; the wall time.
TRun Spawn(const std::vector<std::string>& argv) {
  const fs::path out = fs::temp_directory_path() / ("velmora-studies-bench-" + std::to_string(::getpid()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  TRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    run.Status = -1;
    return run;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  run.Out = text.str();
  fs::remove(out);
  return run;
}

// The same with the peak resident memory of argv's process, as
// /usr/bin/time reports it: a child spawned from here would count this
// program's own memory in its peak, the one it was made from.
TRun SpawnMeasured(std::vector<std::string> argv) {
  const fs::path peak = fs::temp_directory_path() / ("velmora-studies-bench-peak-" + std::to_string(::getpid()));
  argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", peak.string()});
  TRun run = Spawn(argv);
  std::ifstream(peak) >> run.PeakKb;
  fs::remove(peak);
  return run;
}

struct TPaths {
  std::string Run, Sample, Peer;
};

TPaths PathsBesideThis(const char* argv0) {
  const fs::path self = fs::canonical(fs::path(argv0));
  return {(self.parent_path() / "velmora-run").string(), VELMORA_SAMPLES_DIR "/Sample.cat",
          VELMORA_BENCH_DIR "/numpy_spread_peer.py"};
}

const std::vector<std::string> kSpreadTolerances = {"--tolerance", "Geometry/Final Angle=0.5",
                                                    "--tolerance", "General/Gravity=0.01"};

std::vector<std::string> SpreadArgs(const TPaths& p, uint64_t throws, int threads) {
  std::vector<std::string> a{p.Run, p.Sample, "--spread", std::to_string(throws), "--threads",
                             std::to_string(threads)};
  a.insert(a.end(), kSpreadTolerances.begin(), kSpreadTolerances.end());
  return a;
}

std::vector<std::string> ChartArgs(const TPaths& p, int threads) {
  return {p.Run,       p.Sample,           "--chart",     "--across",
          "Geometry/Projectile Mass=0.5:1.5:0.25",          "--targets",
          "range=5:20:1",                                   "--vary",
          "Geometry/Final Angle=10:85",                     "--tolerance",
          "Geometry/Final Angle=0.5",                       "--spread",
          "200",       "--threads",        std::to_string(threads)};
}

std::vector<std::string> SweepArgs(const TPaths& p, int threads) {
  return {p.Run, p.Sample, "--converged", "--sweep", "Geometry/Final Angle=20:85:0.001",
          "--threads", std::to_string(threads)};
}

// Six throws of Sample.cat at stopper angles from 30 to 80 degrees, made
// by the model with a stiffer spring and more air drag than the file's:
// the fit finds both again.
std::string MeasuredThrows() {
  std::ifstream in(VELMORA_SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const TStudyBase base(text.str(), '.');
  std::string csv = "Geometry/Final Angle,range\n";
  for (int angle = 30; angle <= 80; angle += 10) {
    const TKeyOverride real[] = {{{"Geometry", "Spring Constant"}, 37},
                                 {{"General", "Air Drag Coef"}, 0.03L},
                                 {{"Geometry", "Final Angle"}, static_cast<long double>(angle)}};
    TSetupValues page = base.With(real);
    csv += std::to_string(angle) + "," + ShortestText(*ConvergedSummary(page).Range) + "\n";
  }
  const fs::path path = fs::temp_directory_path() / "velmora-studies-bench-measured.csv";
  std::ofstream(path) << csv;
  return path.string();
}

std::vector<std::string> CalibrationArgs(const TPaths& p, const std::string& measured, int threads) {
  return {p.Run, p.Sample, "--calibrate", measured, "--fit", "Geometry/Spring Constant", "--fit",
          "General/Air Drag Coef", "--as-animated", "--threads", std::to_string(threads)};
}

// The numbers of Sample.cat's model the peer throws with, in its order.
std::vector<std::string> PeerArgs(const TPaths& p, uint64_t throws) {
  std::ifstream in(p.Sample, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  TSetupValues page = LoadedSetup(text.str(), '.');
  TCatapult c;
  SizeTo100(c.FireSamples);
  c.BuildModel(page);
  const TCatapultModel& m = c;
  std::vector<std::string> a{"/usr/bin/python3", p.Peer, std::to_string(throws)};
  for (long double v : {m.InitialAngle, m.FinalAngle, m.ForceDist, m.SpringFixedX, m.SpringFixedY,
                        m.SpringK, m.MomentOfInertia, m.ProjectileDist, m.Gravity, m.DragCoef,
                        -m.PivotHeight, static_cast<long double>(page.SpinValue(TSpin::Maxsecs)),
                        static_cast<long double>(page.SpinValue(TSpin::Maxsecs2))})
    a.push_back(ShortestText(v));
  return a;
}

struct TSeries {
  std::vector<double> Values;
  double Min() const { return *std::min_element(Values.begin(), Values.end()); }
  double Max() const { return *std::max_element(Values.begin(), Values.end()); }
  double Median() const {
    std::vector<double> v = Values;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
};

// Seconds of each repetition of argv; a failed run ends the benchmark.
TSeries Times(const std::string& what, const std::vector<std::string>& argv, int repetitions) {
  TSeries s;
  for (int i = 0; i < repetitions; ++i) {
    const TRun run = Spawn(argv);
    if (run.Status != 0) {
      std::fprintf(stderr, "%s failed (exit %d)\n", what.c_str(), run.Status);
      std::exit(1);
    }
    s.Values.push_back(run.Seconds);
  }
  std::printf("%-34s %8.3f s  (%.3f to %.3f over %d)\n", what.c_str(), s.Median(), s.Min(), s.Max(),
              repetitions);
  std::fflush(stdout);
  return s;
}

void PrintRatio(const std::string& what, const TSeries& ratios, const std::string& goal, bool met) {
  std::printf("%-34s %6.2f  (%.2f to %.2f)  goal %-8s %s\n", what.c_str(), ratios.Median(),
              ratios.Min(), ratios.Max(), goal.c_str(), met ? "met" : "NOT MET");
}

// Pairs of runs on one thread and on every core, taken in turns so that
// the machine's load falls on both alike: the efficiency of each pair.
TSeries Efficiency(const std::string& what, const std::vector<std::string>& one,
                   const std::vector<std::string>& all, int cores, int repetitions) {
  TSeries efficiency;
  for (int i = 0; i < repetitions; ++i) {
    const double t1 = Times(what + ", 1 thread", one, 1).Values[0];
    const double tn = Times(what + ", " + std::to_string(cores) + " threads", all, 1).Values[0];
    efficiency.Values.push_back(t1 / (cores * tn));
  }
  return efficiency;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false, peerOnly = false;
  int repetitions = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--quick") quick = true;
    else if (a == "--peer-command") peerOnly = true;
    else if (a.rfind("--repetitions=", 0) == 0) repetitions = std::max(1, std::stoi(a.substr(14)));
    else if (a.rfind("--benchmark", 0) != 0) {
      std::fprintf(stderr, "usage: velmora-studies-bench [--quick] [--repetitions=N] | --peer-command\n");
      return 2;
    }
  }
  const TPaths p = PathsBesideThis(argv[0]);
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  const uint64_t spreadThrows = quick ? 20000 : 100000;

  if (peerOnly) {
    std::string line;
    for (const std::string& a : PeerArgs(p, 1)) line += " " + a;
    std::printf("%s\n", line.c_str() + 1);
    return 0;
  }
  std::printf("velmora-run beside this program, %d cores, %d repetitions\n\n", cores, repetitions);
  const TSeries spread = Efficiency("spread of " + std::to_string(spreadThrows),
                                    SpreadArgs(p, spreadThrows, 1), SpreadArgs(p, spreadThrows, cores),
                                    cores, repetitions);
  const TSeries chart =
      Efficiency("chart 5 x 16, 200 throws a setting", ChartArgs(p, 1), ChartArgs(p, cores), cores,
                 repetitions);
  const TSeries sweep = Efficiency("converged sweep of 65001", SweepArgs(p, 1), SweepArgs(p, cores),
                                   cores, repetitions);
  const std::string measured = MeasuredThrows();
  const TSeries calibration =
      Efficiency("calibration, 6 throws as animated", CalibrationArgs(p, measured, 1),
                 CalibrationArgs(p, measured, cores), cores, repetitions);
  fs::remove(measured);

  // Peak memory, once each: it does not depend on the machine's load.
  std::map<uint64_t, long> peak;
  for (uint64_t n = 1000; n <= (quick ? 1000000u : 10000000u); n *= 10) {
    const TRun run = SpawnMeasured(SpreadArgs(p, n, cores));
    if (run.Status != 0) return 1;
    peak[n] = run.PeakKb;
    std::printf("spread of %-24llu %8.1f MB peak, %.1f s\n", static_cast<unsigned long long>(n),
                run.PeakKb / 1024.0, run.Seconds);
    std::fflush(stdout);
  }

  // The numpy peer against the spread on one thread, both of the same
  // throws' count; the peer says its own seconds.
  const uint64_t peerThrows = quick ? 2000 : 10000;
  TSeries lead;
  std::string peerLine;
  for (const std::string& a : PeerArgs(p, peerThrows)) peerLine += " " + a;
  std::printf("numpy peer:%s\n", peerLine.c_str());
  for (int i = 0; i < repetitions; ++i) {
    const TRun peer = Spawn(PeerArgs(p, peerThrows));
    if (peer.Status != 0) {
      std::fprintf(stderr, "the numpy peer failed (exit %d)\n", peer.Status);
      return 1;
    }
    const double ours = Times("spread of " + std::to_string(peerThrows) + ", 1 thread",
                              SpreadArgs(p, peerThrows, 1), 1).Values[0];
    const double theirs = std::stod(peer.Out);
    std::printf("%-34s %8.3f s\n", "numpy peer, the same throws", theirs);
    lead.Values.push_back(theirs / ours);
  }

  std::printf("\nratio                                median  (range)       goal\n");
  PrintRatio("spread efficiency", spread, ">= 0.8", spread.Median() >= 0.8);
  PrintRatio("chart efficiency", chart, ">= 0.8", chart.Median() >= 0.8);
  PrintRatio("sweep efficiency", sweep, ">= 0.8", sweep.Median() >= 0.8);
  PrintRatio("calibration efficiency", calibration, ">= 0.6", calibration.Median() >= 0.6);
  const double memory = static_cast<double>(peak.rbegin()->second) / peak.begin()->second;
  std::printf("%-34s %6.2f  (10^3 to %s)  goal <= 2     %s\n", "peak memory, largest / 10^3 throws",
              memory, quick ? "10^6" : "10^7", memory <= 2 ? "met" : "NOT MET");
  PrintRatio("numpy peer / spread, 1 thread", lead, "> 1", lead.Median() > 1);
  return 0;
}
