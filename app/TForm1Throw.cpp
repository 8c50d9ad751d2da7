// The window's part in a throw and in the diagram that follows every change
// of the catapult.
#include "TForm1.h"

#include <QCloseEvent>

void TForm1::ActivateDiagram() {}

void TForm1::ParamChanged(QObject*) {}

void TForm1::SetupEnter(QObject*) {}

void TForm1::FireBtnClick(QObject*) {}

void TForm1::ResetBtnClick(QObject*) {}

void TForm1::DrawCatapult(TCanvasImage*, const velmora::TIntRect&) {}

void TForm1::RedrawSetup() {}

void TForm1::EndAnimation() {}

void TForm1::closeEvent(QCloseEvent* event) { QWidget::closeEvent(event); }
