// Velmora: the window, started with the catapult loaded last or with the
// one named on the command line.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>
#include <clocale>
#include <cstdio>

#include "QtPrompts.h"
#include "ReportPdf.h"
#include "SheetPdf.h"
#include "StudyRunner.h"
#include "TForm1.h"
#include "UnstartedWorker.h"

namespace {

constexpr int kUsageError = 2;

// What the command line asks for. Qt's own options (-platform, -style ...)
// are not among them: the application takes those out before the window's
// command line is read.
class TCommandLine {
 public:
  enum class TAction { Window, Report, Sheet, Help, Version, Error };

  TCommandLine() {
    Parser.setApplicationDescription(
        QStringLiteral("Velmora, a simulator of a pivoted-beam catapult. With FILE.cat, the "
                       "window starts with that catapult loaded in place of the one loaded "
                       "last."));
    Parser.addOption(Help);
    Parser.addOption(Version);
    Parser.addOption(Report);
    Parser.addOption(Sheet);
    Parser.addPositionalArgument(QStringLiteral("FILE.cat"),
                                 QStringLiteral("A catapult file to start with."),
                                 QStringLiteral("[FILE.cat]"));
  }

  TAction Parse(const QStringList& arguments) {
    if (!Parser.parse(arguments)) return Fail(Parser.errorText());
    if (Parser.isSet(Help)) return TAction::Help;
    if (Parser.isSet(Version)) return TAction::Version;
    const QStringList files = Parser.positionalArguments();
    if (files.size() > 1) return Fail(QStringLiteral("Only one catapult file can be given."));
    if (files.size() == 1 && files[0].isEmpty()) return Fail(QStringLiteral("The file name is empty."));
    if (files.size() == 1) File = QFileInfo(files[0]).absoluteFilePath();
    if (Parser.isSet(Sheet)) {
      SheetPath = Parser.value(Sheet);
      if (SheetPath.isEmpty()) return Fail(QStringLiteral("The sheet's file name is empty."));
      if (Parser.isSet(Report)) return Fail(QStringLiteral("Either --report or --sheet, not both."));
      if (File.isEmpty()) return Fail(QStringLiteral("--sheet needs the project whose setting chart it prints."));
      return TAction::Sheet;
    }
    if (Parser.isSet(Report)) {
      ReportPath = Parser.value(Report);
      if (ReportPath.isEmpty()) return Fail(QStringLiteral("The report's file name is empty."));
      return TAction::Report;
    }
    return TAction::Window;
  }

  // Help, version or error: printed, with the exit status.
  int Answer(TAction action) {
    if (action == TAction::Help) {
      // The usage line names the program as typed; it reads "velmora"
      // however it was started.
      QString text = Parser.helpText();
      const QString typed = QCoreApplication::arguments().constFirst();
      const qsizetype at = typed.isEmpty() ? -1 : text.indexOf(typed);
      if (at >= 0) text.replace(at, typed.size(), QStringLiteral("velmora"));
      std::fputs(qPrintable(text), stdout);
      return 0;
    }
    if (action == TAction::Version) {
      std::fputs("velmora " VELMORA_VERSION "\n", stdout);
      return 0;
    }
    std::fprintf(stderr, "velmora: %s\nTry 'velmora --help'.\n", qPrintable(Error));
    return kUsageError;
  }

  // The catapult file to start with, made absolute, since it is remembered
  // for the next start; empty when none was named.
  QString File;
  // Where --report writes its PDF.
  QString ReportPath;
  // Where --sheet writes the setting chart's sheet.
  QString SheetPath;

 private:
  TAction Fail(const QString& error) {
    Error = error;
    return TAction::Error;
  }

  QCommandLineParser Parser;
  QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and exit.")};
  QCommandLineOption Version{QStringLiteral("version"),
                             QStringLiteral("Show the program's version and exit.")};
  QCommandLineOption Report{QStringLiteral("report"),
                            QStringLiteral("Write a report of the catapult (FILE.cat, a "
                                           "project, or the start-up one) to OUT.pdf, without a "
                                           "window, and exit."),
                            QStringLiteral("OUT.pdf")};
  QCommandLineOption Sheet{QStringLiteral("sheet"),
                           QStringLiteral("Write the one-page sheet of the setting chart that the "
                                          "project (NAME.velmora) holds to OUT.pdf, without a "
                                          "window, and exit."),
                           QStringLiteral("OUT.pdf")};
  QString Error;
};

QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// The theme's icon when the program is installed; otherwise the one built in.
QIcon ProgramIcon() {
  QIcon builtIn;
  for (const char* size : {"48", "64", "128", "256"})
    builtIn.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(QLatin1String(size)));
  return QIcon::fromTheme(QStringLiteral("velmora"), builtIn);
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version are answered without a display, which the window's
  // application cannot start without. With a Qt option among the arguments
  // this reading fails, and the one after the application's start counts.
  {
    TCommandLine early;
    const TCommandLine::TAction action = early.Parse(Arguments(argc, argv));
    if (action == TCommandLine::TAction::Help || action == TCommandLine::TAction::Version) {
      QCoreApplication core(argc, argv);
      return early.Answer(action);
    }
    // A report needs fonts and a painter, not a display.
    if (action == TCommandLine::TAction::Report || action == TCommandLine::TAction::Sheet)
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  QApplication application(argc, argv);
  // Names the user configuration folder the settings fall back to.
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
  // Ties the window to its desktop entry (the panel's icon and name).
  QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
  QApplication::setWindowIcon(ProgramIcon());

  TCommandLine commandLine;
  const TCommandLine::TAction action = commandLine.Parse(QCoreApplication::arguments());
  if (action == TCommandLine::TAction::Help || action == TCommandLine::TAction::Version ||
      action == TCommandLine::TAction::Error)
    return commandLine.Answer(action);

  // Qt has just set the C library's locale from the environment; under a
  // "," locale printf would write "0,1". The window's numbers take their
  // separator from QLocale, which this does not touch.
  std::setlocale(LC_NUMERIC, "C");
  if (action == TCommandLine::TAction::Report) {
    QString error;
    if (MakeReportPdf(commandLine.ReportPath, commandLine.File, error)) return 0;
    std::fprintf(stderr, "velmora: %s\n", qPrintable(error));
    return 1;
  }
  if (action == TCommandLine::TAction::Sheet) {
    QString error;
    if (MakeSheetPdf(commandLine.SheetPath, commandLine.File, error)) return 0;
    std::fprintf(stderr, "velmora: %s\n", qPrintable(error));
    return 1;
  }
  TQtPrompts prompts;
  int status = 0;
  {
    TForm1 form(prompts);
    ParkWorkersThatCannotStart(&form, [&prompts] { prompts.ShowError(QString::fromUtf8(kWorkerNotStarted)); });
    // Loads the file in place of the remembered one, at the window's
    // activation; one that cannot be read shows its error box there.
    if (!commandLine.File.isEmpty()) form.OpenAtStart(commandLine.File);
    form.show();
    status = application.exec();
  }
  // Every window has gone, and with it told its study to stop: each ends
  // within a throw's step, before what it stands on is taken down.
  TStudyRunner::AwaitAll();
  return status;
}
