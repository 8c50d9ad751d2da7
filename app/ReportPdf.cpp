#include "ReportPdf.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <exception>

#include "CatapultFile.h"
#include "DecimalSeparator.h"
#include "IniFile.h"
#include "WholeFile.h"

#include "DrawingPainter.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Lines of text from top down; returns the y below the last.
qreal PaintLines(QPainter& painter, const std::vector<std::string>& lines, qreal x, qreal y) {
  const qreal step = QFontMetricsF(painter.font(), painter.device()).lineSpacing();
  for (const std::string& line : lines) {
    y += step;
    painter.drawText(QPointF(x, y), Text(line));
  }
  return y + step / 2;
}

qreal PaintHeading(QPainter& painter, const QString& heading, qreal x, qreal y, qreal points) {
  QFont font = painter.font();
  const QFont body = font;
  font.setPointSizeF(points);
  font.setBold(true);
  painter.setFont(font);
  y += QFontMetricsF(font, painter.device()).lineSpacing();
  painter.drawText(QPointF(x, y), heading);
  painter.setFont(body);
  return y;
}

// The Setup page's picture, scaled to the width, its shapes drawn as such.
qreal PaintDiagram(QPainter& painter, const velmora::TReportContents& report, const QRectF& box) {
  if (report.DiagramWidth <= 0) return box.top();
  const qreal scale = box.width() / report.DiagramWidth;
  painter.save();
  painter.translate(box.topLeft());
  painter.scale(scale, scale);
  painter.setClipRect(QRectF(0, 0, report.DiagramWidth, report.DiagramHeight));
  velmora::PaintDrawing(painter, report.Diagram);
  painter.restore();
  return box.top() + report.DiagramHeight * scale;
}

// Height against distance, with titled axes and the ground at zero.
void PaintPath(QPainter& painter, const velmora::TReportContents& report, const QRectF& box) {
  const QString unit = Text(report.LengthUnit);
  const QFontMetricsF metrics(painter.font(), painter.device());
  const qreal line = metrics.lineSpacing();
  const QRectF plot = box.adjusted(4 * line, line, -line, -3 * line);
  long double maxX = 1e-9L, maxY = 1e-9L, minY = 0;
  for (const auto& [x, y] : report.Path) {
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    minY = std::min(minY, y);
  }
  const auto at = [&](long double x, long double y) {
    return QPointF(plot.left() + plot.width() * double(x / maxX),
                   plot.bottom() - plot.height() * double((y - minY) / (maxY - minY)));
  };
  painter.drawRect(plot);
  for (int i = 0; i <= 4; ++i) {
    const long double x = maxX * i / 4, y = minY + (maxY - minY) * i / 4;
    const QPointF bottom = at(x, minY), left = at(0, y);
    painter.drawText(QRectF(bottom.x() - 2 * line, bottom.y(), 4 * line, line), Qt::AlignCenter,
                     QString::number(double(x), 'f', 1));
    painter.drawText(QRectF(left.x() - 4 * line, left.y() - line / 2, 3.8 * line, line),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(double(y), 'f', 1));
  }
  painter.drawText(QRectF(plot.left(), plot.bottom() + line, plot.width(), line),
                   Qt::AlignCenter, QStringLiteral("Distance (%1)").arg(unit));
  painter.save();
  painter.translate(box.left() + line / 2, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-plot.height() / 2, -line / 2, plot.height(), line), Qt::AlignCenter,
                   QStringLiteral("Height (%1)").arg(unit));
  painter.restore();
  QPainterPath path;
  for (size_t i = 0; i < report.Path.size(); ++i) {
    const QPointF p = at(report.Path[i].first, report.Path[i].second);
    if (i == 0) path.moveTo(p); else path.lineTo(p);
  }
  painter.save();
  painter.setClipRect(plot);
  painter.setPen(QPen(QColor(0, 0, 200), line / 8));
  painter.drawPath(path);
  painter.restore();
}

void PaintReport(QPdfWriter& writer, const velmora::TReportContents& report,
                 const QString& date) {
  QPainter painter(&writer);
  QFont body(QStringLiteral("DejaVu Sans"), 10);
  // Ligatures would read back as one glyph ("ﬃ"), not the letters a search finds.
  body.setStyleStrategy(QFont::PreferNoShaping);
  painter.setFont(body);
  const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
  const qreal x = page.left();
  qreal y = PaintHeading(painter, Text(report.Title), x, page.top(), 16);
  y = PaintLines(painter, {date.toStdString()}, x, y);
  y = PaintHeading(painter, QStringLiteral("Setup"), x, y, 12);
  y = PaintLines(painter, report.Setup, x, y);
  y = PaintHeading(painter, QStringLiteral("Diagram"), x, y, 12);
  y = PaintDiagram(painter, report, QRectF(x, y + 20, page.width(), page.height()));
  y = PaintHeading(painter, QStringLiteral("Throw"), x, y, 12);
  PaintLines(painter, report.Readout, x, y);

  writer.newPage();
  y = PaintHeading(painter, Text(velmora::kPathPlotTitle), x, page.top(), 12);
  const qreal plotHeight = page.width() * 0.6;
  PaintPath(painter, report, QRectF(x, y, page.width(), plotHeight));
  y = PaintHeading(painter, QStringLiteral("Worked example"), x, y + plotHeight, 12);
  PaintLines(painter, report.Worked, x, y);
}

}  // namespace

QPageSize ReportPageSize(const QLocale& locale) {
  const QLocale::Territory territory = locale.territory();
  const bool letter = territory == QLocale::UnitedStates || territory == QLocale::Canada;
  return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

bool WriteReportPdf(const velmora::TReportContents& report, const QString& date,
                    const QString& path, QString& error) {
  // Written beside the target and put in its place only when whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return false;
  }
  {
    QPdfWriter writer(&file);
    writer.setPageSize(ReportPageSize(QLocale()));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(Text(report.Title));
    writer.setCreator(QStringLiteral("Velmora"));
    PaintReport(writer, report, date);
  }
  if (!file.commit()) {
    error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

bool MakeReportPdf(const QString& path, const QString& catFile, QString& error) {
  velmora::TSilentWindow window(DecimalSeparator());
  std::string name;
  if (!catFile.isEmpty()) {
    const std::string local = catFile.toLocal8Bit().toStdString();
    const velmora::TFileText file = velmora::ReadFileText(local);
    std::string why = file.Status == velmora::TFileText::TStatus::Missing
                          ? std::string("no such file")
                          : velmora::WhyNoCatapult(file);
    if (!why.empty()) {
      error = QStringLiteral("%1 holds no catapult: %2").arg(catFile, Text(why));
      return false;
    }
    window.Load(local, velmora::TIniReader(file.Text));
    name = QFileInfo(catFile).fileName().toStdString();
  }
  velmora::TReportContents report;
  try {
    report = velmora::ReportOf(window, name);
  } catch (const std::exception& e) {
    error = QStringLiteral("The throw failed: %1").arg(QString::fromLocal8Bit(e.what()));
    return false;
  }
  const QString date = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
  return WriteReportPdf(report, date, path, error);
}
