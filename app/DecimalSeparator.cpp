/*
 * Narrows the decimal point of Qt's default locale to one ASCII char.
 */
#include "DecimalSeparator.h"

#include <QLocale>
#include <QString>

char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.size() != 1 || point[0].unicode() >= 0x80) return '.';
  return static_cast<char>(point[0].unicode());
}
