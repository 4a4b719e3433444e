#pragma once

#include <QFrame>
#include <QString>

#include "alerts/alert.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace zelko::ui {

// The alerts of this run beside the board, newest first: the time and the alert's line. A click
// on one chooses its match.
class AlertPanel final : public QFrame {
  Q_OBJECT

 public:
  // Older alerts beyond this many leave the list.
  static constexpr int kKept = 500;
  static constexpr int kMatchIdRole = Qt::UserRole + 1;

  explicit AlertPanel(QWidget* parent = nullptr);

  void Add(const alerts::Alert& alert);
  // A note above the list (that notifications are off); it stays.
  void ShowNote(const QString& text);
  QListWidget* List() const { return list_; }
  QLabel* Note() const { return note_; }
  // Opens the rules dialog; hidden while the window has no rules to show.
  QToolButton* RulesButton() const { return rules_; }

 signals:
  void matchChosen(const QString& matchId);
  // The context menu asked for on an alert of this match, at a place on the screen.
  void menuRequested(const QString& matchId, const QPoint& globalPos);

 private:
  void Chosen(QListWidgetItem* item);

  QLabel* note_ = nullptr;
  QToolButton* rules_ = nullptr;
  QListWidget* list_ = nullptr;
};

}  // namespace zelko::ui
