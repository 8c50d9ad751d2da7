#pragma once
// The plots' value axes ticked at nice numbers (1, 2 or 5 times a power of
// ten), only as many as the plot's size leaves room to read, labelled with
// the locale's decimal separator; kept so as the plot is resized.

class QChart;

// The smallest nice step that divides span into at most most steps (1 for
// an empty span).
double NiceTickStep(double span, int most);

// Chart's value axes ticked so whenever its plot area changes; once.
void KeepTicksNice(QChart* chart);
// The same for axes just added to chart, now and as their ranges change.
void TickNewAxes(QChart* chart);
