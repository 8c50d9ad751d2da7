#pragma once
// Where the program finds what it ships with, and where its file dialogs
// start.

#include <QString>

// The folder of the program file, with its trailing separator.
QString ProgramFolder();

// The folder that holds Sample.cat, with its trailing separator.
QString SampleFolder(const QString& programDir);

// The folder the Load and Save dialogs start in.
QString DialogStartFolder(const QString& programDir);

// The program's notes, which the link in the status strip opens.
QString NotesPath();
