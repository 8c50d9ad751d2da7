// The window and velmora-run share one engine, one file reader and one
// animation: the panes after a throw of a loaded catapult are what
// velmora-run prints for that file.
#include <QProcess>
#include <QTest>

#include "ThrowTest.h"

namespace {

QStringList VelmoraRunListing(const QString& path) {
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  run.setProcessEnvironment(environment);
  run.start(QStringLiteral(VELMORA_RUN), {path});
  EXPECT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  QString out = QString::fromUtf8(run.readAllStandardOutput());
  if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
  return out.split(QLatin1Char('\n'));
}

using ThrowMatchesRun = ThrowWindowTest;

TEST_F(ThrowMatchesRun, EverySampleListsAsVelmoraRunPrintsIt) {
  Start();
  for (const char* name : {"Sample.cat", "Rotational.cat", "SpringUp.cat", "SpringDown.cat"}) {
    SCOPED_TRACE(name);
    const QString path = QStringLiteral(SAMPLES_DIR "/") + QLatin1String(name);
    Form.LoadCatapult(path);
    QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
    const QStringList panes = PaneLines(Form.Memo1) + QStringList{QStringLiteral("----")} +
                              PaneLines(Form.Memo2);
    EXPECT_EQ(panes, VelmoraRunListing(path));
    QTest::mouseClick(Form.Button2, Qt::LeftButton);  // the other Fire! button, same throw
    EXPECT_EQ(PaneLines(Form.Memo1) + QStringList{QStringLiteral("----")} + PaneLines(Form.Memo2),
              panes);
    Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
  }
}

}  // namespace
