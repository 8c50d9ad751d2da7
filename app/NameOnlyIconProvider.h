#pragma once
// Icons and type names for the file dialogs from a file's name alone. Qt's
// own provider looks into each file to tell its type, and a file whose read
// blocks (a FIFO, much of /proc) would hang the window as its folder is
// listed.

#include <QAbstractFileIconProvider>

class TNameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};
