#include "NameOnlyIconProvider.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace {

// By the name's extension only: the file is never opened.
QMimeType TypeByName(const QFileInfo& info) {
  return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

}  // namespace

QIcon TNameOnlyIconProvider::icon(IconType type) const {
  return QAbstractFileIconProvider::icon(type);
}

QIcon TNameOnlyIconProvider::icon(const QFileInfo& info) const {
  if (info.isDir()) return icon(Folder);
  const QMimeType mime = TypeByName(info);
  return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
}

QString TNameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isDir()) return QAbstractFileIconProvider::type(info);  // by the folder's stat alone
  return TypeByName(info).comment();
}
