/*
 * Stores the window's position, size and named splitter states between runs in an INI file read
 * and written through QSettings. Restoring happens in two steps. RestoreWindowPlace puts back the
 * splitters, and moves the window only when the saved point still lands on a screen.
 * RestoreWindowSize applies the saved size, clamped to the window's current limits.
 * SaveWindowPlace narrows the folder's and the file's permissions before writing and again after,
 * and records the size only while the window's minimum and maximum sizes differ.
 */
#include "ui/window_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QWidget>

namespace zelko::ui {
namespace {

// Owner read and write only; the folder also gets ExeOwner so that its owner can still enter it.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
const QString kPosition = QStringLiteral("window/position");
const QString kSize = QStringLiteral("window/size");
const QString kSplitters = QStringLiteral("splitters/");

// Each call opens its own QSettings on the same file, so a restore reads what the last save
// synced.
QSettings Open() {
  return QSettings(WindowSettingsFile(), QSettings::IniFormat);
}

bool OnSomeScreen(const QRect& place) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (const QScreen* screen : screens) {
    // Enough of the title bar on a screen to take hold of it again.
    const QRect seen = screen->availableGeometry().intersected(place);
    // The window counts as on a screen with at least 64 by 16 pixels of overlap. For example, a
    // 760-wide window at x = -700 on a screen starting at x = 0 overlaps only 60 pixels, so it is
    // treated as off every screen.
    if (seen.width() >= 64 && seen.height() >= 16) return true;
  }
  // With no screens, or no screen overlapping enough, the caller leaves the window where it is.
  return false;
}

bool Resizable(const QWidget& window) {
  // A fixed-size window has equal minimum and maximum sizes, so this is false until those limits
  // are loosened.
  return window.minimumSize() != window.maximumSize();
}

}  // namespace

QString WindowSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/zelko/zelko.conf");
}

bool RestoreWindowPlace(QWidget& window) {
  const QSettings settings = Open();
  // Splitters are put back before the position checks, so their handles return even when the
  // position is rejected.
  for (QSplitter* splitter : window.findChildren<QSplitter*>()) {
    const QString key = kSplitters + splitter->objectName();
    // Unnamed splitters are skipped: their key would be the bare prefix, which all of them would
    // share.
    if (!splitter->objectName().isEmpty() && settings.contains(key))
      splitter->restoreState(settings.value(key).toByteArray());
  }
  if (!settings.contains(kPosition)) return false;
  const QPoint position = settings.value(kPosition).toPoint();
  // The window's current frame size is tested, not the saved size, which RestoreWindowSize applies
  // only later.
  if (!OnSomeScreen(QRect(position, window.frameGeometry().size()))) return false;
  window.move(position);
  return true;
}

void RestoreWindowSize(QWidget& window) {
  const QSettings settings = Open();
  const QSize size = settings.value(kSize).toSize();
  // A missing key reads as an invalid QSize, which leaves the window as it is.
  if (!size.isValid()) return;
  // The saved size is clamped to the present limits. A saved 500x300 with a minimum of 640x480
  // becomes 640x480.
  window.resize(size.expandedTo(window.minimumSize()).boundedTo(window.maximumSize()));
}

void SaveWindowPlace(const QWidget& window) {
  const QString file = WindowSettingsFile();
  const QString folder = QFileInfo(file).absolutePath();
  // If the folder cannot be created, nothing is saved.
  if (!QDir().mkpath(folder)) return;
  QFile::setPermissions(folder, kOwnerOnly | QFile::ExeOwner);
  {
    // Created owner-only before anything is written into it.
    QFile create(file);
    // An empty file is created only when none exists, and its permissions are narrowed before
    // QSettings writes any value into it.
    if (!create.exists() && create.open(QIODevice::WriteOnly)) create.close();
    QFile::setPermissions(file, kOwnerOnly);
  }
  QSettings settings(file, QSettings::IniFormat);
  settings.setValue(kPosition, window.pos());
  if (Resizable(window)) settings.setValue(kSize, window.size());
  for (const QSplitter* splitter : window.findChildren<QSplitter*>()) {
    if (!splitter->objectName().isEmpty())
      settings.setValue(kSplitters + splitter->objectName(), splitter->saveState());
  }
  // sync writes the file now, and the permissions are set again afterwards, whatever the write
  // left on the file.
  settings.sync();
  QFile::setPermissions(file, kOwnerOnly);
}

}  // namespace zelko::ui
