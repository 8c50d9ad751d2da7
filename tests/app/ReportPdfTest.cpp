// The printed report: written as a PDF without a window, read back by
// poppler's own tools, which know nothing of how it was painted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>

#include "../FullDisk.h"
#include "ConvergedThrow.h"
#include "DefaultLocale.h"
#include "IniFile.h"
#include "PageCaptions.h"
#include "PdfTools.h"
#include "ReportPdf.h"
#include "SetupChanges.h"
#include "SilentWindow.h"
#include "ThrowReadout.h"
#include "Units.h"
#include "WholeFile.h"

namespace {

const QString kSample = QStringLiteral(SAMPLES_DIR "/Sample.cat");

struct TReport {
  QString Pdf;
  QString Text;  // pdftotext's reading, each run of spaces and line ends as one space
  QString Info;  // pdfinfo's
};

TReport ReportOfSample(const QTemporaryDir& dir) {
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  QString error;
  EXPECT_TRUE(MakeReportPdf(pdf, kSample, error)) << error.toStdString();
  return {pdf, PdfText(pdf), PdfInfo(pdf)};
}

// The sample as the report's own throw sees it, for what the text must hold.
void LoadSample(velmora::TSilentWindow& window) {
  const std::string path = kSample.toStdString();
  window.Load(path, velmora::TIniReader(velmora::ReadFileText(path).Text));
}

TEST(ReportPdf, HoldsTheSetupTheReadoutThePlotAndTheWorkedExample) {
  DefaultLocale locale(PointLocale());
  QTemporaryDir dir;
  const TReport report = ReportOfSample(dir);
  EXPECT_TRUE(report.Text.contains(QStringLiteral("Sample.cat")));

  velmora::TSilentWindow window('.');
  LoadSample(window);
  const int32_t units = window.Session.UnitsIndex();
  // What the throw read, as the Setup page names it, the unit in a column
  // of its own; nothing the spring drive and the linear drag leave unread.
  velmora::TSetupData read{};
  read.SpringDrive = window.Values.SpringDrive();
  read.DragLaw = window.Values.DragLaw();
  read.Entries[static_cast<int>(velmora::TEntry::BearingFriction)] =
      window.Values.EntryValue(velmora::TEntry::BearingFriction);
  for (const velmora::TPageGroup& group : velmora::PageGroups(read))
    for (velmora::TEntry entry : group.Entries) {
      const QString name = QString::fromUtf8(velmora::EntryPageName(entry));
      EXPECT_TRUE(report.Text.contains(name)) << name.toStdString();
    }
  for (const char* title : {velmora::kSpecificationsTitle, velmora::kForcingTitle,
                            velmora::kAdvancedTitle, velmora::kSimulationTitle})
    EXPECT_TRUE(report.Text.contains(QString::fromUtf8(title))) << title;
  for (const char* unread : {"Applied force", "Drag Cd", "Air density", "Spring Constant ("})
    EXPECT_FALSE(report.Text.contains(QString::fromUtf8(unread))) << unread;
  EXPECT_TRUE(report.Text.contains(QStringLiteral("Spring constant K 30 Newtons/m")));
  EXPECT_FALSE(report.Text.contains(QStringLiteral("()")));

  velmora::TSetupValues page = window.Values;
  const velmora::TThrowSummary converged = velmora::ConvergedSummary(page);
  ASSERT_TRUE(converged.Range);
  const QString range =
      QStringLiteral("Range %1 m").arg(double(*converged.Range), 0, 'f', 2);
  EXPECT_TRUE(report.Text.contains(range)) << range.toStdString();
  for (const std::string& line : velmora::ReadoutOf(converged, units, '.').Lines)
    EXPECT_TRUE(report.Text.contains(QString::fromStdString(line))) << line;

  // Every plot's title and its axes with their units.
  for (const QString& text :
       {QString::fromUtf8(velmora::kPathPlotTitle), QStringLiteral("Distance (m)"),
        QStringLiteral("Height (m)"), QString::fromUtf8(velmora::kFiringAngleTitle),
        QString::fromUtf8(velmora::kFiringSpeedTitle), QStringLiteral("Time (s)"),
        QStringLiteral("Beam angle (deg)"), QStringLiteral("Angular velocity (deg/sec)"),
        QString::fromUtf8(velmora::kEnergyTitle),
        QStringLiteral("Energy (") +
            QString::fromStdString(velmora::UnitText(velmora::TUnitKind::Energy, units)) +
            QLatin1Char(')')})
    EXPECT_TRUE(report.Text.contains(text)) << text.toStdString();
  // The energy's bars carry their numbers: where the drive's work went.
  const long double projectile = converged.BeamEnergy * converged.ProjectileShare;
  for (const long double energy : {converged.DriveWork, converged.BeamEnergy - projectile, projectile})
    EXPECT_TRUE(report.Text.contains(QString::number(double(energy), 'f', 2))) << double(energy);
  // Nothing of the window's: no throws compared, no study made.
  for (const char* title : {velmora::kComparedTitle, velmora::kMeasuredTitle,
                            velmora::kChartTitle, velmora::kSpreadTitle})
    EXPECT_FALSE(report.Text.contains(QString::fromUtf8(title))) << title;
  EXPECT_TRUE(report.Text.contains(QString::fromUtf8("(v/g)\u00b7\u221a(v\u00b2 + 2gh)")));
  EXPECT_TRUE(report.Text.contains(QStringLiteral("Simulated range = ") +
                                   QString::number(double(*converged.Range), 'f', 2)));

  // The catapult, its diagram and its throw fill the first page; the path
  // and the worked example; the firing's second plot and the energy.
  EXPECT_TRUE(report.Info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
      << report.Info.toStdString();
  EXPECT_TRUE(PdfPageText(report.Pdf, 1).contains(QStringLiteral("Simulation parameters")));
  EXPECT_TRUE(PdfPageText(report.Pdf, 1).contains(QStringLiteral("Range efficiency")));
  EXPECT_TRUE(PdfPageText(report.Pdf, 1).contains(QStringLiteral("Throw, converged")));
  EXPECT_TRUE(PdfPageText(report.Pdf, 2).contains(QStringLiteral("Worked example")));
  EXPECT_TRUE(PdfPageText(report.Pdf, 3).contains(QString::fromUtf8(velmora::kEnergyTitle)));
}

TEST(ReportPdf, PagesAreNotBlank) {
  QTemporaryDir dir;
  const TReport report = ReportOfSample(dir);
  for (int n = 1; n <= 3; ++n) {
    const QImage page = PdfPageImage(report.Pdf, n, dir.path());
    ASSERT_FALSE(page.isNull()) << n;
    // Text, the diagram's beam and base, plots: far more than a stray pixel.
    EXPECT_GT(InkedPixels(page), 1000) << n;
  }
}

TEST(ReportPdf, PaperFollowsTheCountry) {
  const struct {
    QLocale Locale;
    QPageSize::PageSizeId Size;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), QPageSize::Letter},
      {QLocale(QLocale::French, QLocale::Canada), QPageSize::Letter},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), QPageSize::A4},
      {QLocale(QLocale::German, QLocale::Germany), QPageSize::A4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReportPageSize(c.Locale).id(), c.Size) << c.Locale.name().toStdString();
}

TEST(ReportPdf, BadPathsSayWhyAndWriteNothing) {
  QTemporaryDir dir;
  const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/report.pdf"));
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  const struct {
    QStringList Arguments;
    QString Says;
  } cases[] = {
      {{QStringLiteral("--report"), missingFolder, kSample}, QStringLiteral("Cannot write")},
      {{QStringLiteral("--report"), pdf, dir.filePath(QStringLiteral("none.cat"))},
       QStringLiteral("no such file")},
  };
  for (const auto& c : cases) {
    QProcess process;
    process.start(QStringLiteral(VELMORA_PROGRAM), c.Arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1) << c.Arguments.join(' ').toStdString();
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(error.contains(c.Says)) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
  }
}

TEST(ReportPdf, OnAFullDiskTheReportSaysWhyAndKeepsTheOldOne) {
  TFullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string old = "%PDF-1.4 the old report";
  disk.Write("report.pdf", old);
  disk.Fill();
  const QString pdf = QString::fromStdString(disk.Path("report.pdf"));
  QString error;
  EXPECT_FALSE(MakeReportPdf(pdf, kSample, error));
  EXPECT_EQ(error, QStringLiteral("Cannot write ") + pdf + QStringLiteral(": No space left on device"));
  EXPECT_EQ(disk.Read("report.pdf"), old);
}

// A report killed before it took the target's place leaves its temporary
// file, named for the target and its process; the next report of that
// target removes it.
TEST(ReportPdf, TheNextReportRemovesWhatAKilledOneLeft) {
  QTemporaryDir dir;
  const std::string target = dir.filePath(QStringLiteral("report.pdf")).toStdString();
  // The temporary name a save of this target takes, as the save opens it.
  struct TSeenName : velmora::TSaveCalls {
    mutable std::string Seen;
    int LinkOpenFile(int fd, const char* to) const override {
      Seen = to;
      return velmora::TSaveCalls::LinkOpenFile(fd, to);
    }
    int Open(const char* path, int flags, mode_t mode) const override {
      if ((flags & O_TMPFILE) != O_TMPFILE) Seen = path;
      return velmora::TSaveCalls::Open(path, flags, mode);
    }
  } names;
  velmora::SaveFileText(target, "first", names);
  const std::string ours = std::filesystem::path(names.Seen).filename().string();
  const std::string tag = ours.substr(0, ours.rfind('-', ours.rfind('-') - 1) + 1);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const QString left = dir.filePath(QString::fromStdString(tag + std::to_string(gone) + "-0.tmp"));
  {
    QFile partial(left);
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write(QByteArray(100000, 'p'));
  }
  QString error;
  ASSERT_TRUE(MakeReportPdf(QString::fromStdString(target), kSample, error)) << error.toStdString();
  EXPECT_FALSE(QFile::exists(left));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
}

TEST(ReportPdf, ProgramWritesTheReportWithoutADisplay) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--report"), pdf, kSample});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QFile written(pdf);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.read(5) == "%PDF-");
}

}  // namespace
