// The results window: opened by "Results" and Ctrl+R beside a window that
// goes on working; its plots drawn from the throw's own samples; the last
// eight throws compared, labelled with what changed; hidden and cleared;
// exports read back against what velmora-run prints for the same file; its
// size and place kept for the next start.
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <malloc.h>

#include <cmath>
#include <functional>

#include "../FullDisk.h"
#include "DesignedSetup.h"
#include "PendulumTest.h"

#include "ThrowExport.h"
#include "ThrowSummary.h"
#include "ThrowTest.h"

namespace {

using TPlot = TResultsWindow::TPlot;
using velmora::TEntry;

QString VelmoraRun(const QStringList& arguments) {
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  run.setProcessEnvironment(environment);
  run.start(QStringLiteral(VELMORA_RUN), arguments);
  EXPECT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  return QString::fromUtf8(run.readAllStandardOutput());
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The series of a chart that carry a name, by it.
template <class Series>
std::vector<Series*> SeriesNamed(QChart* chart, const QString& name) {
  std::vector<Series*> found;
  for (QAbstractSeries* series : chart->series())
    if (series->name() == name)
      if (auto* typed = qobject_cast<Series*>(series)) found.push_back(typed);
  return found;
}

class ResultsTest : public ThrowWindowTest {
 protected:
  void SetUp() override { Start(); }

  void Fire() { QTest::mouseClick(Form.FireBtn, Qt::LeftButton); }

  // A change on the Setup page, as the user types it, then Fire!.
  void FireWith(TEntry entry, long double value) {
    Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
    Form.EntryField(entry)->SetValue(value);
    Fire();
  }

  TResultsWindow& Window() { return Form.Results(); }
  QChart* Chart(TPlot plot) { return Window().Chart(plot); }
};

TEST_F(ResultsTest, TheButtonAndCtrlROpenAWindowThatIsNotModal) {
  ASSERT_NE(Form.ResultsBtn, nullptr);
  EXPECT_EQ(Form.ResultsBtn->parentWidget(), Form.TabSheet2);
  Form.PageControl1->setCurrentWidget(Form.TabSheet2);
  QTest::mouseClick(Form.ResultsBtn, Qt::LeftButton);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Window().isModal());
  EXPECT_TRUE(Window().isWindow());
  Window().close();
  EXPECT_FALSE(Window().isVisible());
  Form.activateWindow();
  QTest::keyClick(&Form, Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(Window().isVisible());
  // The main window goes on working beside it.
  Fire();
  EXPECT_EQ(Window().Throws().size(), 1u);
  EXPECT_FALSE(Form.ThrowReadout->Lines().isEmpty());
}

TEST_F(ResultsTest, ThePlotsAreTheThrowsOwnSamples) {
  Fire();
  const velmora::TCatapult& c = Form.Session().Catapult();
  const velmora::TThrowSummary summary = velmora::AnalyseThrow(Form.Inputs());
  ASSERT_EQ(Window().Throws().size(), 1u);
  ASSERT_TRUE(summary.Landed);
  const QString label = QStringLiteral("1: first throw");

  // The path: every sample above the ground, then the landing the analysis
  // found, on the ground; the sample below it is not drawn.
  const auto paths = SeriesNamed<QLineSeries>(Chart(TPlot::Path), label);
  ASSERT_EQ(paths.size(), 1u);
  const QList<QPointF> points = paths[0]->points();
  ASSERT_EQ(points.size(), c.FlightCount);
  for (int32_t i = 1; i < c.FlightCount; ++i) {
    EXPECT_EQ(points[i - 1].x(), static_cast<double>(c.FlightSamples[i].X));
    EXPECT_EQ(points[i - 1].y(), static_cast<double>(c.FlightSamples[i].Y + c.PivotHeight));
  }
  EXPECT_EQ(points.last(), QPointF(static_cast<double>(*summary.LandingX), 0));
  const auto ground = SeriesNamed<QLineSeries>(Chart(TPlot::Path), QStringLiteral("ground"));
  ASSERT_EQ(ground.size(), 1u);
  for (const QPointF& p : ground[0]->points()) EXPECT_EQ(p.y(), 0.0);
  const auto apex = SeriesNamed<QScatterSeries>(Chart(TPlot::Path), QStringLiteral("apex"));
  ASSERT_EQ(apex.size(), 1u);
  ASSERT_EQ(apex[0]->count(), 1);
  EXPECT_EQ(apex[0]->at(0),
            QPointF(static_cast<double>(summary.ApexX), static_cast<double>(summary.ApexHeight)));

  const auto angle =
      SeriesNamed<QLineSeries>(Chart(TPlot::Firing), QStringLiteral("beam angle of ") + label);
  const auto angVel = SeriesNamed<QLineSeries>(Chart(TPlot::Firing),
                                               QStringLiteral("angular velocity of ") + label);
  ASSERT_EQ(angle.size(), 1u);
  ASSERT_EQ(angVel.size(), 1u);
  ASSERT_EQ(angle[0]->count(), c.FireCount + 1);
  EXPECT_EQ(angle[0]->at(c.FireCount).x(), static_cast<double>(c.FireSamples[c.FireCount].Time));
  EXPECT_NEAR(angVel[0]->at(c.FireCount).y(),
              static_cast<double>(c.FireSamples[c.FireCount].AngVel) * 180 / M_PI, 1e-9);
  EXPECT_EQ(angVel[0]->pen().style(), Qt::DashLine);

  // The flight ends at the landing too: the height reaches the ground and
  // no lower, the speed is the impact's.
  const auto speed =
      SeriesNamed<QLineSeries>(Chart(TPlot::Flight), QStringLiteral("speed of ") + label);
  const auto height =
      SeriesNamed<QLineSeries>(Chart(TPlot::Flight), QStringLiteral("height of ") + label);
  ASSERT_EQ(speed.size(), 1u);
  ASSERT_EQ(height.size(), 1u);
  ASSERT_EQ(speed[0]->count(), c.FlightCount);
  EXPECT_NEAR(speed[0]->at(0).y(), static_cast<double>(summary.ReleaseSpeed), 1e-9);
  EXPECT_EQ(speed[0]->points().last(),
            QPointF(static_cast<double>(*summary.LandingTime),
                    static_cast<double>(*summary.ImpactSpeed)));
  EXPECT_EQ(height[0]->points().last(), QPointF(static_cast<double>(*summary.LandingTime), 0));
  for (const QPointF& p : height[0]->points()) EXPECT_GE(p.y(), 0);
  for (QAbstractAxis* axis : height[0]->attachedAxes())
    if (axis->orientation() == Qt::Vertical) {
      EXPECT_EQ(qobject_cast<QValueAxis*>(axis)->min(), 0);
    }

  QList<QAbstractSeries*> bars = Chart(TPlot::Energy)->series();
  ASSERT_EQ(bars.size(), 1);
  QBarSet* energies = qobject_cast<QBarSeries*>(bars[0])->barSets().at(0);
  EXPECT_EQ(energies->label(), label);
  ASSERT_EQ(energies->count(), 3);
  EXPECT_EQ(energies->at(0), static_cast<double>(summary.DriveWork));
  EXPECT_NEAR(energies->at(1) + energies->at(2), static_cast<double>(summary.BeamEnergy), 1e-9);
  EXPECT_NEAR(energies->at(2) / (energies->at(1) + energies->at(2)),
              static_cast<double>(summary.ProjectileShare), 1e-12);
  // The Energy plot explains the projectile's share and gives each throw's
  // beam, its moment of inertia, the share and the numerical error.
  ASSERT_TRUE(summary.EnergyError);
  Window().PlotTabs->setCurrentIndex(static_cast<int>(TPlot::Energy));
  const QString note = Window().PlotNote->text();
  EXPECT_TRUE(note.contains(QStringLiteral("moment of inertia")));
  EXPECT_TRUE(note.contains(
      label + QStringLiteral(": uniform beam, moment of inertia ") +
      QString::fromStdString(velmora::SignificantText(summary.MomentOfInertia, 4, '.')) +
      QStringLiteral(" kg m^2, projectile's share ") +
      QString::number(static_cast<double>(summary.ProjectileShare * 100), 'f', 1) +
      QStringLiteral(" %, numerical error ") +
      QString::number(static_cast<double>(*summary.EnergyError), 'g', 3)))
      << note.toStdString();
}

// With the bearing's friction and the quadratic drag on, the energy plot
// has a bar for what each took, the throw's own sampled figures, and a
// throw without them none; hidden, their bars and words go with it.
TEST_F(ResultsTest, TheEnergyPlotCountsWhatTheBearingAndTheAirTook) {
  const auto categories = [&] {
    QStringList names;
    for (QAbstractAxis* axis : Chart(TPlot::Energy)->axes(Qt::Horizontal))
      if (auto* bars = qobject_cast<QBarCategoryAxis*>(axis)) names = bars->categories();
    return names;
  };
  const auto energies = [&](int set) {
    return qobject_cast<QBarSeries*>(Chart(TPlot::Energy)->series().at(0))->barSets().at(set);
  };
  Fire();
  const QString plainTitle = Chart(TPlot::Energy)->title();
  const QStringList plain{QStringLiteral("drive's work"), QStringLiteral("beam"),
                          QStringLiteral("projectile")};
  EXPECT_EQ(categories(), plain);
  Window().PlotTabs->setCurrentIndex(static_cast<int>(TPlot::Energy));
  const QString plainNote = Window().PlotNote->text();

  Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
  Form.EntryField(TEntry::BearingFriction)->SetValue(0.3L);
  Form.SetDragLaw(velmora::TDragLaw::Quadratic);
  Fire();
  const velmora::TThrowSummary summary = velmora::AnalyseThrow(Form.Inputs());
  ASSERT_TRUE(summary.FrictionLoss && summary.DragLoss);
  EXPECT_EQ(categories(), plain + QStringList({QStringLiteral("bearing"), QStringLiteral("air")}));
  ASSERT_EQ(energies(1)->count(), 5);
  EXPECT_EQ(energies(1)->at(3), static_cast<double>(*summary.FrictionLoss));
  EXPECT_EQ(energies(1)->at(4), static_cast<double>(*summary.DragLoss));
  EXPECT_GT(energies(1)->at(3), 0);
  // The first throw lost nothing to either.
  ASSERT_EQ(energies(0)->count(), 5);
  EXPECT_EQ(energies(0)->at(3), 0);
  EXPECT_EQ(energies(0)->at(4), 0);
  EXPECT_NE(Chart(TPlot::Energy)->title(), plainTitle);
  EXPECT_TRUE(Chart(TPlot::Energy)->title().contains(QStringLiteral("flight")));
  const QString note = Window().PlotNote->text();
  EXPECT_TRUE(note.contains(QStringLiteral("The bearing is the work"))) << note.toStdString();
  EXPECT_TRUE(note.contains(QStringLiteral("The air is what"))) << note.toStdString();

  Window().SetThrowHidden(1, true);
  EXPECT_EQ(categories(), plain);
  EXPECT_EQ(Chart(TPlot::Energy)->title(), plainTitle);
  EXPECT_EQ(Window().PlotNote->text(), plainNote);
}

// Every checked throw is in every plot, from its own curves: the others
// keep no samples, only the latest keeps them for the exports.
TEST_F(ResultsTest, EveryPlotShowsEveryCheckedThrow) {
  Fire();
  FireWith(TEntry::FinalAngle, 50);
  FireWith(TEntry::FinalAngle, 55);
  Window().ThrowList->item(1)->setCheckState(Qt::Unchecked);
  const QStringList labels = Window().Labels();
  for (int i = 0; i < 3; ++i) {
    const bool shown = i != 1;
    SCOPED_TRACE(labels[i].toStdString());
    EXPECT_EQ(SeriesNamed<QLineSeries>(Chart(TPlot::Path), labels[i]).size(), shown ? 1u : 0u);
    for (const QString& what : {QStringLiteral("beam angle of "), QStringLiteral("angular velocity of ")})
      EXPECT_EQ(SeriesNamed<QLineSeries>(Chart(TPlot::Firing), what + labels[i]).size(),
                shown ? 1u : 0u);
    for (const QString& what : {QStringLiteral("speed of "), QStringLiteral("height of ")})
      EXPECT_EQ(SeriesNamed<QLineSeries>(Chart(TPlot::Flight), what + labels[i]).size(),
                shown ? 1u : 0u);
    const auto firing = SeriesNamed<QLineSeries>(Chart(TPlot::Firing),
                                                 QStringLiteral("beam angle of ") + labels[i]);
    if (shown) {
      EXPECT_EQ(firing[0]->color(), Window().Throws()[i].Colour);
    }
  }
  QStringList bars;
  for (QBarSet* set : qobject_cast<QBarSeries*>(Chart(TPlot::Energy)->series().at(0))->barSets())
    bars << set->label();
  EXPECT_EQ(bars, (QStringList{labels[0], labels[2]}));
  // The first throw's firing, plotted from its curves, is its own, not the
  // latest's: it released at another angle.
  const auto first = SeriesNamed<QLineSeries>(Chart(TPlot::Firing),
                                              QStringLiteral("beam angle of ") + labels[0]);
  const auto last = SeriesNamed<QLineSeries>(Chart(TPlot::Firing),
                                             QStringLiteral("beam angle of ") + labels[2]);
  for (const auto& [series, kept] : {std::pair{first[0], &Window().Throws()[0]},
                                     std::pair{last[0], &Window().Throws()[2]}})
    EXPECT_NEAR(series->points().last().y(), 90 - static_cast<double>(kept->Summary.ReleaseAngleDeg),
                1e-9);
  EXPECT_GT(std::fabs(first[0]->points().last().y() - last[0]->points().last().y()), 1);
}

TEST_F(ResultsTest, ComparedThrowsAreLabelledWithWhatChanged) {
  Form.Edit6->SetValue(45);
  Form.Edit13->SetValue(30);
  Fire();
  FireWith(TEntry::FinalAngle, 50);
  FireWith(TEntry::SpringK, 40);
  Fire();  // nothing changed
  EXPECT_EQ(
      Window().Labels(),
      (QStringList{QStringLiteral("1: first throw"), QStringLiteral("2: Final Angle 45 \u2192 50"),
                   QStringLiteral("3: Spring K 30 \u2192 40"), QStringLiteral("4: no change")}));
  // Each path in a colour of its own, named by its label.
  QList<QColor> colours;
  for (const QString& label : Window().Labels()) {
    const auto path = SeriesNamed<QLineSeries>(Chart(TPlot::Path), label);
    ASSERT_EQ(path.size(), 1u) << label.toStdString();
    EXPECT_FALSE(colours.contains(path[0]->color()));
    colours << path[0]->color();
  }
  EXPECT_EQ(Window().ThrowList->count(), 4);
  EXPECT_EQ(Window().ThrowList->item(1)->text(), Window().Labels()[1]);
}

TEST_F(ResultsTest, TheLastEightThrowsAreKept) {
  for (int angle = 41; angle <= 50; ++angle) FireWith(TEntry::FinalAngle, angle);
  ASSERT_EQ(Window().Throws().size(), 8u);
  EXPECT_EQ(Window().Throws().front().Number, 3);
  EXPECT_EQ(Window().Throws().back().Number, 10);
  EXPECT_EQ(Window().Labels().back(), QStringLiteral("10: Final Angle 49 \u2192 50"));
  QList<QColor> colours;
  for (const TResultsThrow& kept : Window().Throws()) {
    EXPECT_FALSE(colours.contains(kept.Colour));
    colours << kept.Colour;
  }
  // The samples are kept for the latest throw alone, which is exported;
  // every throw keeps its curves, thinned, for the plots.
  for (const TResultsThrow& kept : Window().Throws()) {
    const bool latest = &kept == &Window().Throws().back();
    EXPECT_EQ(kept.FireSamples.size(), latest ? size_t(kept.FireCount) + 1 : 0u) << kept.Number;
    EXPECT_EQ(kept.FlightSamples.size(), latest ? size_t(kept.FlightCount) + 1 : 0u) << kept.Number;
    EXPECT_EQ(kept.Curves.Angle.size(), size_t(kept.FireCount) + 1) << kept.Number;
    EXPECT_FALSE(kept.Curves.Path.empty());
  }
}

// The heap the program holds, in bytes: what it keeps, whatever keeps it.
size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

// Throw after throw, each fired straight from the click with no event loop
// running between them (as a script does, and as a throw fired in another's
// animation is): the window holds its eight throws and the journal, and
// nothing more of the throws before. Each used to keep its plots' chart
// items, about 1.2 MB a throw.
TEST_F(ResultsTest, ThreeHundredThrowsKeepTheHeapWithinItsBudget) {
  constexpr int kFirst = 10, kThrows = 300;
  constexpr size_t kBudget = 2 << 20;  // for the 290 throws after the first ten
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator holds freed memory back: the heap says nothing here";
#endif
  for (int i = 0; i < kFirst; ++i) Fire();
  const size_t before = HeapInUse();
  for (int i = kFirst; i < kThrows; ++i) Fire();
  const size_t after = HeapInUse();
  EXPECT_EQ(Window().Journal().Throws().size(), size_t(kThrows));
  EXPECT_LT(after, before + kBudget) << (after - before) / 1024 << " KiB more after "
                                     << kThrows - kFirst << " throws";
}

TEST_F(ResultsTest, AThrowCanBeHiddenAndAllCleared) {
  Fire();
  FireWith(TEntry::FinalAngle, 55);
  const QString second = Window().Labels()[1];
  Window().ThrowList->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(Window().Throws()[1].Hidden);
  EXPECT_TRUE(SeriesNamed<QLineSeries>(Chart(TPlot::Path), second).empty());
  EXPECT_EQ(SeriesNamed<QLineSeries>(Chart(TPlot::Path), Window().Labels()[0]).size(), 1u);
  Window().ThrowList->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(SeriesNamed<QLineSeries>(Chart(TPlot::Path), second).size(), 1u);
  Window().ThrowList->setCurrentRow(0);
  QTest::mouseClick(Window().HideBtn, Qt::LeftButton);
  EXPECT_TRUE(Window().Throws()[0].Hidden);
  EXPECT_EQ(Window().ThrowList->item(0)->checkState(), Qt::Unchecked);

  QTest::mouseClick(Window().ClearBtn, Qt::LeftButton);
  EXPECT_TRUE(Window().Throws().empty());
  EXPECT_EQ(Window().ThrowList->count(), 0);
  EXPECT_TRUE(Chart(TPlot::Path)->series().isEmpty());
  EXPECT_TRUE(Chart(TPlot::Firing)->series().isEmpty());
  // The numbering starts again, with the first throw compared.
  Fire();
  EXPECT_EQ(Window().Labels(), QStringList{QStringLiteral("1: first throw")});
  FireWith(TEntry::FinalAngle, 50);
  EXPECT_EQ(Window().Labels().last(), QStringLiteral("2: Final Angle 55 \u2192 50"));
}

TEST_F(ResultsTest, ClearingTheReadoutKeepsTheComparedThrows) {
  Fire();
  QTest::mouseClick(Form.ResetBtn, Qt::LeftButton);
  EXPECT_TRUE(Form.ThrowReadout->Lines().isEmpty());
  EXPECT_EQ(Window().Throws().size(), 1u);
}

// A throw computed whole is compared whether or not its replay ran to its
// end: Cock it, or Fire! again, in the middle of it.
TEST_F(ResultsTest, AThrowIsComparedThoughACommandEndsItsReplay) {
  Fire();
  const QMetaObject::Connection trigger = WhenPaneHolds(
      Form, Form.Memo1, 6, 0, [&] { QTest::mouseClick(Form.ResetBtn, Qt::LeftButton); });
  Fire();
  QObject::disconnect(trigger);
  EXPECT_EQ(Window().Labels(),
            (QStringList{QStringLiteral("1: first throw"), QStringLiteral("2: no change")}));

  // Re-fired three times, each time before the replay ends: all four are
  // compared, in the order they were fired, each with its own summary.
  Window().ClearThrows();
  int fired = 0;
  std::function<void()> refire = [&] {
    if (++fired > 3) return;
    Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
    Form.Edit6->SetValue(44 + fired);
    WhenPaneHolds(Form, Form.Memo1, 6, 0, refire);
    Fire();
  };
  Form.Edit6->SetValue(44);
  WhenPaneHolds(Form, Form.Memo1, 6, 0, refire);
  Fire();
  EXPECT_EQ(Window().Labels(),
            (QStringList{QStringLiteral("1: first throw"), QStringLiteral("2: Final Angle 44 \u2192 45"),
                         QStringLiteral("3: Final Angle 45 \u2192 46"),
                         QStringLiteral("4: Final Angle 46 \u2192 47")}));
  for (const TResultsThrow& kept : Window().Throws()) {
    velmora::TSetupDataInputs setup(kept.Setup);
    ASSERT_TRUE(kept.Summary.Range) << kept.Number;
    EXPECT_EQ(*kept.Summary.Range, *velmora::AnalyseThrow(setup).Range) << kept.Number;
  }
  // The readout is the last throw's, the only one whose replay ran to its end.
  EXPECT_FALSE(Form.ThrowReadout->Lines().isEmpty());
}

TEST_F(ResultsTest, TheExportsAreWhatVelmoraRunPrints) {
  const QString sample = QStringLiteral(SAMPLES_DIR "/SpringUp.cat");
  Form.LoadCatapult(sample);
  Fire();
  const QString firing = Folder.filePath(QStringLiteral("firing.csv"));
  const QString flight = Folder.filePath(QStringLiteral("flight.csv"));
  const QString json = Folder.filePath(QStringLiteral("summary.json"));
  Prompts.PlanSaveFile(firing);
  QTest::mouseClick(Window().FiringCsvBtn, Qt::LeftButton);
  Prompts.PlanSaveFile(flight);
  QTest::mouseClick(Window().FlightCsvBtn, Qt::LeftButton);
  Prompts.PlanSaveFile(json);
  QTest::mouseClick(Window().JsonBtn, Qt::LeftButton);
  EXPECT_EQ(QString::fromUtf8(FileBytes(firing)),
            VelmoraRun({QStringLiteral("--csv=firing"), sample}));
  EXPECT_EQ(QString::fromUtf8(FileBytes(flight)),
            VelmoraRun({QStringLiteral("--csv=flight"), sample}));
  // The summary of the throw animated: velmora-run's, less the range change
  // at doubled rates, a second throw the window does not make.
  QString printed = VelmoraRun({QStringLiteral("--format=json"), sample});
  printed.remove(QRegularExpression(QStringLiteral("\"range_change_at_double_rate\":[^,}]*,")));
  EXPECT_EQ(QString::fromUtf8(FileBytes(json)), printed);
  // Each save went through the prompts, as a save dialog.
  EXPECT_EQ(Prompts.Texts(ScriptedPrompts::Kind::SaveFile).size(), 3);

  QTest::mouseClick(Window().CopyBtn, Qt::LeftButton);
  const auto words = [](const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.simplified();
    return lines;
  };
  QStringList summary = words(VelmoraRun({QStringLiteral("--summary"), sample}));
  ASSERT_TRUE(summary.last().startsWith(QStringLiteral("range_change_at_double_rate ")));
  summary.removeLast();
  EXPECT_EQ(words(QApplication::clipboard()->text()), summary);
}

TEST_F(ResultsTest, APlotExportsAsPngAndSvg) {
  Fire();
  Form.ResultsBtnClick(Form.ResultsBtn);
  QCoreApplication::processEvents();
  Window().PlotTabs->setCurrentIndex(static_cast<int>(TPlot::Flight));
  const QString png = Folder.filePath(QStringLiteral("flight.png"));
  const QString svg = Folder.filePath(QStringLiteral("flight.svg"));
  Prompts.PlanSaveFile(png);
  QTest::mouseClick(Window().PngBtn, Qt::LeftButton);
  Prompts.PlanSaveFile(svg);
  QTest::mouseClick(Window().SvgBtn, Qt::LeftButton);
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  // The plot, and its legend beside it.
  EXPECT_GT(image.width(), Window().ChartView(TPlot::Flight)->width());
  EXPECT_GE(image.height(), Window().ChartView(TPlot::Flight)->height());
  // Not a blank picture: the plot has more than its background.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 3);
  const QByteArray svgText = FileBytes(svg);
  EXPECT_TRUE(svgText.contains("<svg"));
  EXPECT_TRUE(svgText.contains("<title>Flight</title>"));
}

// The numbers a chart shows on its axes, as its scene draws them.
struct TTickLabel {
  double Value;
  QString Text;
  QRectF Place;
};
std::vector<TTickLabel> TickLabels(QChartView* view) {
  std::vector<TTickLabel> labels;
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible()) continue;
    bool ok = false;
    const double value = QLocale().toDouble(text->toPlainText(), &ok);
    if (ok) labels.push_back({value, text->toPlainText(), text->sceneBoundingRect()});
  }
  return labels;
}

bool IsNice(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step)));
  for (const double nice : {1.0, 2.0, 5.0, 10.0})
    if (std::fabs(step - nice * power) <= 1e-9 * step) return true;
  return false;
}

// Each tab's plot laid out as the window shows it.
void ShowTab(TResultsWindow& window, TPlot plot) {
  window.PlotTabs->setCurrentIndex(static_cast<int>(plot));
  QTest::qWait(50);
}

// Five throws and more, with long labels: each label is whole in the list
// beside the plots (wrapped where it is long) and in the legend beside an
// exported plot; the charts' own legends, which cut them, are hidden.
TEST_F(ResultsTest, EveryLabelIsWholeWithManyThrows) {
  Form.Edit6->SetValue(45);
  Fire();
  for (int i = 1; i <= 5; ++i) {
    Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
    Form.Edit6->SetValue(45 + i);
    Form.Edit13->SetValue(25 + i);
    Form.Edit16->SetValue(1 + 0.5L * i);
    Fire();
  }
  Form.ResultsBtnClick(Form.ResultsBtn);
  QTest::qWait(50);
  ASSERT_EQ(Window().ThrowList->count(), 6);
  ASSERT_GT(Window().fontMetrics().horizontalAdvance(Window().Labels().last()),
            Window().ThrowList->viewport()->width())
      << "the label is short enough to fit without wrapping";
  const int indicator = Window().ThrowList->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 12;
  for (int i = 0; i < Window().ThrowList->count(); ++i) {
    QListWidgetItem* item = Window().ThrowList->item(i);
    const QRect shown = Window().ThrowList->visualItemRect(item);
    const QRect needed = Window().ThrowList->fontMetrics().boundingRect(
        QRect(0, 0, shown.width() - indicator, 100000), Qt::TextWordWrap, item->text());
    EXPECT_GE(shown.height(), needed.height()) << item->text().toStdString();
    EXPECT_LE(shown.right(), Window().ThrowList->viewport()->width()) << item->text().toStdString();
  }
  for (TPlot plot : {TPlot::Path, TPlot::Firing, TPlot::Flight, TPlot::Energy})
    EXPECT_FALSE(Chart(plot)->legend()->isVisible());

  for (TPlot plot : {TPlot::Path, TPlot::Energy}) {
    ShowTab(Window(), plot);
    const QString svg = Folder.filePath(QStringLiteral("plot.svg"));
    Prompts.PlanSaveFile(svg);
    QTest::mouseClick(Window().SvgBtn, Qt::LeftButton);
    // The legend's lines, wrapped where a label is long, read as one text.
    QString text = QString::fromUtf8(FileBytes(svg));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>|\\s")));
    for (QString label : Window().Labels())
      EXPECT_TRUE(text.contains(label.remove(QRegularExpression(QStringLiteral("\\s")))))
          << label.toStdString();
  }
}

// The ticks stand at nice numbers (1, 2 or 5 times a power of ten) with the
// locale's separator, as many as the plot has room for.
TEST_F(ResultsTest, TicksAreNiceNumbersWithTheLocalesSeparator) {
  DefaultLocale comma{CommaLocale()};
  auto form = StartedWindow();
  QTest::mouseClick(form->FireBtn, Qt::LeftButton);
  form->ResultsBtnClick(form->ResultsBtn);
  TResultsWindow& window = form->Results();
  bool decimals = false;
  for (TPlot plot : {TPlot::Path, TPlot::Firing, TPlot::Flight, TPlot::Energy}) {
    ShowTab(window, plot);
    std::vector<double> steps;
    for (QAbstractAxis* axis : window.Chart(plot)->axes()) {
      auto* values = qobject_cast<QValueAxis*>(axis);
      if (!values) continue;
      EXPECT_EQ(values->tickType(), QValueAxis::TicksDynamic);
      EXPECT_TRUE(IsNice(values->tickInterval())) << values->tickInterval();
      EXPECT_EQ(values->tickAnchor(), 0);
      steps.push_back(values->tickInterval());
    }
    // The bars' own numbers are no ticks.
    if (plot == TPlot::Energy) continue;
    const std::vector<TTickLabel> labels = TickLabels(window.ChartView(plot));
    EXPECT_GE(labels.size(), 4u);
    for (const TTickLabel& label : labels) {
      bool onAStep = false;
      for (const double step : steps)
        onAStep = onAStep || std::fabs(label.Value / step - std::round(label.Value / step)) < 1e-6;
      EXPECT_TRUE(onAStep) << label.Text.toStdString();
      EXPECT_FALSE(label.Text.contains(QLatin1Char('.'))) << label.Text.toStdString();
      decimals = decimals || label.Text.contains(QLatin1Char(','));
    }
  }
  EXPECT_TRUE(decimals) << "no tick with decimals to show the separator";
}

// A shrunken window keeps its ticks readable: fewer of them, each with the
// room its label needs, and still two to an axis.
TEST_F(ResultsTest, AShrunkenWindowKeepsItsTicksReadable) {
  Fire();
  FireWith(TEntry::FinalAngle, 60);
  Form.ResultsBtnClick(Form.ResultsBtn);
  for (const QSize size : {QSize(960, 560), QSize(620, 420)}) {
    Window().resize(size);
    for (TPlot plot : {TPlot::Path, TPlot::Firing, TPlot::Flight, TPlot::Energy}) {
      ShowTab(Window(), plot);
      const QRectF area = Chart(plot)->plotArea();
      for (QAbstractAxis* axis : Chart(plot)->axes()) {
        auto* values = qobject_cast<QValueAxis*>(axis);
        if (!values) continue;
        SCOPED_TRACE(size.width());
        SCOPED_TRACE(values->titleText().toStdString());
        const bool horizontal = values->orientation() == Qt::Horizontal;
        const double span = values->max() - values->min();
        const double step = values->tickInterval();
        const double spacing = step / span * (horizontal ? area.width() : area.height());
        const QFontMetrics metrics(values->labelsFont());
        const QString format = values->labelFormat();
        double needed = metrics.height();
        if (horizontal)
          for (const double v : {values->min(), values->max()})
            needed = std::max<double>(
                needed, metrics.horizontalAdvance(QString::asprintf(format.toLatin1(), v)) + 4);
        EXPECT_GE(spacing, needed) << step;
        const int ticks =
            static_cast<int>(std::floor(values->max() / step) - std::ceil(values->min() / step)) + 1;
        EXPECT_GE(ticks, 2) << step;
      }
    }
  }
}

// A long throw is drawn with at most two points to a pixel column of its
// plot, the lowest and the highest, and drawn anew for a resized window.
TEST_F(ResultsTest, ALongThrowIsDrawnAtMostTwoPointsAPixelColumn) {
  Form.ReturnSPS2->setValue(1000);
  Fire();
  Form.ResultsBtnClick(Form.ResultsBtn);
  const std::vector<velmora::TCurvePoint>& curve = Window().Throws()[0].Curves.Speed;
  ASSERT_GT(curve.size(), 1500u);
  const auto [slowest, fastest] = std::minmax_element(
      curve.begin(), curve.end(), [](auto& a, auto& b) { return a.Y < b.Y; });
  qsizetype wider = 0;
  for (const QSize size : {QSize(960, 560), QSize(620, 420)}) {
    SCOPED_TRACE(size.width());
    Window().resize(size);
    ShowTab(Window(), TPlot::Flight);
    const auto speed =
        SeriesNamed<QLineSeries>(Chart(TPlot::Flight), QStringLiteral("speed of 1: first throw"));
    ASSERT_EQ(speed.size(), 1u);
    const QList<QPointF> points = speed[0]->points();
    const double columns = std::ceil(Chart(TPlot::Flight)->plotArea().width());
    EXPECT_LE(points.size(), 2 * columns + 2);
    EXPECT_LT(points.size(), curve.size());
    EXPECT_GT(points.size(), columns);
    EXPECT_TRUE(points.contains(QPointF(slowest->X, slowest->Y)));
    EXPECT_TRUE(points.contains(QPointF(fastest->X, fastest->Y)));
    EXPECT_EQ(points.last(), QPointF(curve.back().X, curve.back().Y));
    if (wider) {
      EXPECT_LT(points.size(), wider);
    }
    wider = points.size();
  }
}

TEST_F(ResultsTest, AFileThatCannotBeWrittenSaysSo) {
  Fire();
  const QString nowhere = Folder.filePath(QStringLiteral("no-such-folder/summary.json"));
  Prompts.PlanSaveFile(nowhere);
  QTest::mouseClick(Window().JsonBtn, Qt::LeftButton);
  EXPECT_EQ(Prompts.Texts(ScriptedPrompts::Kind::Error),
            QStringList{QStringLiteral("Unable to write to ") + nowhere +
                        QStringLiteral(": No such file or directory.")});
  // A cancelled dialog writes nothing and says nothing.
  Prompts.Clear();
  Prompts.PlanSaveFile(std::nullopt);
  QTest::mouseClick(Window().FiringCsvBtn, Qt::LeftButton);
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
}

// Small exports above all: on a full disk each says so and the file it
// would have replaced stays whole.
TEST_F(ResultsTest, OnAFullDiskEveryExportSaysSoAndKeepsTheOldFile) {
  TFullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  Fire();
  Form.ResultsBtnClick(Form.ResultsBtn);
  QCoreApplication::processEvents();
  const std::pair<QPushButton*, std::string> exports[] = {
      {Window().FiringCsvBtn, "firing.csv"}, {Window().FlightCsvBtn, "flight.csv"},
      {Window().JsonBtn, "summary.json"},    {Window().PngBtn, "plot.png"},
      {Window().SvgBtn, "plot.svg"},         {Window().JournalBtn, "journal.csv"},
  };
  const std::string old = "old,content\n";
  for (const auto& [button, name] : exports) disk.Write(name, old);
  disk.Fill();
  for (const auto& [button, name] : exports) {
    const QString path = QString::fromStdString(disk.Path(name));
    Prompts.Clear();
    Prompts.PlanSaveFile(path);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Prompts.Texts(ScriptedPrompts::Kind::Error),
              QStringList{QStringLiteral("Unable to write to ") + path +
                          QStringLiteral(": No space left on device.")})
        << name;
    EXPECT_EQ(disk.Read(name), old) << name;
  }
}

TEST_F(ResultsTest, ItsSizeAndPlaceAreKeptForTheNextStart) {
  Form.ResultsBtnClick(Form.ResultsBtn);
  QCoreApplication::processEvents();
  Window().setGeometry(QRect(60, 70, 700, 450));
  QCoreApplication::processEvents();
  const QRect placed = Window().geometry();
  Window().close();
  EXPECT_TRUE(QFile::exists(Form.ResultsSettingsFile()));
  auto next = StartedWindow();
  next->ResultsBtnClick(next->ResultsBtn);
  QCoreApplication::processEvents();
  EXPECT_EQ(next->Results().geometry().size(), placed.size());
  EXPECT_EQ(next->Results().geometry().topLeft(), placed.topLeft());
}

}  // namespace
