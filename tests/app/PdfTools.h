#pragma once
// A PDF read back by poppler's own tools, which know nothing of how it was
// painted.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

// What a tool prints, once it has ended well.
inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                   << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext's reading, each run of spaces and line ends as one space.
inline QString PdfText(const QString& pdf) {
  return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
      .simplified();
}

// pdftotext's reading in the order the text was written, not by its place
// on the page: a title wrapped in a narrow column reads as one.
inline QString PdfTextInOrder(const QString& pdf) {
  return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
      .simplified();
}

// The text of one page, 1 the first.
inline QString PdfPageText(const QString& pdf, int page) {
  const QString n = QString::number(page);
  return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n,
                                               QStringLiteral("-l"), n, pdf, QStringLiteral("-")})
      .simplified();
}

inline QString PdfInfo(const QString& pdf) { return RunTool(QStringLiteral("pdfinfo"), {pdf}); }

// One page rendered at 50 dots per inch into folder, as an image.
inline QImage PdfPageImage(const QString& pdf, int page, const QString& folder) {
  const QString n = QString::number(page);
  const QString stem = folder + QStringLiteral("/page") + n;
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                       QStringLiteral("50"), QStringLiteral("-singlefile"),
                                       QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf,
                                       stem});
  return QImage(stem + QStringLiteral(".png"));
}

// The pixels of image that are not white.
inline int64_t InkedPixels(const QImage& image) {
  int64_t inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) ++inked;
  return inked;
}
