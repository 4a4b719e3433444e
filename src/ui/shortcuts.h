#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace zelko::ui {

class MainWindow;

// One line of the keyboard's help: the keys as the user presses them and what they do.
struct ShortcutRow {
  QString keys;
  QString description;
};

// Every keyboard shortcut of the window, in the order the help lists them.
std::vector<ShortcutRow> ShortcutTable();
// The same table as an HTML table, for a help page.
QString ShortcutsHtml();

// Binds the keyboard to the window. Each shortcut works the control the mouse works (a button's
// click, a tab, a card's box or its double click), so it reaches the form through the same
// handler. The board's shortcuts act only while the board is shown; Space and Enter act on the
// current card of the board that has the focus.
void InstallShortcuts(MainWindow& window);

// The "Keyboard shortcuts" dialog (Ctrl+/), modeless, one per window.
void ShowShortcutsDialog(QWidget& parent);

}  // namespace zelko::ui
