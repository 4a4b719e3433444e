#include "ui/shortcuts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/main_form.h"
#include "grid/columns.h"
#include "ui/card_view.h"
#include "ui/main_window.h"

namespace zelko::ui {
namespace {

// What a shortcut does, by name; the table below binds keys to these.
enum class Act {
  Refresh,
  Save,
  MoneyBox,
  Search,
  MarketView,
  ScoreView,
  SwitchTab,
  Help,
  Chart,
  None,  // done by the card view itself (the arrows), its key filter (Space, Enter) or the window
         // (F1, the legend)
};

struct Shortcut {
  const char* keys;  // as QKeySequence reads them, "" for keys the card view handles
  const char* shown;
  const char* description;
  Act act;
};

constexpr Shortcut kShortcuts[] = {
    {"F5", "F5", "Refresh the boards (\"Refresh\")", Act::Refresh},
    {"Ctrl+S", "Ctrl+S", "Save the favourites report (\"SAVE\")", Act::Save},
    {"Ctrl+F", "Ctrl+F", "Go to the money box (\"Money >\")", Act::MoneyBox},
    {"Ctrl+K", "Ctrl+K", "Find a team or league (the \"Find\" box of the work board)", Act::Search},
    {"", "Up, Down", "Move through the cards", Act::None},
    {"", "PgUp, PgDown, Home, End", "Move through the cards a page or to the ends", Act::None},
    {"", "Space", "Pick or drop the current card as a favourite (as a click on its box)",
     Act::None},
    {"", "Enter", "Double-click the current card (a favourite is analysed again)", Act::None},
    {"Ctrl+1", "Ctrl+1", "The market view (\"Zelko\")", Act::MarketView},
    {"Ctrl+2", "Ctrl+2", "The score view (\"Score\")", Act::ScoreView},
    {"Ctrl+Tab", "Ctrl+Tab", "Switch between \"Work\" and \"Favorite\"", Act::SwitchTab},
    {"Ctrl+Shift+Tab", "", "", Act::SwitchTab},
    {"", "F1", "The legend: what every part of a card means", Act::None},
    {"Ctrl+H", "Ctrl+H", "The chart of the current card's match: its day of odds and money",
     Act::Chart},
    {"Ctrl+/", "Ctrl+/", "This list of shortcuts", Act::Help},
};

template <typename T>
T* Find(const MainWindow& window, const char* name) {
  return window.findChild<T*>(QLatin1String(name));
}

bool BoardShown(const MainWindow& window) {
  return window.Form().PageActive() == kBoardPage && window.isVisible();
}

// The card view of the inner tab now shown.
CardView* ShownBoard(const MainWindow& window) {
  return window.InnerPages()->currentIndex() == kFavouritesTab ? window.Favourites()
                                                               : window.WorkBoard();
}

void Click(const MainWindow& window, const char* button) {
  if (auto* b = Find<QAbstractButton>(window, button)) b->click();
}

void Run(MainWindow& window, Act act) {
  if (act == Act::Help) {
    ShowShortcutsDialog(window);
    return;
  }
  if (!BoardShown(window)) return;
  QTabWidget* tabs = window.InnerPages();
  switch (act) {
    case Act::Refresh:
      Click(window, "ar");
      break;
    case Act::Save:
      // The SAVE button is on the "Favorite" tab, which shows while there are favourites.
      if (tabs->isTabVisible(kFavouritesTab)) Click(window, "spSkinXFormButton1");
      break;
    case Act::MoneyBox:
      if (auto* money = Find<QSpinBox>(window, "filtr")) {
        tabs->setCurrentIndex(kWorkTab);
        money->setFocus(Qt::ShortcutFocusReason);
        money->selectAll();
      }
      break;
    case Act::Search:
      if (auto* search = Find<QLineEdit>(window, "search")) {
        tabs->setCurrentIndex(kWorkTab);
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
      }
      break;
    case Act::MarketView:
      Click(window, "checker5");
      break;
    case Act::ScoreView:
      Click(window, "checker6");
      break;
    case Act::Chart:
      window.OpenChartOfCurrentCard(ShownBoard(window));
      break;
    case Act::SwitchTab: {
      const int other = tabs->currentIndex() == kWorkTab ? kFavouritesTab : kWorkTab;
      // A hidden tab cannot be chosen with the mouse either.
      if (!tabs->isTabVisible(other)) break;
      tabs->setCurrentIndex(other);
      ShownBoard(window)->setFocus(Qt::TabFocusReason);
      break;
    }
    case Act::Help:
    case Act::None:
      break;
  }
}

// Space and Enter on a card view: the click on the current card's box and the double click on
// the card, as the view itself reports a mouse's.
class CardKeys final : public QObject {
 public:
  explicit CardKeys(CardView* view) : QObject(view), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == view_) {
      // The board takes the keyboard when it shows (after the login, or its tab opened), unless
      // the user is typing somewhere. The page it replaces hides after this, and its focus moves
      // on then, so the board looks once that has happened.
      QTimer::singleShot(0, view_, [view = view_] {
        QWidget* focus = view->window()->focusWidget();
        const bool typing = focus != nullptr && focus->isVisible() &&
                            (qobject_cast<QLineEdit*>(focus) != nullptr ||
                             qobject_cast<QAbstractSpinBox*>(focus) != nullptr ||
                             qobject_cast<QComboBox*>(focus) != nullptr);
        if (view->isVisible() && !typing) view->setFocus(Qt::OtherFocusReason);
      });
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    const bool space = key->key() == Qt::Key_Space;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!space && !enter) return false;
    // A disabled board (an analysis running) takes no mouse either.
    if (!view_->isEnabled()) return true;
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return true;
    if (space) {
      emit view_->cellClicked(col::RCh, current.row());
    } else {
      emit view_->cellDoubleClicked(col::RHome, current.row());
    }
    return true;
  }

 private:
  CardView* view_;
};

}  // namespace

std::vector<ShortcutRow> ShortcutTable() {
  std::vector<ShortcutRow> rows;
  for (const Shortcut& s : kShortcuts) {
    if (*s.shown == '\0') continue;
    rows.push_back({QString::fromUtf8(s.shown), QString::fromUtf8(s.description)});
  }
  return rows;
}

QString ShortcutsHtml() {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
  for (const ShortcutRow& row : ShortcutTable()) {
    html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                .arg(row.keys.toHtmlEscaped(), row.description.toHtmlEscaped());
  }
  return html + QStringLiteral("</table>");
}

void InstallShortcuts(MainWindow& window) {
  for (const Shortcut& s : kShortcuts) {
    if (*s.keys == '\0') continue;
    auto* shortcut = new QShortcut(QKeySequence(QString::fromUtf8(s.keys)), &window);
    shortcut->setObjectName(QStringLiteral("shortcut ") + QString::fromUtf8(s.keys));
    shortcut->setContext(Qt::WindowShortcut);
    const Act act = s.act;
    QObject::connect(shortcut, &QShortcut::activated, &window,
                     [&window, act] { Run(window, act); });
  }
  for (CardView* view : {window.WorkBoard(), window.Favourites()}) {
    view->installEventFilter(new CardKeys(view));
  }
}

void ShowShortcutsDialog(QWidget& parent) {
  auto* dialog = parent.findChild<QDialog*>(QStringLiteral("ShortcutsDialog"));
  if (dialog == nullptr) {
    dialog = new QDialog(&parent);
    dialog->setObjectName(QStringLiteral("ShortcutsDialog"));
    dialog->setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    auto* layout = new QVBoxLayout(dialog);
    auto* table = new QLabel(ShortcutsHtml());
    table->setObjectName(QStringLiteral("ShortcutsTable"));
    table->setTextFormat(Qt::RichText);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::hide);
    layout->addWidget(buttons);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace zelko::ui
