#include "PlotExport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QSvgGenerator>

#include "WholeFile.h"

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

QString UnableToWrite(const QString& path, const velmora::EFileWriteError& error) {
  QString text = QStringLiteral("Unable to write to ") + path;
  if (!error.Reason().empty()) text += QStringLiteral(": ") + QString::fromStdString(error.Reason());
  return text + QLatin1Char('.');
}

bool SaveExport(IPrompts& prompts, const QString& path, const QByteArray& bytes) {
  // Every write checked through to the rename, so a full disk is said and
  // the old file kept whole.
  try {
    velmora::SaveFileText(QFile::encodeName(path).toStdString(),
                          std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return true;
  } catch (const velmora::EFileWriteError& e) {
    prompts.ShowError(UnableToWrite(path, e));
    return false;
  }
}

TFileDialogSettings ExportDialog(const QString& title, const QString& type, const QString& ext) {
  return {title,
          {{type + QStringLiteral(" (*.") + ext + QLatin1Char(')'), QStringLiteral("*.") + ext},
           {QStringLiteral("Any file (*.*)"), QStringLiteral("*.*")}},
          ext,
          {},
          true};
}
