// The window's part in unit systems, catapult files and the settings file.
#include "TForm1.h"

void TForm1::ActivateUnits() {}

void TForm1::ActivateCatFile() {}

void TForm1::UnitsGrpClick(QObject*) {}

void TForm1::SaveBtnClick(QObject*) {}

void TForm1::LoadBtnClick(QObject*) {}

void TForm1::SaveCatapult() {}

void TForm1::LoadCatapult(const QString&) {}

void TForm1::RememberCatFile() {}
