#include "ReportPdf.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <cstdio>
#include <utility>

#include "CatapultFile.h"
#include "DecimalSeparator.h"
#include "IniFile.h"
#include "Project.h"
#include "WholeFile.h"

#include "DrawingPainter.h"
#include "PlotTicks.h"

namespace {

using velmora::TReportBars;
using velmora::TReportPlot;
using velmora::TReportTable;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The report's pages from top to bottom: whatever does not fit below what
// is already on a page starts the next one.
class TPageFlow {
 public:
  TPageFlow(QPainter& painter, QPagedPaintDevice& device)
      : Painter(painter), Device(device),
        Page(QPointF(0, 0), QSizeF(device.width(), device.height())), Y(Page.top()) {}

  // Room for height below the page's last piece, on a new page if need be.
  void Need(qreal height) {
    if (Y + height > Page.bottom() && Y > Page.top()) NewPage();
  }
  void NewPage() {
    Device.newPage();
    Y = Page.top();
    ++Pages;
  }
  qreal LineSpacing() const { return QFontMetricsF(Painter.font(), &Device).lineSpacing(); }

  QPainter& Painter;
  QPagedPaintDevice& Device;
  const QRectF Page;
  qreal Y;
  int Pages = 1;  // begun so far
};

// The font of a heading, points high.
QFont HeadingFont(const QFont& body, qreal points) {
  QFont font = body;
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

// A heading, kept on one page with keep of what it heads (a few lines when
// not given).
void PaintHeading(TPageFlow& flow, const QString& heading, qreal points, qreal keep = 0) {
  const QFont body = flow.Painter.font();
  flow.Painter.setFont(HeadingFont(body, points));
  const qreal line = flow.LineSpacing();
  flow.Need(line + std::max(keep, 4 * QFontMetricsF(body, &flow.Device).lineSpacing()));
  flow.Y += line;
  flow.Painter.drawText(QPointF(flow.Page.left(), flow.Y), heading);
  flow.Painter.setFont(body);
}

qreal ParagraphHeight(const TPageFlow& flow, const QString& text) {
  const QFontMetricsF metrics(flow.Painter.font(), &flow.Device);
  return metrics.boundingRect(QRectF(0, 0, flow.Page.width(), 1e9), Qt::TextWordWrap, text)
      .height();
}

// Each line a paragraph, wrapped to the page's width.
void PaintLines(TPageFlow& flow, const std::vector<std::string>& lines) {
  flow.Y += flow.LineSpacing() / 4;
  for (const std::string& line : lines) {
    const QString text = Text(line);
    const qreal height = ParagraphHeight(flow, text);
    flow.Need(height);
    flow.Painter.drawText(QRectF(flow.Page.left(), flow.Y, flow.Page.width(), height),
                          Qt::TextWordWrap, text);
    flow.Y += height;
  }
  flow.Y += flow.LineSpacing() / 2;
}

// The Setup page's picture at the page's left, scaled to width, its shapes
// drawn as such, under its heading; the throw's readout beside it.
void PaintDiagramAndThrow(TPageFlow& flow, const velmora::TReportContents& report) {
  const qreal width = flow.Page.width() * 0.6;
  const qreal scale = report.DiagramWidth > 0 ? width / report.DiagramWidth : 0;
  const qreal height = report.DiagramHeight * scale;
  const qreal line = flow.LineSpacing();
  const qreal readout = line * (report.Readout.size() + 1);
  PaintHeading(flow, QStringLiteral("Diagram"), 12, std::max(height, readout) + line);
  const qreal top = flow.Y;
  if (scale > 0) {
    flow.Painter.save();
    flow.Painter.translate(flow.Page.left(), top + line / 2);
    flow.Painter.scale(scale, scale);
    flow.Painter.setClipRect(QRectF(0, 0, report.DiagramWidth, report.DiagramHeight));
    velmora::PaintDrawing(flow.Painter, report.Diagram);
    flow.Painter.restore();
  }
  const QFont body = flow.Painter.font();
  const qreal left = flow.Page.left() + width + 2 * line;
  flow.Painter.setFont(HeadingFont(body, 12));
  // The readout answers for the converged throw, not the animated one.
  flow.Painter.drawText(QPointF(left, top), QStringLiteral("Throw, converged"));
  flow.Painter.setFont(body);
  qreal y = top + line / 2;
  for (const std::string& text : report.Readout) {
    flow.Painter.drawText(QRectF(left, y, flow.Page.right() - left, line), Qt::AlignLeft,
                          Text(text));
    y += line;
  }
  flow.Y = std::max(top + line / 2 + height, y) + line;
}

// A number as the report writes it: decimals places, its separator.
QString Number(double value, int decimals, char separator) {
  return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(separator));
}

// An axis from lo to hi ticked at nice numbers; none when Step is 0.
struct TAxis {
  double Lo = 0, Hi = 1, Step = 1;
  int Decimals = 0;
};

TAxis AxisOver(double lo, double hi) {
  if (!(hi > lo)) hi = lo + 1;
  TAxis axis{lo, hi, NiceTickStep(hi - lo, 5), 0};
  axis.Decimals = std::max(0, static_cast<int>(-std::floor(std::log10(axis.Step) + 1e-9)));
  return axis;
}

// The frame of a plot in box: the axes' titles, the ticks and their
// numbers; returns the area the data goes in.
QRectF PaintFrame(QPainter& painter, const QRectF& box, const QString& xTitle,
                  const QString& yTitle, const TAxis& x, const TAxis& y, char separator) {
  const qreal line = QFontMetricsF(painter.font(), painter.device()).lineSpacing();
  const QRectF plot = box.adjusted(4.5 * line, line / 2, -line, -2.5 * line);
  painter.drawRect(plot);
  const auto across = [&](double v) { return plot.left() + plot.width() * (v - x.Lo) / (x.Hi - x.Lo); };
  const auto up = [&](double v) { return plot.bottom() - plot.height() * (v - y.Lo) / (y.Hi - y.Lo); };
  const qreal tick = line / 4;
  for (double v = std::ceil(x.Lo / x.Step - 1e-9) * x.Step; x.Step > 0 && v <= x.Hi + x.Step * 1e-9;
       v += x.Step) {
    const qreal at = across(v);
    painter.drawLine(QPointF(at, plot.bottom()), QPointF(at, plot.bottom() + tick));
    painter.drawText(QRectF(at - 2.5 * line, plot.bottom() + tick, 5 * line, line),
                     Qt::AlignCenter, Number(v, x.Decimals, separator));
  }
  for (double v = std::ceil(y.Lo / y.Step - 1e-9) * y.Step; v <= y.Hi + y.Step * 1e-9; v += y.Step) {
    const qreal at = up(v);
    painter.drawLine(QPointF(plot.left() - tick, at), QPointF(plot.left(), at));
    painter.drawText(QRectF(box.left() + line, at - line / 2, plot.left() - box.left() - line - 2 * tick, line),
                     Qt::AlignRight | Qt::AlignVCenter, Number(v, y.Decimals, separator));
  }
  painter.drawText(QRectF(plot.left(), plot.bottom() + 1.25 * line, plot.width(), line),
                   Qt::AlignCenter, xTitle);
  painter.save();
  painter.translate(box.left() + line / 2, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-plot.height() / 2, -line / 2, plot.height(), line), Qt::AlignCenter,
                   yTitle);
  painter.restore();
  return plot;
}

const QColor kCurveColour(0, 0, 200);
const QColor kBandColour(220, 40, 40);
const QColor kMarkColour(200, 90, 0);

}  // namespace

// Curves and marks against titled, ticked axes: x over the data, y from
// the ground (or below it) to the highest point.
void PaintLabelledPlot(QPainter& painter, const TReportPlot& plot, const QRectF& box,
                       char separator, const std::vector<std::string>& labels) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool any = false;
  const auto take = [&](const TReportPlot::TPoints& points) {
    for (const auto& [px, py] : points) {
      const double x = static_cast<double>(px), y = static_cast<double>(py);
      minX = any ? std::min(minX, x) : x;
      maxX = any ? std::max(maxX, x) : x;
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      any = true;
    }
  };
  for (const TReportPlot::TPoints& curve : plot.Curves) take(curve);
  take(plot.Marks);
  if (plot.Band) {
    minX = any ? std::min(minX, static_cast<double>(plot.Band->first)) : static_cast<double>(plot.Band->first);
    maxX = any ? std::max(maxX, static_cast<double>(plot.Band->second)) : static_cast<double>(plot.Band->second);
  }
  const TAxis x = AxisOver(minX, maxX), y = AxisOver(minY, maxY + (maxY - minY) * 0.05);
  const QRectF area = PaintFrame(painter, box, Text(plot.XAxis), Text(plot.YAxis), x, y, separator);
  const auto at = [&](long double px, long double py) {
    return QPointF(area.left() + area.width() * (static_cast<double>(px) - x.Lo) / (x.Hi - x.Lo),
                   area.bottom() - area.height() * (static_cast<double>(py) - y.Lo) / (y.Hi - y.Lo));
  };
  const qreal line = QFontMetricsF(painter.font(), painter.device()).lineSpacing();
  painter.save();
  painter.setClipRect(area);
  if (plot.Band) {
    const QRectF band(QPointF(at(plot.Band->first, 0).x(), area.top()),
                      QPointF(at(plot.Band->second, 0).x(), area.bottom()));
    painter.fillRect(band, QColor(kBandColour.red(), kBandColour.green(), kBandColour.blue(), 60));
    painter.setPen(QPen(kBandColour, line / 12));
    painter.drawLine(band.topLeft(), band.bottomLeft());
    painter.drawLine(band.topRight(), band.bottomRight());
  }
  for (size_t c = 0; c < plot.Curves.size(); ++c) {
    QPainterPath path;
    for (size_t i = 0; i < plot.Curves[c].size(); ++i) {
      const QPointF p = at(plot.Curves[c][i].first, plot.Curves[c][i].second);
      if (i == 0) path.moveTo(p); else path.lineTo(p);
    }
    if (plot.Filled && c == 0) painter.fillPath(path, QColor(120, 150, 220));
    painter.setPen(QPen(kCurveColour, line / 8));
    painter.drawPath(path);
    // Named at its end, above and to the left, inside the frame.
    if (c < labels.size() && !plot.Curves[c].empty()) {
      const QPointF end = at(plot.Curves[c].back().first, plot.Curves[c].back().second);
      painter.setPen(Qt::black);
      painter.drawText(QRectF(end.x() - area.width() / 2, end.y() - line * 1.1, area.width() / 2 - line / 4, line),
                       Qt::AlignRight | Qt::AlignBottom, Text(labels[c]));
    }
  }
  // Marked over the curves, so a point on a line still shows.
  painter.setPen(QPen(kMarkColour, line / 10));
  painter.setBrush(QColor(kMarkColour.red(), kMarkColour.green(), kMarkColour.blue(), 90));
  for (const auto& [px, py] : plot.Marks) painter.drawEllipse(at(px, py), line / 4, line / 4);
  painter.restore();
}

namespace {

void PaintPlot(QPainter& painter, const TReportPlot& plot, const QRectF& box, char separator) {
  PaintLabelledPlot(painter, plot, box, separator, {});
}

// Bars side by side, each with its number above it and its name below.
void PaintBars(QPainter& painter, const TReportBars& bars, const QRectF& box, char separator) {
  double lo = 0, hi = 0;
  for (long double v : bars.Values) {
    lo = std::min(lo, static_cast<double>(v));
    hi = std::max(hi, static_cast<double>(v));
  }
  const TAxis y = AxisOver(lo, hi + (hi - lo) * 0.1);
  const TAxis none{0, 1, 0, 0};  // no numbers across: the bars are named
  const QRectF area = PaintFrame(painter, box, QString(), Text(bars.YAxis), none, y, separator);
  const qreal line = QFontMetricsF(painter.font(), painter.device()).lineSpacing();
  const qreal slot = area.width() / std::max<size_t>(1, bars.Values.size());
  const auto up = [&](double v) { return area.bottom() - area.height() * (v - y.Lo) / (y.Hi - y.Lo); };
  for (size_t i = 0; i < bars.Values.size(); ++i) {
    const double v = static_cast<double>(bars.Values[i]);
    const qreal left = area.left() + slot * (i + 0.2), width = slot * 0.6;
    const QRectF bar(QPointF(left, std::min(up(v), up(0))), QPointF(left + width, std::max(up(v), up(0))));
    painter.fillRect(bar, QColor(120, 150, 220));
    painter.drawRect(bar);
    painter.drawText(QRectF(left - slot * 0.2, bar.top() - line, slot, line), Qt::AlignCenter,
                     Number(v, 2, separator));
    painter.drawText(QRectF(left - slot * 0.2, area.bottom() + line / 4, slot, line),
                     Qt::AlignCenter, Text(bars.Names[i]));
  }
}

// A part of the page's width.
struct TColumn {
  qreal Left, Width;
};

QFont FigureTitleFont(const QFont& body) { return HeadingFont(body, 11); }

// The room a figure's title takes above it, wrapped to width: a space,
// and its lines.
qreal TitleHeight(const TPageFlow& flow, const QString& title, qreal width) {
  const QFontMetricsF metrics(FigureTitleFont(flow.Painter.font()), &flow.Device);
  return metrics.lineSpacing() / 2 +
         metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, title).height();
}

// A plot, or bars, under its title, in column: height high, all on one
// page.
template <class TFigure, class TPaint>
void PaintFigureIn(TPageFlow& flow, const TFigure& figure, TColumn column, qreal height,
                   char separator, TPaint paint) {
  const QFont body = flow.Painter.font();
  const QString text = Text(figure.Title);
  const qreal title = TitleHeight(flow, text, column.Width);
  const qreal gap = QFontMetricsF(FigureTitleFont(body), &flow.Device).lineSpacing() / 2;
  flow.Need(title + height);
  flow.Painter.setFont(FigureTitleFont(body));
  flow.Painter.drawText(QRectF(column.Left, flow.Y + gap, column.Width, title - gap),
                        Qt::TextWordWrap, text);
  flow.Painter.setFont(body);
  flow.Y += title;
  paint(flow.Painter, figure, QRectF(column.Left, flow.Y, column.Width, height), separator);
  flow.Y += height;
}

// The same across the page.
template <class TFigure, class TPaint>
void PaintFigure(TPageFlow& flow, const TFigure& figure, qreal height, char separator,
                 TPaint paint) {
  PaintFigureIn(flow, figure, {flow.Page.left(), flow.Page.width()}, height, separator, paint);
}

// A row of one cell in a table of more columns titles the rows after it,
// across the table.
bool IsTitleRow(const TReportTable& table, const std::vector<std::string>& row) {
  return row.size() == 1 && table.Header.size() > 1;
}

// Each column as wide as its widest cell, the first taking what is left
// when they do not fit across, its cells wrapped.
std::vector<qreal> ColumnWidths(const QFontMetricsF& metrics, const QFontMetricsF& bold,
                                const TReportTable& table, qreal pageWidth, qreal pad) {
  std::vector<qreal> widths(table.Header.size(), 0);
  for (size_t c = 0; c < table.Header.size(); ++c)
    widths[c] = bold.horizontalAdvance(Text(table.Header[c])) + 2 * pad;
  // A hair more than the text, so that rounding never wraps a cell that fits.
  for (const std::vector<std::string>& row : table.Rows)
    for (size_t c = 0; c < row.size() && c < widths.size() && !IsTitleRow(table, row); ++c)
      widths[c] = std::max(widths[c], metrics.horizontalAdvance(Text(row[c])) + 2 * pad + 1);
  qreal total = 0;
  for (qreal w : widths) total += w;
  if (total > pageWidth && !widths.empty()) {
    const qreal rest = total - widths[0];
    widths[0] = std::max(pageWidth / 4, pageWidth - rest);
    // Still too wide: every column shares the page.
    if (widths[0] + rest > pageWidth)
      for (qreal& w : widths) w = pageWidth / widths.size();
  }
  return widths;
}

QFont BoldOf(const QFont& body) {
  QFont bold = body;
  bold.setBold(true);
  return bold;
}

// The space between a cell's text and its edges.
qreal CellPad(const TPageFlow& flow) { return flow.LineSpacing() / 4; }

qreal TableWidth(const TPageFlow& flow, const TReportTable& table) {
  const QFontMetricsF metrics(flow.Painter.font(), &flow.Device);
  const QFontMetricsF bold(BoldOf(flow.Painter.font()), &flow.Device);
  qreal width = 0;
  for (qreal w : ColumnWidths(metrics, bold, table, flow.Page.width(), CellPad(flow))) width += w;
  return width;
}

bool LeftAligned(const TReportTable& table, size_t column) {
  return column == 0 || std::find(table.LeftColumns.begin(), table.LeftColumns.end(), column) !=
                            table.LeftColumns.end();
}

void PaintTable(TPageFlow& flow, const TReportTable& table) {
  QPainter& painter = flow.Painter;
  const QFont body = painter.font(), bold = BoldOf(body);
  const QFontMetricsF metrics(body, &flow.Device), boldMetrics(bold, &flow.Device);
  const qreal pad = CellPad(flow);
  const std::vector<qreal> widths =
      ColumnWidths(metrics, boldMetrics, table, flow.Page.width(), pad);
  qreal tableWidth = 0;
  for (qreal w : widths) tableWidth += w;
  const auto rowHeight = [&](const std::vector<std::string>& row, const QFontMetricsF& m) {
    qreal height = m.lineSpacing();
    for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
      height = std::max(height, m.boundingRect(QRectF(0, 0, widths[c] - 2 * pad, 1e9),
                                               Qt::TextWordWrap, Text(row[c])).height());
    return height + pad;
  };
  const auto paintRow = [&](const std::vector<std::string>& row, qreal height) {
    qreal x = flow.Page.left();
    if (IsTitleRow(table, row)) {
      painter.setFont(bold);
      painter.drawText(QRectF(x + pad, flow.Y + pad / 2, tableWidth - 2 * pad, height),
                       Qt::AlignLeft, Text(row[0]));
      painter.setFont(body);
      flow.Y += height;
      return;
    }
    for (size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      painter.drawText(QRectF(x + pad, flow.Y + pad / 2, widths[c] - 2 * pad, height),
                       Qt::TextWordWrap | (LeftAligned(table, c) ? Qt::AlignLeft : Qt::AlignRight),
                       Text(row[c]));
      x += widths[c];
    }
    flow.Y += height;
  };
  const auto paintHeader = [&] {
    painter.setFont(bold);
    paintRow(table.Header, rowHeight(table.Header, boldMetrics));
    painter.setFont(body);
    painter.drawLine(QPointF(flow.Page.left(), flow.Y),
                     QPointF(flow.Page.left() + tableWidth, flow.Y));
  };
  flow.Y += pad;
  flow.Need(rowHeight(table.Header, boldMetrics) * 2);
  paintHeader();
  for (const std::vector<std::string>& row : table.Rows) {
    const qreal height = IsTitleRow(table, row) ? boldMetrics.lineSpacing() * 1.25 + pad
                                                : rowHeight(row, metrics);
    const qreal top = flow.Y;
    flow.Need(height);
    // Carried over to a new page: the header again, above the rest.
    if (flow.Y < top) paintHeader();
    paintRow(row, height);
  }
  flow.Y += pad * 2;
}

// The Setup page's groups as one table, so that their columns line up:
// the header once, each group under its title.
void PaintValues(TPageFlow& flow, const std::vector<velmora::TReportValues>& groups) {
  if (groups.empty()) return;
  TReportTable all{groups.front().Table.Header, {}, groups.front().Table.LeftColumns};
  for (const velmora::TReportValues& group : groups) {
    all.Rows.push_back({group.Title});
    all.Rows.insert(all.Rows.end(), group.Table.Rows.begin(), group.Table.Rows.end());
  }
  PaintTable(flow, all);
}

// Where a table's first plot goes beside it: the width the table leaves,
// when that is a third of the page or more.
std::optional<TColumn> BesideTable(const TPageFlow& flow, const velmora::TReportSection& section) {
  if (!section.Table || section.Plots.empty()) return std::nullopt;
  const qreal left = flow.Page.left() + TableWidth(flow, *section.Table) + 2 * flow.LineSpacing();
  const TColumn beside{left, flow.Page.right() - left};
  if (beside.Width < flow.Page.width() / 3) return std::nullopt;
  return beside;
}

void PaintSection(TPageFlow& flow, const velmora::TReportSection& section, char separator) {
  const std::optional<TColumn> beside = BesideTable(flow, section);
  const qreal besideHeight = beside ? beside->Width * 0.85 : 0;
  // The heading, the text and the start of a table, or the plot beside it,
  // stay together.
  qreal keep = section.Table ? 4 * flow.LineSpacing() : 0;
  if (beside)
    keep = std::max(keep, TitleHeight(flow, Text(section.Plots[0].Title), beside->Width) +
                              besideHeight);
  for (const std::string& line : section.Lines) keep += ParagraphHeight(flow, Text(line));
  PaintHeading(flow, Text(section.Title), 12, std::min(keep, flow.Page.height() / 2));
  PaintLines(flow, section.Lines);
  size_t below = 0;  // the first plot under the table
  if (beside) {
    // From the table's top: the table, whose rows may go on over the page,
    // and the plot beside its start.
    flow.Need(TitleHeight(flow, Text(section.Plots[0].Title), beside->Width) + besideHeight);
    const qreal top = flow.Y;
    const int page = flow.Pages;
    PaintFigureIn(flow, section.Plots[0], *beside, besideHeight, separator, PaintPlot);
    const qreal plotBottom = flow.Y;
    flow.Y = top;
    PaintTable(flow, *section.Table);
    if (flow.Pages == page) flow.Y = std::max(flow.Y, plotBottom);
    below = 1;
  } else if (section.Table) {
    PaintTable(flow, *section.Table);
  }
  for (size_t i = below; i < section.Plots.size(); ++i)
    PaintFigure(flow, section.Plots[i], flow.Page.width() * 0.45, separator, PaintPlot);
}

}  // namespace

bool PaintReport(QPagedPaintDevice& device, const velmora::TReportContents& report,
                 const QString& date) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  QFont body(QStringLiteral("DejaVu Sans"), 10);
  // Ligatures would read back as one glyph ("ﬃ"), not the letters a search finds.
  body.setStyleStrategy(QFont::PreferNoShaping);
  painter.setFont(body);
  TPageFlow flow(painter, device);
  const char separator = report.Separator;
  PaintHeading(flow, Text(report.Title), 16);
  PaintLines(flow, {date.toStdString()});
  PaintHeading(flow, QStringLiteral("Setup"), 12);
  PaintValues(flow, report.Setup);
  PaintDiagramAndThrow(flow, report);

  // The throw's plots and the worked example after it, from where the
  // first page leaves room.
  const qreal width = flow.Page.width();
  PaintFigure(flow, report.Path, width * 0.55, separator, PaintPlot);
  PaintHeading(flow, QStringLiteral("Worked example"), 12);
  PaintLines(flow, report.Worked);
  PaintFigure(flow, report.FiringAngle, width * 0.4, separator, PaintPlot);
  PaintFigure(flow, report.FiringSpeed, width * 0.4, separator, PaintPlot);
  PaintFigure(flow, report.Energy, width * 0.4, separator, PaintBars);
  for (const velmora::TReportSection& section : report.Sections)
    PaintSection(flow, section, separator);
  return painter.end();
}

void SetUpReportPage(QPagedPaintDevice& device) {
  device.setPageSize(ReportPageSize(QLocale()));
  device.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

QString ReportDate() { return QLocale().toString(QDate::currentDate(), QLocale::LongFormat); }

QPageSize ReportPageSize(const QLocale& locale) {
  const QLocale::Territory territory = locale.territory();
  const bool letter = territory == QLocale::UnitedStates || territory == QLocale::Canada;
  return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

bool WriteReportPdf(const velmora::TReportContents& report, const QString& date,
                    const QString& path, QString& error) {
  // Painted whole first, then put in the target's place by the checked save,
  // so a full disk is said and the old report kept.
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  {
    QPdfWriter writer(&buffer);
    SetUpReportPage(writer);
    writer.setResolution(300);
    writer.setTitle(Text(report.Title));
    writer.setCreator(QStringLiteral("Velmora"));
    painted = PaintReport(writer, report, date);
  }
  if (!painted) {
    error = QStringLiteral("Cannot write %1: the PDF could not be painted").arg(path);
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

bool MakeReportPdf(const QString& path, const QString& catFile, QString& error) {
  velmora::TSilentWindow window(DecimalSeparator());
  std::string name;
  // A project's report says what the project keeps besides its catapult.
  std::optional<velmora::TProject> project;
  if (!catFile.isEmpty()) {
    const std::string local = catFile.toLocal8Bit().toStdString();
    velmora::TFileText file = velmora::ReadFileText(local, velmora::kMaxProjectSize);
    try {
      if (file.Status == velmora::TFileText::TStatus::Read && velmora::LooksLikeProject(file.Text)) {
        velmora::TOpenedProject opened = velmora::ReadProject(file.Text);
        for (const std::string& note : opened.LeftOut)
          std::fprintf(stderr, "velmora: %s: %s.\n", qPrintable(catFile), note.c_str());
        project = std::move(opened.Project);
      }
      file = velmora::CatapultOfFile(std::move(file));
    } catch (const velmora::EProjectRefused& e) {
      error = QStringLiteral("%1 was not opened: %2").arg(catFile, Text(e.what()));
      return false;
    }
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
    report = project ? velmora::ReportOf(window, name, velmora::ProjectExtras(*project), {},
                                         project->Journal)
                     : velmora::ReportOf(window, name);
  } catch (const std::exception& e) {
    error = QStringLiteral("The throw failed: %1").arg(QString::fromLocal8Bit(e.what()));
    return false;
  }
  return WriteReportPdf(report, ReportDate(), path, error);
}
