// The printed report: written as a PDF without a window, read back by
// poppler's own tools, which know nothing of how it was painted.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ConvergedThrow.h"
#include "DefaultLocale.h"
#include "IniFile.h"
#include "ReportPdf.h"
#include "SetupChanges.h"
#include "SilentWindow.h"
#include "ThrowReadout.h"
#include "Units.h"
#include "WholeFile.h"

namespace {

const QString kSample = QStringLiteral(SAMPLES_DIR "/Sample.cat");

// What a tool prints, once it has ended well.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                   << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

struct TReport {
  QString Text;  // pdftotext's reading, each run of spaces and line ends as one space
  QString Info;  // pdfinfo's
  QString FirstPage;  // a PNG of page 1
};

TReport ReportOfSample(const QTemporaryDir& dir) {
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  QString error;
  EXPECT_TRUE(MakeReportPdf(pdf, kSample, error)) << error.toStdString();
  TReport report;
  report.Text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
  report.Info = Run(QStringLiteral("pdfinfo"), {pdf});
  const QString stem = dir.filePath(QStringLiteral("page"));
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                   QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("1"),
                                   QStringLiteral("-l"), QStringLiteral("1"), pdf, stem});
  report.FirstPage = QDir(dir.path()).entryList({QStringLiteral("page*.png")}).value(0);
  if (!report.FirstPage.isEmpty()) report.FirstPage = dir.filePath(report.FirstPage);
  return report;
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
  // Every label that names a unit, and the unit of each entry that has none.
  for (const velmora::TUnitCaption& caption : velmora::UnitCaptions(units))
    EXPECT_TRUE(report.Text.contains(QString::fromStdString(caption.Text).simplified()))
        << caption.Text;
  for (velmora::TEntry entry : {velmora::TEntry::InitialAngle, velmora::TEntry::FinalAngle,
                                velmora::TEntry::BeamMass, velmora::TEntry::DragCoef}) {
    const std::string caption = std::string(velmora::EntryShortName(entry)) + " (" +
                                velmora::EntryUnitText(entry, units) + ")";
    EXPECT_TRUE(report.Text.contains(QString::fromStdString(caption))) << caption;
  }

  velmora::TSetupValues page = window.Values;
  const velmora::TThrowSummary converged = velmora::ConvergedSummary(page);
  ASSERT_TRUE(converged.Range);
  const QString range =
      QStringLiteral("Range %1 m").arg(double(*converged.Range), 0, 'f', 2);
  EXPECT_TRUE(report.Text.contains(range)) << range.toStdString();
  for (const std::string& line : velmora::ReadoutOf(converged, units, '.').Lines)
    EXPECT_TRUE(report.Text.contains(QString::fromStdString(line))) << line;

  EXPECT_TRUE(report.Text.contains(QString::fromUtf8(velmora::kPathPlotTitle)));
  EXPECT_TRUE(report.Text.contains(QStringLiteral("Distance (m)")));
  EXPECT_TRUE(report.Text.contains(QStringLiteral("Height (m)")));
  EXPECT_TRUE(report.Text.contains(QString::fromUtf8("(v/g)\u00b7\u221a(v\u00b2 + 2gh)")));
  EXPECT_TRUE(report.Text.contains(QStringLiteral("Simulated range = ") +
                                   QString::number(double(*converged.Range), 'f', 2)));

  EXPECT_TRUE(report.Info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
      << report.Info.toStdString();
}

TEST(ReportPdf, FirstPageIsNotBlank) {
  QTemporaryDir dir;
  const TReport report = ReportOfSample(dir);
  const QImage page(report.FirstPage);
  ASSERT_FALSE(page.isNull()) << report.FirstPage.toStdString();
  int64_t inked = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixelColor(x, y) != QColor(Qt::white)) ++inked;
  // Text, the diagram's beam and base: far more than a stray pixel.
  EXPECT_GT(inked, 1000);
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
