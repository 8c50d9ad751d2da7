// The Load and Save dialogs list a folder without reading its files, and
// offer the name and the places they are given.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileSystemModel>
#include <QSettings>
#include <QUrl>
#include <QTest>
#include <QStringList>
#include <QTemporaryDir>

#include "QtPrinting.h"
#include "QtPrompts.h"

namespace {

// The names of the files in a folder that were opened while it watched.
class TOpenWatch {
 public:
  explicit TOpenWatch(const QString& folder) : Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(Fd, QFile::encodeName(folder).constData(), IN_OPEN);
  }
  ~TOpenWatch() { ::close(Fd); }

  QStringList OpenedFiles() const {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(Fd, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && !(event->mask & IN_ISDIR)) names << QFile::decodeName(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int Fd;
};

void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A file whose read blocks (a FIFO, much of /proc) would hang the window if
// listing it read it: a listing opens no file at all.
TEST(FileDialog, ListingAFolderOpensNoFile) {
  QTemporaryDir folder;
  WriteFile(folder.filePath(QStringLiteral("plain.cat")), "[General]\r\nUnitstype=0\r\n");
  WriteFile(folder.filePath(QStringLiteral("notes")), "some words");
  WriteFile(folder.filePath(QStringLiteral("data.bin")), QByteArray(64, '\0'));
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.cat"))).constData(),
                     0600),
            0);

  const TFileDialogSettings settings{QStringLiteral("Select a Catapult file to load"),
                                     {{QStringLiteral("All files"), QStringLiteral("*")}},
                                     QStringLiteral("cat"),
                                     folder.path(),
                                     false};
  const TOpenWatch watch(folder.path());
  const std::unique_ptr<QFileDialog> dialog =
      MakeFileDialog(settings, QFileDialog::AcceptOpen, nullptr);
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  model->setFilter(model->filter() | QDir::System);  // FIFOs too
  dialog->show();
  // The folder is listed on a thread of the model's own.
  const QModelIndex listed = model->index(folder.path());
  for (int wait = 0; wait < 500 && model->rowCount(listed) < 4; ++wait) QTest::qWait(10);

  // Everything a view of the folder shows: names, sizes, types, icons.
  ASSERT_EQ(model->rowCount(listed), 4);
  for (int row = 0; row < model->rowCount(listed); ++row) {
    for (int column = 0; column < model->columnCount(listed); ++column) {
      const QModelIndex cell = model->index(row, column, listed);
      model->data(cell, Qt::DisplayRole);
      model->data(cell, Qt::DecorationRole);
    }
  }
  QCoreApplication::processEvents();
  dialog->hide();
  EXPECT_EQ(watch.OpenedFiles(), QStringList{});
}

// A save dialog started at a file, not yet there, suggests its name in its
// folder.
TEST(FileDialog, ASaveDialogStartedAtAFileSuggestsIt) {
  QTemporaryDir folder;
  const QString suggested = folder.filePath(QStringLiteral("Sample.pdf"));
  const TFileDialogSettings settings{QStringLiteral("Save a report"),
                                     {{QStringLiteral("PDF files"), QStringLiteral("*.pdf")}},
                                     QStringLiteral("pdf"),
                                     suggested,
                                     true};
  const std::unique_ptr<QFileDialog> dialog =
      MakeFileDialog(settings, QFileDialog::AcceptSave, nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
  EXPECT_EQ(dialog->selectedFiles(), QStringList{suggested});
}

// The side bar offers the folders given, once each and only those that
// exist. Qt keeps the side bar in settings every Qt program shares: the
// folders are not left there.
TEST(FileDialog, OffersItsPlacesAndLeavesQtsSideBarAsItWas) {
  static QTemporaryDir qtSettings;  // Qt's own settings, for the rest of the run
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettings.path());
  QTemporaryDir start;
  QTemporaryDir samples;
  const QString gone = samples.filePath(QStringLiteral("gone"));
  const TFileDialogSettings settings{QStringLiteral("Save a Catapult"),
                                     {{QStringLiteral("Catapult files"), QStringLiteral("*.cat")}},
                                     QStringLiteral("cat"),
                                     start.path() + QLatin1Char('/'),
                                     true,
                                     {samples.path() + QLatin1Char('/'), samples.path(), gone}};
  const QUrl place = QUrl::fromLocalFile(samples.path());
  for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptSave, QFileDialog::AcceptOpen}) {
    {
      const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(settings, mode, nullptr);
      const QList<QUrl> places = dialog->sidebarUrls();
      EXPECT_EQ(places.count(place), 1) << mode;
      EXPECT_FALSE(places.contains(QUrl::fromLocalFile(gone))) << mode;
      EXPECT_EQ(dialog->directory().absolutePath(), start.path()) << mode;
      dialog->show();
      QCoreApplication::processEvents();
    }
    const QStringList kept =
        QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
            .value(QStringLiteral("FileDialog/shortcuts"))
            .toStringList();
    EXPECT_FALSE(kept.isEmpty()) << "Qt kept no side bar: the check checks nothing";
    EXPECT_FALSE(kept.contains(place.toString())) << mode;
  }
}

}  // namespace
