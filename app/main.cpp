// Velmora: one window, no command line.
#include <QApplication>
#include <clocale>

#include "QtPrompts.h"
#include "TForm1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Names the user configuration folder the settings fall back to.
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  // Qt has just set the C library's locale from the environment; under a
  // "," locale printf would write "0,1". The window's numbers take their
  // separator from QLocale, which this does not touch.
  std::setlocale(LC_NUMERIC, "C");
  TQtPrompts prompts;
  TForm1 form(prompts);
  form.show();
  return application.exec();
}
