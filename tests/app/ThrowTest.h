#pragma once
// A started window for the tests of the diagram handlers and the throw, and
// what they compare it with: the panes as the listing formats give them for
// the engine's samples, and pictures as the diagram draws them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "Catapult.h"
#include "DefaultLocale.h"
#include "DrawingPainter.h"
#include "ListingLines.h"
#include "ListingPane.h"
#include "QtPrinting.h"
#include "ScriptedPrompts.h"
#include "TForm1.h"

// The lines a pane holds.
inline QStringList PaneLines(const TListingPane* pane) {
  QStringList lines;
  for (int i = 0; i < pane->LineCount(); ++i) lines << pane->Line(i);
  return lines;
}

// Memo1 after an animation of the throw held in c has run to its end.
inline QStringList ExpectedFiringPane(const velmora::TCatapult& c, char separator = '.',
                                      const std::string& lengthUnit = "m") {
  QStringList lines;
  for (int32_t i = 1; i <= c.FireCount; ++i) {
    lines << QString::fromStdString(velmora::FiringLine(c.FireSamples[i], separator));
    if (c.Drive == velmora::TDriveKind::Spring)
      lines << QString::fromStdString(velmora::SpringLine(c.FireSamples[i], separator));
  }
  lines << QString();
  lines << QString::fromStdString(velmora::SummaryLine(c.FireSamples[c.FireCount],
                                                       c.ProjectileDist, lengthUnit, separator));
  return lines;
}

// Memo2 after an animation of the throw held in c has run to its end.
inline QStringList ExpectedFlightPane(const velmora::TCatapult& c, char separator = '.') {
  QStringList lines;
  for (int32_t i = 1; i <= c.FlightCount; ++i)
    lines << QString::fromStdString(
        velmora::FlightLine(c.FlightSamples[i], c.FlightSamples[1].X, separator));
  return lines;
}

// The picture the diagram makes of catapult c with its beam at
// FireSamples[fireCount], in an image of the given size.
inline QImage Drawn(velmora::TCatapult c, int32_t fireCount, QSize size,
                    const velmora::TIntRect& rect, bool isImage2) {
  QImage image(size, QImage::Format_RGB32);
  c.FireCount = fireCount;
  velmora::TPictureState picture;
  velmora::DrawCatapult(c, picture, image, rect, isImage2);
  return image;
}

inline velmora::TIntRect Image2Rect(const TForm1& form) {
  return {0, 0, form.Image2->width(), form.Image2->height()};
}

// Runs command once the pane has come to hold lines lines, after delay
// milliseconds: 0 puts it into the pause that follows the frame. The
// connection is undone when it has served.
inline QMetaObject::Connection WhenPaneHolds(TForm1& form, TListingPane* pane, int lines,
                                             int delay, std::function<void()> command) {
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(pane, &TListingPane::LinesChanged, &form, [=, &form] {
    if (pane->LineCount() != lines) return;
    QObject::disconnect(*connection);
    QTimer::singleShot(delay, &form, command);
  });
  return *connection;
}

class ThrowWindowTest : public ::testing::Test {
 protected:
  // Shows Form and lets its activation run, with the slider at its right
  // end, so throws run without pausing.
  void Start() { Start(Form); }

  void Start(TForm1& form) {
    form.TrackBar1->setValue(form.TrackBar1->maximum());
    form.show();
    QCoreApplication::processEvents();
  }

  // Another window like Form, started.
  std::unique_ptr<TForm1> StartedWindow() {
    auto form = std::make_unique<TForm1>(Prompts, ProgramFolder());
    Start(*form);
    return form;
  }

  // A folder of its own: no settings file, no catapult to load at start-up.
  QString ProgramFolder() const { return Folder.path() + QLatin1Char('/'); }

  DefaultLocale Point{PointLocale()};
  QTemporaryDir Folder;
  ScriptedPrompts Prompts;
  TForm1 Form{Prompts, ProgramFolder()};
};
