// The setting chart window: Make in a worker fills the table and the plot
// with the analysis' chart of the page's catapult, out-of-reach cells and
// cells of several settings marked; Export CSV writes what velmora-run's
// --chart prints for the same file; Cancel, and closing the window, stop a
// chart under way; ranges that are none are said and not made.
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QCheckBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "CatapultFile.h"
#include "CatapultSetup.h"
#include "DesignSearch.h"
#include "FloatText.h"
#include "KeySweep.h"
#include "ReportSections.h"
#include "Spread.h"
#include "ThrowReadout.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

class SettingChartTest : public ThrowWindowTest {
 protected:
  void SetUp() override {
    Start();
    ASSERT_FALSE(Form.Session().Modified()) << "the activation changes nothing";
  }

  TSettingChartWindow& Window() { return Form.SettingChart(); }

  // Projectile Mass 0.5 to 1.5 kg by 0.25 across, targets 5 to 20 m by 1,
  // the final angle set within 10 to 85 degrees, written with separator.
  void AskMassChart() { AskMassChart(Window(), '.'); }

  static void AskMassChart(TSettingChartWindow& window, char separator) {
    auto number = [separator](const char* text) {
      return QString::fromLatin1(text).replace(QLatin1Char('.'), QLatin1Char(separator));
    };
    window.AcrossBox->setCurrentIndex(static_cast<int>(TEntry::ProjectileMass));
    window.VaryBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
    window.AcrossFromEdit->setText(number("0.5"));
    window.AcrossToEdit->setText(number("1.5"));
    window.AcrossStepEdit->setText(number("0.25"));
    window.TargetFromEdit->setText(number("5"));
    window.TargetToEdit->setText(number("20"));
    window.TargetStepEdit->setText(number("1"));
    window.VaryFromEdit->setText(number("10"));
    window.VaryToEdit->setText(number("85"));
  }

  // What Export CSV writes of window's chart, made from its fields.
  QByteArray MadeCsv(TSettingChartWindow& window, const QString& name) {
    QSignalSpy finished(&window, &TSettingChartWindow::ChartFinished);
    QTest::mouseClick(window.MakeBtn, Qt::LeftButton);
    EXPECT_TRUE(finished.wait(60000));
    const QString path = Folder.path() + QLatin1Char('/') + name;
    Prompts.PlanSaveFile(path);
    QTest::mouseClick(window.CsvBtn, Qt::LeftButton);
    QFile csv(path);
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << name.toStdString();
    return csv.readAll();
  }

  // The same chart made by the analysis alone, from the page as it stands.
  velmora::TSettingChartStudy MassStudy() {
    velmora::TSettingChartStudy study;
    study.Text = velmora::CatapultText(Form.SetupData());
    study.Across = {"Geometry", "Projectile Mass"};
    study.AcrossValues = velmora::SweepValues(0.5L, 1.5L, 0.25L);
    study.Targets = velmora::SweepValues(5, 20, 1);
    study.Vary = {"Geometry", "Final Angle"};
    study.Lo = 10;
    study.Hi = 85;
    return study;
  }

  // Clicks Make and waits for the worker's end; it reports by queued calls,
  // so the wait lets events run.
  void MakeAndWait() {
    QSignalSpy finished(&Window(), &TSettingChartWindow::ChartFinished);
    QTest::mouseClick(Window().MakeBtn, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
  }

  QString Cell(int row, int column) { return Window().Table->item(row, column)->text(); }
};

QString Shown(long double value) { return QString::fromStdString(velmora::FormatFloat(value, '.')); }

TEST_F(SettingChartTest, TheDesignDialogsButtonAndCtrlGOpenAWindowThatIsNotModal) {
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Window().isModal());
  Window().close();
  QTest::mouseClick(Form.DesignBtn, Qt::LeftButton);
  EXPECT_TRUE(Form.Design().ChartBtn->toolTip().contains(QStringLiteral("(Ctrl+G)")));
  QTest::mouseClick(Form.Design().ChartBtn, Qt::LeftButton);
  EXPECT_TRUE(Window().isVisible());
  // Every quantity as the design search names it, with its unit.
  ASSERT_EQ(Window().AcrossBox->count(), static_cast<int>(velmora::DesignQuantities().size()));
  for (const TEntry entry : {TEntry::ProjectileMass, TEntry::FinalAngle, TEntry::SpringFixedX}) {
    const QString name = QString::fromStdString(velmora::QuantityName({entry}, 0));
    EXPECT_EQ(Window().AcrossBox->itemText(static_cast<int>(entry)), name);
    EXPECT_EQ(Window().VaryBox->itemText(static_cast<int>(entry)), name);
  }
  // The defaults make a chart as they stand: values about the page's
  // mass, and the whole of an angle's interval.
  const long double mass = Form.SetupData().Entry(TEntry::ProjectileMass);
  EXPECT_EQ(Window().AcrossFromEdit->text(), Shown(mass / 2));
  EXPECT_EQ(Window().AcrossToEdit->text(), Shown(mass * 3 / 2));
  EXPECT_EQ(Window().VaryFromEdit->text(), QStringLiteral("0"));
  EXPECT_EQ(Window().VaryToEdit->text(), QStringLiteral("90"));
  MakeAndWait();
  ASSERT_TRUE(Window().LastChart());
  EXPECT_EQ(Window().LastChart()->Chart.Across.size(), 5u);
  EXPECT_EQ(Window().LastChart()->Chart.Targets.size(), 16u);
  EXPECT_FALSE(Form.Session().Modified());
}

// The status counts in words that agree with their numbers.
TEST_F(SettingChartTest, TheStatusCountsOneAsOne) {
  const struct {
    const char* To;
    const char* TargetTo;
    const char* Starts;
  } cases[] = {
      {"0.5", "5", "1 target by 1 value across, made in "},
      {"0.75", "6", "2 targets by 2 values across, made in "},
  };
  for (const auto& c : cases) {
    AskMassChart();
    Window().AcrossToEdit->setText(QString::fromLatin1(c.To));
    Window().TargetToEdit->setText(QString::fromLatin1(c.TargetTo));
    MakeAndWait();
    EXPECT_TRUE(Window().Answer->text().startsWith(QString::fromLatin1(c.Starts)))
        << Window().Answer->text().toStdString();
  }
}

TEST_F(SettingChartTest, MakeShowsTheAnalysissChartInTheTableAndThePlot) {
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  AskMassChart();
  QSignalSpy made(&Window(), &TSettingChartWindow::ChartMade);
  MakeAndWait();
  ASSERT_EQ(made.count(), 1);
  ASSERT_TRUE(Window().LastChart());
  const velmora::TSettingChart expected = velmora::MakeSettingChart(MassStudy());
  EXPECT_EQ(Window().Progress->value(), Window().Progress->maximum());
  EXPECT_TRUE(Window().Answer->text().startsWith(QStringLiteral("16 targets by 5 values across")))
      << Window().Answer->text().toStdString();

  QTableWidget* table = Window().Table;
  ASSERT_EQ(table->rowCount(), 16);
  ASSERT_EQ(table->columnCount(), 5);
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("0.5 kg"));
  EXPECT_EQ(table->horizontalHeaderItem(4)->text(), QStringLiteral("1.5 kg"));
  EXPECT_EQ(table->verticalHeaderItem(0)->text(), QStringLiteral("5 m"));
  EXPECT_EQ(table->verticalHeaderItem(15)->text(), QStringLiteral("20 m"));
  size_t unreached = 0, several = 0;
  for (int t = 0; t < 16; ++t)
    for (int a = 0; a < 5; ++a) {
      const velmora::TChartCell& cell = expected.Cells[t][a];
      // Over 10 to 85 degrees, to the thousandth of a degree.
      QStringList settings;
      for (const long double s : cell.Settings)
        settings << QString::fromStdString(velmora::ReadoutNumber(s, 3, '.'));
      const QString text = cell.OutOfReach() ? QString::fromLatin1(TSettingChartWindow::kOutOfReach)
                                             : settings.join(QString::fromLatin1(TSettingChartWindow::kOr));
      EXPECT_EQ(Cell(t, a), text) << "target " << t << ", mass " << a;
      unreached += cell.OutOfReach();
      several += cell.MoreSettings();
      // Marked apart from the plain cells.
      const QTableWidgetItem* item = table->item(t, a);
      if (cell.OutOfReach()) {
        EXPECT_TRUE(item->toolTip().startsWith(QStringLiteral("No Final arm angle (degrees) from 10 to 85")))
            << item->toolTip().toStdString();
      }
      if (!cell.OutOfReach()) {
        // As the entry field would hold it.
        EXPECT_TRUE(item->toolTip().contains(Shown(cell.Settings.front())))
            << item->toolTip().toStdString();
      }
      if (cell.MoreSettings()) {
        EXPECT_TRUE(item->font().bold());
        EXPECT_TRUE(item->toolTip().contains(QStringLiteral(" deg")));
      }
      EXPECT_EQ(item->background() != QBrush(), cell.OutOfReach() || cell.MoreSettings());
    }
  // The heavier projectiles fall short of the furthest targets, and some
  // target is reached by both a low and a high throw.
  EXPECT_GT(unreached, 0u);
  EXPECT_GT(several, 0u);

  // A curve for each mass (its pieces between out-of-reach cells under one
  // name), through the lowest settings, in the order of the columns.
  QStringList named;
  QMap<QString, QList<QPointF>> lowest, further;
  for (QAbstractSeries* s : Window().Plot->series()) {
    if (auto* dots = qobject_cast<QScatterSeries*>(s)) further[s->name()] = dots->points();
    auto* line = qobject_cast<QLineSeries*>(s);
    if (!line) continue;
    if (!named.contains(s->name())) named << s->name();
    lowest[s->name()] += line->points();
  }
  EXPECT_EQ(named, (QStringList{QStringLiteral("0.5 kg"), QStringLiteral("0.75 kg"),
                                QStringLiteral("1 kg"), QStringLiteral("1.25 kg"),
                                QStringLiteral("1.5 kg")}));
  for (int a = 0; a < 5; ++a) {
    QList<QPointF> points, more;
    for (int t = 0; t < 16; ++t) {
      const std::vector<long double>& settings = expected.Cells[t][a].Settings;
      const double target = static_cast<double>(expected.Targets[t]);
      for (size_t i = 0; i < settings.size(); ++i)
        (i == 0 ? points : more) << QPointF(target, static_cast<double>(settings[i]));
    }
    EXPECT_EQ(lowest[named[a]], points) << a;
    EXPECT_EQ(further.value(named[a] + QStringLiteral(", further settings")), more) << a;
  }
  const auto axes = Window().Plot->axes();
  ASSERT_EQ(axes.size(), 2);
  EXPECT_EQ(Window().Plot->axes(Qt::Horizontal).front()->titleText(), QStringLiteral("Target range (m)"));
  EXPECT_EQ(Window().Plot->axes(Qt::Vertical).front()->titleText(),
            QStringLiteral("Final arm angle (degrees)"));
  EXPECT_FALSE(Form.Session().Modified());

  // Handed to the report whole, with the page it was made from.
  EXPECT_FALSE(Form.ReportExtras().Chart());
  ASSERT_TRUE(Window().ReportBtn->isEnabled());
  QTest::mouseClick(Window().ReportBtn, Qt::LeftButton);
  const std::optional<velmora::TReportChart>& reported = Form.ReportExtras().Chart();
  ASSERT_TRUE(reported);
  EXPECT_TRUE(reported->Page == Form.SetupData());
  EXPECT_EQ(reported->Study.Vary.Name(), "Geometry/Final Angle");
  ASSERT_EQ(reported->Chart.Cells.size(), 16u);
  for (int t = 0; t < 16; ++t)
    for (int a = 0; a < 5; ++a)
      EXPECT_EQ(reported->Chart.Cells[t][a].Settings, expected.Cells[t][a].Settings);
  EXPECT_TRUE(Window().Answer->text().endsWith(QStringLiteral("Added to the report.")));
}

// "As animated" makes the chart of the throws at the Setup page's rates.
TEST_F(SettingChartTest, AsAnimatedChartsTheThrowsAtThePagesRates) {
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  AskMassChart();
  Window().AcrossStepEdit->setText(QStringLiteral("0.5"));
  Window().TargetStepEdit->setText(QStringLiteral("5"));
  Window().ThrowBox->setCurrentIndex(1);
  MakeAndWait();
  ASSERT_TRUE(Window().LastChart());
  velmora::TSettingChartStudy study = MassStudy();
  study.AcrossValues = {0.5L, 1, 1.5L};
  study.Targets = {5, 10, 15, 20};
  study.Kind = velmora::TThrowKind::Specified;
  const velmora::TSettingChart animated = velmora::MakeSettingChart(study);
  study.Kind = velmora::TThrowKind::Converged;
  const velmora::TSettingChart converged = velmora::MakeSettingChart(study);
  bool differ = false;
  for (int t = 0; t < 4; ++t)
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(Window().LastChart()->Chart.Cells[t][a].Settings, animated.Cells[t][a].Settings);
      differ |= animated.Cells[t][a].Settings != converged.Cells[t][a].Settings;
    }
  // Sampled, the throws land elsewhere than the converged ones.
  EXPECT_TRUE(differ);
}

// Loaded from a file, the window's chart exports as the very bytes
// velmora-run prints for that file.
TEST_F(SettingChartTest, ExportCsvWritesWhatTheCommandLinePrints) {
  const QString sample = QStringLiteral(SAMPLES_DIR "/Sample.cat");
  Form.LoadCatapult(sample);
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  AskMassChart();
  MakeAndWait();
  ASSERT_TRUE(Window().CsvBtn->isEnabled());
  const QString path = Folder.path() + QStringLiteral("/chart.csv");
  Prompts.PlanSaveFile(path);
  QTest::mouseClick(Window().CsvBtn, Qt::LeftButton);
  QFile csv(path);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  QProcess run;
  run.start(QStringLiteral(VELMORA_RUN),
            {QStringLiteral("--chart"), QStringLiteral("--across"),
             QStringLiteral("Geometry/Projectile Mass=0.5:1.5:0.25"), QStringLiteral("--targets"),
             QStringLiteral("range=5:20:1"), QStringLiteral("--vary"),
             QStringLiteral("Geometry/Final Angle=10:85"), QStringLiteral("--format=csv"), sample});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const QByteArray printed = run.readAllStandardOutput();
  EXPECT_TRUE(printed.startsWith("target,0.5,0.75,1,1.25,1.5\n5,")) << printed.toStdString();
  EXPECT_EQ(csv.readAll(), printed);
}

// The Spread window's tolerance table: the text of row entry's tolerance
// and its law (0: a standard deviation, 1: a half-width).
void GiveTolerance(TSpreadWindow& spread, TEntry entry, const QString& text, int law = 0) {
  const int row = static_cast<int>(entry);
  static_cast<QComboBox*>(spread.Table->cellWidget(row, TSpreadWindow::kLaw))->setCurrentIndex(law);
  spread.Table->item(row, TSpreadWindow::kTolerance)->setText(text);
}

// The box is offered while the Spread window's table gives tolerances,
// whether that window came before the chart's or after it, and follows
// its edits; its tooltip says why it is not.
TEST_F(SettingChartTest, TheToleranceBoxIsOfferedWhileTheSpreadWindowGivesTolerances) {
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  EXPECT_FALSE(Window().ToleranceBox->isEnabled()) << "no Spread window yet";
  EXPECT_FALSE(Window().CellThrowsBox->isEnabled());
  TSpreadWindow& spread = Form.Spread();
  struct TStep {
    const char* Tolerance;
    const char* Seed;
    bool Offered;
    const char* Tip;
  };
  const TStep steps[] = {
      {"", "1", false, "Give a tolerance in the Spread window's table"},
      {"0.5", "1", true, "drawn from its seed 1:"},
      {"0.5", "42", true, "drawn from its seed 42:"},
      {"half", "42", false, "The Spread window's table: The tolerance of Final arm angle is a number "
                            "above 0, or empty to hold it fixed."},
      {"-1", "42", false, "is a number above 0"},
      {"0.5", "x", false, "The Spread window's table: The seed is a whole number from 0 up."},
      {"", "x", false, "The seed is a whole number"},
      {"0.25", "3", true, "drawn from its seed 3:"},
  };
  for (const TStep& step : steps) {
    spread.SeedEdit->setText(QString::fromLatin1(step.Seed));
    GiveTolerance(spread, TEntry::FinalAngle, QString::fromLatin1(step.Tolerance));
    EXPECT_EQ(Window().ToleranceBox->isEnabled(), step.Offered) << step.Tolerance << " " << step.Seed;
    EXPECT_TRUE(Window().ToleranceBox->toolTip().contains(QString::fromLatin1(step.Tip)))
        << Window().ToleranceBox->toolTip().toStdString();
    // The throws per cell count only with the box checked.
    for (const bool checked : {false, true}) {
      Window().ToleranceBox->setChecked(checked);
      EXPECT_EQ(Window().CellThrowsBox->isEnabled(), step.Offered && checked) << step.Tolerance;
    }
  }

  // A chart window made after the Spread window sees its table at once.
  Window().close();
  auto form = StartedWindow();
  GiveTolerance(form->Spread(), TEntry::ProjectileMass, QStringLiteral("0.01"), 1);
  form->SettingChartClick(form.get());
  EXPECT_TRUE(form->SettingChart().ToleranceBox->isEnabled());
}

// With the Spread window's tolerances checked, each cell's miss is the
// analysis' own under the same tolerances, seed and throws: shown after the
// setting in the unit of the targets, whole in the tooltip, and handed to
// the report, whose chart prints it.
TEST_F(SettingChartTest, EachCellShowsTheMissOfItsSettingUnderTheSpreadWindowsTolerances) {
  TSpreadWindow& spread = Form.Spread();
  GiveTolerance(spread, TEntry::ProjectileMass, QStringLiteral("0.02"), 1);
  GiveTolerance(spread, TEntry::FinalAngle, QStringLiteral("0.5"));
  spread.SeedEdit->setText(QStringLiteral("7"));
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  AskMassChart();
  Window().AcrossStepEdit->setText(QStringLiteral("0.5"));
  Window().TargetStepEdit->setText(QStringLiteral("5"));
  Window().ToleranceBox->setChecked(true);
  Window().CellThrowsBox->setValue(40);
  MakeAndWait();
  ASSERT_TRUE(Window().LastChart());

  velmora::TSettingChartStudy study = MassStudy();
  study.AcrossValues = {0.5L, 1, 1.5L};
  study.Targets = {5, 10, 15, 20};
  // In the table's order, as the Spread window throws them.
  study.Tolerances = {{{"Geometry", "Projectile Mass"}, velmora::TToleranceKind::Uniform, 0.02L},
                      {{"Geometry", "Final Angle"}, velmora::TToleranceKind::Normal, 0.5L}};
  study.Seed = 7;
  study.Throws = 40;
  const velmora::TSettingChart expected = velmora::MakeSettingChart(study);
  const velmora::TSettingChart& made = Window().LastChart()->Chart;
  size_t missed = 0;
  for (int t = 0; t < 4; ++t)
    for (int a = 0; a < 3; ++a) {
      const velmora::TChartCell& cell = expected.Cells[t][a];
      ASSERT_EQ(made.Cells[t][a].Settings, cell.Settings) << t << ", " << a;
      ASSERT_EQ(made.Cells[t][a].MissSd, cell.MissSd) << t << ", " << a;
      const QString text = Cell(t, a);
      if (!cell.MissSd) {
        EXPECT_FALSE(text.contains(QChar(0x00b1))) << text.toStdString();
        continue;
      }
      ++missed;
      // "41.234° (miss ± 0.21 m)": the lowest setting with its unit, the
      // miss to two figures after it in the targets' unit, then the further
      // settings.
      QStringList settings;
      for (const long double s : cell.Settings)
        settings << QString::fromStdString(velmora::ReadoutNumber(s, 3, '.')) +
                        QStringLiteral("\u00b0");
      const QString further = QStringList(settings.mid(1)).join(QString::fromLatin1(TSettingChartWindow::kOr));
      const QString head = settings.front() + QStringLiteral(" (miss \u00b1 ");
      ASSERT_TRUE(text.startsWith(head)) << text.toStdString();
      const QString tail = QStringLiteral(" m)") + (further.isEmpty() ? QString() : QString::fromLatin1(TSettingChartWindow::kOr) + further);
      ASSERT_TRUE(text.endsWith(tail)) << text.toStdString();
      const QString miss = text.mid(head.size(), text.size() - head.size() - tail.size());
      bool number = false;
      const double shown = miss.toDouble(&number);
      ASSERT_TRUE(number) << text.toStdString();
      EXPECT_NEAR(shown, static_cast<double>(*cell.MissSd), 0.05 * static_cast<double>(*cell.MissSd))
          << text.toStdString();
      EXPECT_TRUE(Window().Table->item(t, a)->toolTip().contains(Shown(*cell.MissSd) + QStringLiteral(" m")))
          << Window().Table->item(t, a)->toolTip().toStdString();
    }
  EXPECT_GT(missed, 0u);
  EXPECT_TRUE(Window().Answer->text().contains(
      QStringLiteral("of 40 throws under the Spread window's tolerances")))
      << Window().Answer->text().toStdString();

  QTest::mouseClick(Window().ReportBtn, Qt::LeftButton);
  const std::optional<velmora::TReportChart>& reported = Form.ReportExtras().Chart();
  ASSERT_TRUE(reported);
  EXPECT_EQ(reported->Study.Throws, 40u);
  EXPECT_EQ(reported->Study.Seed, 7u);
  const std::vector<velmora::TReportSection> sections =
      velmora::ReportSections({}, Form.ReportExtras(), Form.SetupData(), '.');
  const auto chart = std::find_if(sections.begin(), sections.end(), [](const auto& s) {
    return s.Title == velmora::kChartTitle;
  });
  ASSERT_NE(chart, sections.end());
  ASSERT_TRUE(chart->Table);
  ASSERT_EQ(chart->Table->Rows.size(), 4u);
  for (int t = 0; t < 4; ++t)
    for (int a = 0; a < 3; ++a)
      EXPECT_EQ(chart->Table->Rows[t][a + 1].find("\u00b1") != std::string::npos,
                expected.Cells[t][a].MissSd.has_value())
          << chart->Table->Rows[t][a + 1];
}

// With the Spread window's tolerances, Export CSV writes what velmora-run's
// --chart prints with the same --tolerance, --seed and --spread (or none,
// for the window's default throws per cell).
TEST_F(SettingChartTest, ExportCsvWithTolerancesWritesWhatTheCommandLinePrints) {
  const QString sample = QStringLiteral(SAMPLES_DIR "/Sample.cat");
  Form.LoadCatapult(sample);
  TSpreadWindow& spread = Form.Spread();
  GiveTolerance(spread, TEntry::ProjectileMass, QStringLiteral("0.02"), 1);
  GiveTolerance(spread, TEntry::FinalAngle, QStringLiteral("0.5"));
  spread.SeedEdit->setText(QStringLiteral("11"));
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  struct TCase {
    int Throws;  // 0: as the window starts
    QStringList Spread;
  };
  const TCase cases[] = {{0, {}}, {25, {QStringLiteral("--spread"), QStringLiteral("25")}}};
  for (const TCase& c : cases) {
    AskMassChart();
    Window().AcrossStepEdit->setText(QStringLiteral("0.5"));
    Window().TargetStepEdit->setText(QStringLiteral("5"));
    Window().ToleranceBox->setChecked(true);
    if (c.Throws > 0) Window().CellThrowsBox->setValue(c.Throws);
    const QByteArray written = MadeCsv(Window(), QStringLiteral("chart%1.csv").arg(c.Throws));
    QProcess run;
    run.start(QStringLiteral(VELMORA_RUN),
              QStringList{QStringLiteral("--chart"), QStringLiteral("--across"),
                          QStringLiteral("Geometry/Projectile Mass=0.5:1.5:0.5"),
                          QStringLiteral("--targets"), QStringLiteral("range=5:20:5"),
                          QStringLiteral("--vary"), QStringLiteral("Geometry/Final Angle=10:85"),
                          QStringLiteral("--tolerance"),
                          QStringLiteral("Geometry/Projectile Mass=\u00b10.02"),
                          QStringLiteral("--tolerance"), QStringLiteral("Geometry/Final Angle=0.5"),
                          QStringLiteral("--seed"), QStringLiteral("11"),
                          QStringLiteral("--format=csv")} +
                  c.Spread + QStringList{sample});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QByteArray printed = run.readAllStandardOutput();
    EXPECT_TRUE(printed.startsWith("target,0.5,1,1.5,miss_sd@0.5,miss_sd@1,miss_sd@1.5\n"))
        << printed.toStdString();
    EXPECT_EQ(written, printed) << c.Throws;
  }
}

// Cancel, or closing the window, stops a chart of many cells soon after it
// starts: nothing is shown for it, and Make works again.
TEST_F(SettingChartTest, CancelAndClosingStopAChartUnderWay) {
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  AskMassChart();
  // 101 masses by 751 targets.
  Window().AcrossStepEdit->setText(QStringLiteral("0.01"));
  Window().TargetStepEdit->setText(QStringLiteral("0.02"));
  const std::function<void()> stops[] = {
      [this] { QTest::mouseClick(Window().CancelBtn, Qt::LeftButton); },
      [this] { Window().close(); },
  };
  for (const auto& stop : stops) {
    QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
    QSignalSpy finished(&Window(), &TSettingChartWindow::ChartFinished);
    QTest::mouseClick(Window().MakeBtn, Qt::LeftButton);
    ASSERT_TRUE(Window().Runner->Working());
    EXPECT_TRUE(Window().CancelBtn->isEnabled());
    EXPECT_FALSE(Window().MakeBtn->isEnabled());
    stop();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(Window().Runner->Working());
    EXPECT_EQ(Window().Answer->text(), QStringLiteral("Cancelled."));
    EXPECT_FALSE(Window().LastChart());
    EXPECT_EQ(Window().Table->rowCount(), 0);
    EXPECT_TRUE(Window().MakeBtn->isEnabled());
    EXPECT_FALSE(Window().CsvBtn->isEnabled());
  }
}

// At the Simulator's highest rates, with a gravity that keeps the
// projectile up for the whole flight, a throw as animated takes seconds;
// Cancel ends such a chart inside its throws, before one throw of the same
// catapult, begun before Make, is done.
TEST_F(SettingChartTest, CancelEndsAChartAsAnimatedInsideItsThrows) {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream sample;
  sample << in.rdbuf();
  std::string text = sample.str();
  for (const auto& [key, value] :
       {std::pair<velmora::TCatapultKey, const char*>{{"General", "Gravity"}, "0.05"},
        {{"Simulator", "Fire Max Secs"}, "100"}, {{"Simulator", "Flight Max Secs"}, "100"},
        {{"Simulator", "Fire Return rate"}, "1000"}, {{"Simulator", "Flight Return rate"}, "1000"},
        {{"Simulator", "Fire Calc per return"}, "100"},
        {{"Simulator", "Flight Calc per return"}, "100"}})
    text = velmora::WithKey(text, key, value);
  const QString path = Folder.path() + QStringLiteral("/Slow.cat");
  std::ofstream(path.toStdString(), std::ios::binary) << text;
  Form.LoadCatapult(path);
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  AskMassChart();
  Window().AcrossStepEdit->setText(QStringLiteral("1"));
  Window().TargetStepEdit->setText(QStringLiteral("15"));
  Window().ThrowBox->setCurrentIndex(1);

  std::atomic<bool> referenceDone{false};
  std::jthread reference([&] {
    velmora::TSetupValues setup = velmora::LoadedSetup(text, '.');
    velmora::SpecifiedSummary(setup);
    referenceDone = true;
  });
  QSignalSpy finished(&Window(), &TSettingChartWindow::ChartFinished);
  QTest::mouseClick(Window().MakeBtn, Qt::LeftButton);
  // The chart's throws under way.
  QTest::qWait(200);
  ASSERT_TRUE(Window().Runner->Working());
  QTest::mouseClick(Window().CancelBtn, Qt::LeftButton);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_FALSE(referenceDone);
  EXPECT_EQ(Window().Answer->text(), QStringLiteral("Cancelled."));
  EXPECT_FALSE(Window().LastChart());
}

// A window that goes with a chart under way stops it and goes.
TEST_F(SettingChartTest, AWindowGoneWithAChartUnderWayStopsIt) {
  auto* window = new TSettingChartWindow([this] { return Form.SetupData(); }, Prompts, '.', nullptr);
  window->TargetStepEdit->setText(QStringLiteral("0.001"));
  QTest::mouseClick(window->MakeBtn, Qt::LeftButton);
  ASSERT_TRUE(window->Runner->Working());
  delete window;
}

// Under a locale whose decimal separator is ",", the fields and the table
// write numbers with it and the fields read them so; the CSV is written
// with "." as velmora-run writes it, the same chart's bytes as under ".".
TEST_F(SettingChartTest, UnderACommaLocaleTheWindowWritesAndReadsTheComma) {
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  AskMassChart();
  const QByteArray point = MadeCsv(Window(), QStringLiteral("point.csv"));

  DefaultLocale comma{CommaLocale()};
  auto form = StartedWindow();
  form->SettingChartClick(form.get());
  TSettingChartWindow& window = form->SettingChart();
  const long double mass = form->SetupData().Entry(TEntry::ProjectileMass);
  EXPECT_EQ(window.AcrossFromEdit->text(), QString::fromStdString(velmora::FormatFloat(mass / 2, ',')));
  AskMassChart(window, ',');
  EXPECT_EQ(MadeCsv(window, QStringLiteral("comma.csv")), point);
  ASSERT_TRUE(window.LastChart());
  EXPECT_EQ(window.Table->horizontalHeaderItem(1)->text(), QStringLiteral("0,75 kg"));
  const velmora::TChartCell& first = window.LastChart()->Chart.Cells[0][0];
  ASSERT_FALSE(first.OutOfReach());
  EXPECT_EQ(window.Table->item(0, 0)->text(),
            QString::fromStdString(velmora::ReadoutNumber(first.Settings.front(), 3, ',')));
  EXPECT_TRUE(window.Table->item(0, 0)->text().contains(QLatin1Char(',')));
}

struct TBadRange {
  QLineEdit* TSettingChartWindow::*Field;
  const char* Text;
  const char* Said;
};

TEST_F(SettingChartTest, RangesThatAreNoneAreSaidAndNotMade) {
  QTest::keyClick(&Form, Qt::Key_G, Qt::ControlModifier);
  using W = TSettingChartWindow;
  const TBadRange cases[] = {
      {&W::AcrossFromEdit, "2", "Give the values across from a first value to a last one no "
                                "smaller, by a step above 0."},
      {&W::AcrossStepEdit, "0", "Give the values across from a first value to a last one no "
                                "smaller, by a step above 0."},
      {&W::TargetStepEdit, "-1", "Give the target ranges from a first value to a last one no "
                                 "smaller, by a step above 0."},
      {&W::TargetToEdit, "twenty", "The last of the target ranges is not a number: \u201ctwenty\u201d."},
      {&W::AcrossStepEdit, "", "The step of the values across is not a number: \u201c\u201d."},
      {&W::VaryFromEdit, "1,5", "The start of the interval of the quantity to set is not a number: "
                                "\u201c1,5\u201d."},
      {&W::VaryToEdit, "10", "Give the interval of the quantity to set as two numbers, the lower "
                             "first."},
      {&W::TargetStepEdit, "0.00001", "Give the target ranges a greater step: a chart holds at "
                                      "most 100000 cells."},
      // 10001 masses by 16 targets.
      {&W::AcrossStepEdit, "0.0001", "Give greater steps: a chart holds at most 100000 cells, and "
                                     "this one would have 160016."},
  };
  for (const TBadRange& c : cases) {
    AskMassChart();
    (Window().*c.Field)->setText(QString::fromUtf8(c.Text));
    QTest::mouseClick(Window().MakeBtn, Qt::LeftButton);
    EXPECT_FALSE(Window().Runner->Working()) << c.Text;
    EXPECT_EQ(Window().Answer->text(), QString::fromUtf8(c.Said)) << c.Text;
    EXPECT_FALSE(Window().LastChart()) << c.Text;
  }
  AskMassChart();
  Window().AcrossBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
  QTest::mouseClick(Window().MakeBtn, Qt::LeftButton);
  EXPECT_FALSE(Window().Runner->Working());
  EXPECT_EQ(Window().Answer->text(),
            QStringLiteral("The quantity across and the quantity to set must be two different ones."));
  EXPECT_FALSE(Form.Session().Modified());
}

}  // namespace
