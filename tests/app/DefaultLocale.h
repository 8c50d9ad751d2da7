#pragma once

#include <QLocale>

// Makes a locale the default for one test, and puts the old one back.
class DefaultLocale {
 public:
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(Saved); }
  DefaultLocale(const DefaultLocale&) = delete;
  DefaultLocale& operator=(const DefaultLocale&) = delete;

 private:
  QLocale Saved;
};

inline QLocale CommaLocale() { return QLocale(QLocale::German, QLocale::Germany); }
inline QLocale PointLocale() { return QLocale::c(); }
