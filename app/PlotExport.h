#pragma once
// A window's plots saved as the user asked: painted into a PNG or an SVG,
// and the bytes put into the file in one step, a failure said in the
// error box. The results and the spread windows export alike through this.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

#include "Prompts.h"

class QPainter;

using TPlotPainting = std::function<void(QPainter& painter)>;

// The picture paint makes on a white page of size, as PNG or SVG bytes.
QByteArray PngOf(QSize size, const TPlotPainting& paint);
QByteArray SvgOf(QSize size, const QString& title, const TPlotPainting& paint);

// The save dialog of an export: its type ("CSV files") with ext, or any
// file; a typed name gets ext, and a file it would replace is asked about.
TFileDialogSettings ExportDialog(const QString& title, const QString& type, const QString& ext);

namespace velmora {
class EFileWriteError;
}

// "Unable to write to <path>: <why>." of a save that failed.
QString UnableToWrite(const QString& path, const velmora::EFileWriteError& error);

// bytes written to path, replacing it whole; false, with "Unable to write
// to <path>: <why>." shown, when they cannot be.
bool SaveExport(IPrompts& prompts, const QString& path, const QByteArray& bytes);
