#pragma once
// A report painted page by page, as a PDF or on a printer: vector text, the
// diagram and the plots painted shape by shape, on A4, or on Letter where
// the locale's country uses it.

#include <QLocale>
#include <QPageSize>
#include <QString>
#include <string>
#include <vector>

#include "ReportContents.h"

class QPagedPaintDevice;
class QPainter;
class QRectF;

// Letter in the United States and Canada, A4 elsewhere.
QPageSize ReportPageSize(const QLocale& locale);
// The report's paper by the locale, and its margins.
void SetUpReportPage(QPagedPaintDevice& device);
// Today, as the locale writes a date in full.
QString ReportDate();

// A plot of the report in box of painter, each curve named at its end by
// labels, where there is one for it.
void PaintLabelledPlot(QPainter& painter, const velmora::TReportPlot& plot, const QRectF& box,
                       char separator, const std::vector<std::string>& labels);

// Paints report, dated date, page by page onto device: a PDF writer or a
// printer, by the same strokes. False when the device cannot be painted.
bool PaintReport(QPagedPaintDevice& device, const velmora::TReportContents& report,
                 const QString& date);

// Writes report to path, dated date, whole or not at all; on failure false,
// with the reason in error.
bool WriteReportPdf(const velmora::TReportContents& report, const QString& date,
                    const QString& path, QString& error);

// The report of the catapult in catFile (the start-up one when empty),
// thrown without a window, written to path; on failure false, with the
// reason in error and nothing written.
bool MakeReportPdf(const QString& path, const QString& catFile, QString& error);
