/*
 * Paints plots into PNG or SVG bytes in memory and writes such bytes to a file. Both painters take
 * the drawing as a callback, so one routine can serve either format.
 */
#include "PlotExport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

QByteArray PngOf(QSize size, const TPlotPainting& paint) {
  QImage picture(size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the page is filled before anything is painted.
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

QByteArray SvgOf(QSize size, const QString& title, const TPlotPainting& paint) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(title);
  QPainter painter(&svg);
  paint(painter);
  // The generator completes the document when painting ends, so this must come before the bytes
  // are returned.
  painter.end();
  return bytes;
}

bool SaveExport(IPrompts& prompts, const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file until commit, so a failure at any step leaves an existing
  // file as it was.
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
    return true;
  prompts.ShowError(QStringLiteral("Unable to write to ") + path + QLatin1Char('.'));
  return false;
}

TFileDialogSettings ExportDialog(const QString& title, const QString& type, const QString& ext) {
  return {title,
          {{type + QStringLiteral(" (*.") + ext + QLatin1Char(')'), QStringLiteral("*.") + ext},
           {QStringLiteral("Any file (*.*)"), QStringLiteral("*.*")}},
          ext,
          {},
          true};
}
