/*
 * Draws catapults through DrawCatapult into a real QImage and reads single pixels back, for a
 * complete diagram and for two drawings that end in an EMathError. Image2 supplies the canvas and
 * kImage2Rect covers it exactly, so positions within the diagram are also pixel positions in the
 * image.
 */
#include "DrawingPainter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include "DefaultCatapult.h"
#include "MathError.h"

namespace velmora {
namespace {

const TIntRect kImage2Rect{0, 0, 513, 169};

QImage Image2() {
  QImage image(513, 169, QImage::Format_RGB32);
  // The diagram draws nothing in magenta, so a pixel still magenta afterwards was never painted,
  // not even by the background fill.
  image.fill(Qt::magenta);
  return image;
}

TEST(DrawingPainter, DefaultDiagram) {
  TCatapult c = test::DefaultCatapult();
  TPictureState picture;
  QImage image = Image2();
  DrawCatapult(c, picture, image, kImage2Rect, true);

  EXPECT_EQ(image.pixelColor(0, 0), QGuiApplication::palette().color(QPalette::Base));
  EXPECT_EQ(image.pixelColor(256, 103), QColor(Qt::black));  // the pivot
  // Three points down the diagonal of the rectangle from (192, 27) to (200, 35), clear of its
  // edges.
  for (int d : {2, 4, 6})
    EXPECT_EQ(image.pixelColor(192 + d, 27 + d), QColor(255, 0, 0)) << d;  // the stopper
  EXPECT_EQ(image.pixelColor(150, 103), QColor(0, 0, 255));                // the beam
  EXPECT_EQ(image.pixelColor(127, 96), QColor(0, 128, 0));                 // the projectile
  EXPECT_EQ(image.pixelColor(322, 150), QColor(179, 105, 6));              // the post
}

TEST(DrawingPainter, FaultInTheScaleKeepsTheOldPicture) {
  TCatapult c = test::DefaultCatapult();
  TPictureState picture;
  // A scale candidate divides by this distance, and the scale is worked out before the background
  // is cleared.
  c.ProjectileDist = 0;
  QImage image = Image2();
  EXPECT_THROW(DrawCatapult(c, picture, image, kImage2Rect, true), EMathError);
  EXPECT_EQ(image.pixelColor(256, 103), QColor(Qt::magenta));
}

TEST(DrawingPainter, FaultAtTheSpringKeepsWhatWasDrawn) {
  TCatapult c = test::DefaultCatapult();
  TPictureState picture;
  c.SpringFixedX = 1e12L;
  test::PlaceFixedPoints(c);
  QImage image = Image2();
  EXPECT_THROW(DrawCatapult(c, picture, image, kImage2Rect, true), EMathError);
  EXPECT_EQ(image.pixelColor(0, 0), QGuiApplication::palette().color(QPalette::Base));
  EXPECT_EQ(image.pixelColor(196, 31), QColor(255, 0, 0));
}

}  // namespace
}  // namespace velmora
