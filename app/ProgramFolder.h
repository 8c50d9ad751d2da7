#pragma once

#include <QString>

// The folder of the program file, with its trailing separator.
QString ProgramFolder();
