#pragma once

#include <QString>

class QWidget;

namespace zelko::ui {

// The window's places between runs: position, size and the handles of its named splitters, in
// $XDG_CONFIG_HOME/zelko/zelko.conf (~/.config/zelko when unset), readable by its owner only.
// Nothing of the form's controls is kept: they start as they always do.
QString WindowSettingsFile();

// Moves a shown window to where it was closed last and puts its splitters' handles back.
// False when nothing was saved, or the place lies off every screen now.
bool RestoreWindowPlace(QWidget& window);
// The size it was closed with. The window keeps its fixed size until the login makes it
// resizable, so this is called then.
void RestoreWindowSize(QWidget& window);
// Keeps the window's places; the size only once the window can be resized.
void SaveWindowPlace(const QWidget& window);

}  // namespace zelko::ui
