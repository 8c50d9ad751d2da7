// The setting chart's sheet, written as a PDF and read back by poppler's
// own tools: one page at either paper size, every cell and the worked
// example on it, nothing under 9 points; and `velmora --sheet` from a
// project.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ChartSheet.h"
#include "PdfTools.h"
#include "Project.h"
#include "SettingChart.h"
#include "SheetPdf.h"
#include "WholeFile.h"

namespace {

using namespace velmora;

const std::string kSample = SAMPLES_DIR "/Sample.cat";

// Three masses across, 16 targets down as an event sets them, each cell
// thrown under a spring constant known to ±1, with its chance of a hit.
TReportChart EventChart() {
  TReportChart made;
  made.Page = DesignedSetup();
  TSettingChartStudy& study = made.Study;
  study.Text = ReadFileText(kSample).Text;
  study.Across = {"Geometry", "Projectile Mass"};
  study.AcrossValues = {0.9L, 1, 1.1L};
  for (int t = 5; t <= 20; ++t) study.Targets.push_back(t);
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 10;
  study.Hi = 85;
  study.Tolerances = {{{"Geometry", "Spring Constant"}, TToleranceKind::Normal, 1}};
  study.Throws = 20;
  study.HalfWidth = 0.5L;  // the event's zone: each cell's chance of a hit
  made.Chart = MakeSettingChart(study);
  return made;
}

const TReportChart& Made() {
  static const TReportChart made = EventChart();
  return made;
}

// The height of the smallest word on the page, in points.
double SmallestWord(const QString& pdf) {
  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\""));
  double smallest = 1e9;
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const auto m = it.next();
    smallest = std::min(smallest, m.captured(2).toDouble() - m.captured(1).toDouble());
  }
  return smallest;
}

TEST(SheetPdf, OnePageHoldsEveryCellAndTheWorkedExampleOnEitherPaper) {
  const TChartSheet sheet = ChartSheetOf(Made(), std::nullopt, "Sample.cat", "5 January 2027", '.');
  ASSERT_EQ(sheet.Table.Rows.size(), 16u);
  QTemporaryDir dir;
  for (const auto& [paper, name] : {std::pair{QPageSize::A4, "A4"}, std::pair{QPageSize::Letter, "Letter"}}) {
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QString error;
    ASSERT_TRUE(WriteSheetPdf(sheet, QPageSize(paper), pdf, error)) << error.toStdString();
    const QString info = PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << name;
    EXPECT_TRUE(info.contains(QLatin1String(paper == QPageSize::A4 ? "(A4)" : "(letter)"))) << info.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("Setting chart: Sample.cat")));
    EXPECT_TRUE(text.contains(QLatin1String("5 January 2027")));
    for (const std::string& header : sheet.Table.Header)
      EXPECT_TRUE(text.contains(QString::fromStdString(header))) << header << " on " << name;
    size_t cells = 0;
    for (const auto& row : sheet.Table.Rows)
      for (const std::string& cell : row) {
        EXPECT_TRUE(text.contains(QString::fromStdString(cell))) << cell << " on " << name;
        ++cells;
      }
    EXPECT_EQ(cells, 16u * 4);
    // The example as one reading, lines joined.
    for (const std::string& line : {sheet.Reading.back(), sheet.Correction.back()})
      EXPECT_TRUE(PdfTextInOrder(pdf).contains(QString::fromStdString(line).simplified()))
          << line << " on " << name;
    EXPECT_TRUE(text.contains(QStringLiteral("\u00b1"))) << "the cells' miss";
    EXPECT_TRUE(text.contains(QStringLiteral(" %)"))) << "the cells' chance";
    EXPECT_GE(SmallestWord(pdf), 9.0) << name;
  }
}

TEST(SheetPdf, AChartTooLargeForOnePageIsSaidAndNothingWritten) {
  TChartSheet sheet = ChartSheetOf(Made(), std::nullopt, "", "", '.');
  for (int i = 0; i < 4; ++i) sheet.Table.Rows.insert(sheet.Table.Rows.end(), sheet.Table.Rows.begin(), sheet.Table.Rows.end());
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  QString error;
  EXPECT_FALSE(WriteSheetPdf(sheet, QPageSize(QPageSize::A4), pdf, error));
  EXPECT_EQ(error, QStringLiteral("Cannot write ") + pdf +
                       QStringLiteral(": the chart has too many rows or columns for one page at 9.5 points"));
  EXPECT_FALSE(QFile::exists(pdf));
}

QProcess& Velmora(QProcess& process, const QStringList& arguments) {
  process.start(QStringLiteral(VELMORA_PROGRAM), arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  return process;
}

TEST(SheetPdf, TheProgramWritesTheSheetOfAProjectAndTheReportHoldsItsParts) {
  QTemporaryDir dir;
  TProject project;
  project.Catapult = ReadFileText(kSample).Text;
  project.Chart = Made();
  const QString path = dir.filePath(QStringLiteral("Event.velmora"));
  SaveProject(path.toStdString(), project);
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  QProcess sheet;
  Velmora(sheet, {QStringLiteral("--sheet"), pdf, path});
  EXPECT_EQ(sheet.exitCode(), 0) << sheet.readAllStandardError().toStdString();
  EXPECT_TRUE(PdfText(pdf).contains(QLatin1String("Setting chart: Event.velmora")));

  const QString report = dir.filePath(QStringLiteral("report.pdf"));
  QProcess reported;
  Velmora(reported, {QStringLiteral("--report"), report, path});
  EXPECT_EQ(reported.exitCode(), 0) << reported.readAllStandardError().toStdString();
  const QString text = PdfText(report);
  EXPECT_TRUE(text.contains(QLatin1String("Velmora report: Event.velmora")));
  EXPECT_TRUE(text.contains(QLatin1String("Setting chart"))) << "the project's chart";

  project.Chart.reset();
  SaveProject(path.toStdString(), project);
  QProcess none;
  Velmora(none, {QStringLiteral("--sheet"), pdf, path});
  EXPECT_EQ(none.exitCode(), 1);
  EXPECT_TRUE(QString::fromLocal8Bit(none.readAllStandardError())
                  .endsWith(QStringLiteral("velmora: ") + path + QStringLiteral(" holds no setting chart\n")));
  QProcess catapult;
  Velmora(catapult, {QStringLiteral("--sheet"), pdf, QString::fromStdString(kSample)});
  EXPECT_EQ(catapult.exitCode(), 1);
  EXPECT_TRUE(QString::fromLocal8Bit(catapult.readAllStandardError())
                  .contains(QLatin1String("was not opened: it is no project")));
}

}  // namespace
