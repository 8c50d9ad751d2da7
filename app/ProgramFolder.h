#pragma once
// Where the program finds what it ships with, and where its file dialogs
// start. A build tree or a portable copy keeps everything beside the
// program; an installed one keeps its samples and notes under share/, found
// from the program's own folder, so a tree installed under any prefix, or
// unpacked from the package anywhere, finds its own files.

#include <QString>

// The folder of the program file, with its trailing separator.
QString ProgramFolder();

// Where an installed program's samples and notes sit, seen from the
// program's folder (bin/), with the trailing separator, whether or not they
// are there.
QString InstalledSampleFolder(const QString& programDir);
QString InstalledNotesFolder(const QString& programDir);

// The folder that holds Sample.cat, with its trailing separator: the
// program's own when the sample is beside it, else the installed samples'
// folder when the sample is there, else the program's own.
QString SampleFolder(const QString& programDir);

// The folder the Load and Save dialogs start in: the program's own, where
// the samples are, as long as no installed samples folder takes its place;
// in an installed program the user's documents folder (home when that
// folder does not exist).
QString DialogStartFolder(const QString& programDir);

// The program's notes, which the link in the status strip opens: README.md
// beside the program, else the installed one, else the path beside the
// program.
QString NotesPath(const QString& programDir = ProgramFolder());
