#include "SheetPdf.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "DecimalSeparator.h"
#include "Project.h"
#include "ReportPdf.h"
#include "WholeFile.h"

namespace {

using velmora::TChartSheet;
using velmora::TReportTable;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Readable at arm's length; the title larger.
constexpr qreal kBodyPoints = 9.5, kHeadingPoints = 10.5, kTitlePoints = 14;

// The page from top to bottom, each piece below the last; nothing goes
// over to a second page.
class TSheetFlow {
 public:
  TSheetFlow(QPainter& painter, QPagedPaintDevice& device)
      : Painter(painter), Device(device), Page(0, 0, device.width(), device.height()) {}

  QFont Font(qreal points, bool bold = false) const {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    // Ligatures would read back as one glyph, not the letters a search finds.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
  }
  qreal Spacing(const QFont& font) const { return QFontMetricsF(font, &Device).lineSpacing(); }
  qreal Height(const QFont& font, const QString& text, qreal width) const {
    return QFontMetricsF(font, &Device)
        .boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text)
        .height();
  }

  // A paragraph across the page; measured only, when paint is false.
  void Paragraph(const QFont& font, const QString& text, bool paint) {
    const qreal height = Height(font, text, Page.width());
    if (paint) {
      Painter.setFont(font);
      Painter.drawText(QRectF(Page.left(), Y, Page.width(), height), Qt::TextWordWrap, text);
    }
    Y += height;
  }
  void Gap() { Y += Spacing(Font(kBodyPoints)) / 3; }

  QPainter& Painter;
  QPagedPaintDevice& Device;
  const QRectF Page;
  qreal Y = 0;
};

// Each column as wide as its widest cell; when they do not fit across,
// the page shared among them, the cells wrapped.
std::vector<qreal> ColumnWidths(const TSheetFlow& flow, const TReportTable& table, qreal pad) {
  const QFontMetricsF body(flow.Font(kBodyPoints), &flow.Device);
  const QFontMetricsF bold(flow.Font(kBodyPoints, true), &flow.Device);
  std::vector<qreal> widths;
  for (const std::string& h : table.Header) widths.push_back(bold.horizontalAdvance(Text(h)) + 2 * pad + 1);
  for (const auto& row : table.Rows)
    for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], body.horizontalAdvance(Text(row[c])) + 2 * pad + 1);
  qreal total = 0;
  for (qreal w : widths) total += w;
  if (total > flow.Page.width())
    for (qreal& w : widths) w *= flow.Page.width() / total;
  return widths;
}

// The table in a ruled grid, the header bold; measured only, when paint is
// false.
void Table(TSheetFlow& flow, const TReportTable& table, bool paint) {
  const QFont body = flow.Font(kBodyPoints), bold = flow.Font(kBodyPoints, true);
  const qreal pad = flow.Spacing(body) / 5;
  const std::vector<qreal> widths = ColumnWidths(flow, table, pad);
  qreal width = 0;
  for (qreal w : widths) width += w;
  QPainter& painter = flow.Painter;
  const auto row = [&](const std::vector<std::string>& cells, const QFont& font) {
    qreal height = flow.Spacing(font);
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c)
      height = std::max(height, flow.Height(font, Text(cells[c]), widths[c] - 2 * pad));
    height += pad;
    if (paint) {
      painter.setFont(font);
      qreal x = flow.Page.left();
      for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
        painter.drawText(QRectF(x + pad, flow.Y + pad / 2, widths[c] - 2 * pad, height),
                         Qt::TextWordWrap | (c == 0 ? Qt::AlignLeft : Qt::AlignRight),
                         Text(cells[c]));
        x += widths[c];
      }
      painter.setPen(QPen(Qt::gray, 0));
      painter.drawLine(QPointF(flow.Page.left(), flow.Y + height),
                       QPointF(flow.Page.left() + width, flow.Y + height));
      painter.setPen(Qt::black);
    }
    flow.Y += height;
  };
  row(table.Header, bold);
  for (const auto& cells : table.Rows) row(cells, body);
}

// Everything but the plot, which takes the height left; that height, or
// below 0 when the rest does not fit on the page.
qreal PaintText(TSheetFlow& flow, const TChartSheet& sheet, bool paint, qreal plotHeight) {
  const QFont body = flow.Font(kBodyPoints), heading = flow.Font(kHeadingPoints, true);
  flow.Y = flow.Page.top();
  flow.Paragraph(flow.Font(kTitlePoints, true), Text(sheet.Title), paint);
  flow.Paragraph(body, Text(sheet.Date), paint);
  flow.Gap();
  flow.Paragraph(body, Text(sheet.Caption), paint);
  flow.Gap();
  Table(flow, sheet.Table, paint);
  flow.Gap();
  const auto part = [&](const std::string& title, const std::vector<std::string>& lines) {
    flow.Gap();
    flow.Paragraph(heading, Text(title), paint);
    for (const std::string& line : lines) flow.Paragraph(body, Text(line), paint);
  };
  part(sheet.ReadingTitle, sheet.Reading);
  const qreal plotTop = flow.Y + flow.Spacing(body) / 2;
  flow.Y = plotTop + plotHeight;
  if (paint) {
    flow.Painter.setFont(body);
    PaintLabelledPlot(flow.Painter, sheet.Plot, QRectF(flow.Page.left(), plotTop, flow.Page.width(), plotHeight),
                      sheet.Separator, sheet.CurveLabels);
  }
  part(sheet.CorrectionTitle, sheet.Correction);
  part(sheet.BasisTitle, sheet.Basis);
  return flow.Page.bottom() - flow.Y;
}

}  // namespace

bool PaintSheet(QPagedPaintDevice& device, const TChartSheet& sheet, QString& error) {
  QPainter painter;
  if (!painter.begin(&device)) {
    error = QStringLiteral("the sheet could not be painted");
    return false;
  }
  TSheetFlow flow(painter, device);
  // Measured first with no plot; the plot then takes what is left, up to
  // two thirds of the page's width.
  const qreal left = PaintText(flow, sheet, false, 0);
  const qreal least = flow.Spacing(flow.Font(kBodyPoints)) * 8;
  if (left < least) {
    painter.end();
    error = QStringLiteral("the chart has too many rows or columns for one page at %1 points")
                .arg(kBodyPoints);
    return false;
  }
  PaintText(flow, sheet, true, std::min(left, flow.Page.width() * 2 / 3));
  return painter.end();
}

bool WriteSheetPdf(const TChartSheet& sheet, const QPageSize& paper, const QString& path,
                   QString& error) {
  // Painted whole first, then put in the target's place by the checked save,
  // so a full disk is said and the old sheet kept.
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  QString why;
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(paper);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(Text(sheet.Title));
    writer.setCreator(QStringLiteral("Velmora"));
    painted = PaintSheet(writer, sheet, why);
  }
  if (!painted) {
    error = QStringLiteral("Cannot write %1: %2").arg(path, why);
    return false;
  }
  try {
    velmora::SaveFileText(QFile::encodeName(path).toStdString(),
                          std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())));
  } catch (const velmora::EFileWriteError& e) {
    error = QStringLiteral("Cannot write %1: %2").arg(path, Text(e.Reason()));
    return false;
  }
  return true;
}

bool MakeSheetPdf(const QString& path, const QString& projectFile, QString& error) {
  velmora::TOpenedProject opened;
  try {
    opened = velmora::OpenProject(QFile::encodeName(projectFile).toStdString());
  } catch (const velmora::EProjectRefused& e) {
    error = QString::fromLocal8Bit(e.what());
    return false;
  }
  const velmora::TProject& project = opened.Project;
  if (!project.Chart) {
    error = QStringLiteral("%1 holds no setting chart").arg(projectFile);
    return false;
  }
  const velmora::TChartSheet sheet =
      velmora::ChartSheetOf(*project.Chart, project.Fit, QFileInfo(projectFile).fileName().toStdString(),
                            ReportDate().toStdString(), DecimalSeparator());
  return WriteSheetPdf(sheet, ReportPageSize(QLocale()), path, error);
}
