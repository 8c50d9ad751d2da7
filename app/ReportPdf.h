#pragma once
// A report written as a PDF: vector text, the diagram and the path painted
// shape by shape, on A4, or on Letter where the locale's country uses it.

#include <QLocale>
#include <QPageSize>
#include <QString>

#include "ReportContents.h"

// Letter in the United States and Canada, A4 elsewhere.
QPageSize ReportPageSize(const QLocale& locale);

// Writes report to path, dated date, whole or not at all; on failure false,
// with the reason in error.
bool WriteReportPdf(const velmora::TReportContents& report, const QString& date,
                    const QString& path, QString& error);

// The report of the catapult in catFile (the start-up one when empty),
// thrown without a window, written to path; on failure false, with the
// reason in error and nothing written.
bool MakeReportPdf(const QString& path, const QString& catFile, QString& error);
