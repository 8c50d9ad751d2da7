#include "ProgramFolder.h"

#include <QCoreApplication>

QString ProgramFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

QString SampleFolder(const QString& programDir) { return programDir; }

QString DialogStartFolder(const QString& programDir) { return programDir; }

QString NotesPath() { return ProgramFolder() + QStringLiteral("README.md"); }
