#pragma once
// The setting chart's one-page sheet, painted on A4 or Letter, as a PDF or
// on a printer, no text under 9 points so it reads at arm's length.

#include <QPageSize>
#include <QString>

#include "ChartSheet.h"

class QPagedPaintDevice;

// Paints sheet on one page of device, whose paper is set already; false,
// with the reason in error, when it does not fit on one page or the device
// cannot be painted.
bool PaintSheet(QPagedPaintDevice& device, const velmora::TChartSheet& sheet, QString& error);

// Writes sheet to path on paper, whole or not at all; on failure false,
// with the reason in error.
bool WriteSheetPdf(const velmora::TChartSheet& sheet, const QPageSize& paper, const QString& path,
                   QString& error);

// The sheet of the project's setting chart, dated today, to path on the
// paper of the locale; false, with the reason, for a project that cannot be
// opened or holds no setting chart.
bool MakeSheetPdf(const QString& path, const QString& projectFile, QString& error);
