#pragma once

#include <QFrame>
#include <QString>
#include <vector>

#include "board/board_search.h"

class QComboBox;
class QLineEdit;
class QTimer;

namespace zelko::ui {

// The search bar under the filter bar of the work board: a box whose text finds teams and
// leagues, and the list of the leagues on the board with their numbers of cards. It holds
// nothing the form needs: it reports what the user did and shows what the form says.
class SearchBar final : public QFrame {
  Q_OBJECT

 public:
  explicit SearchBar(QWidget* parent = nullptr);

  QLineEdit* SearchBox() const { return search_; }
  QComboBox* LeagueList() const { return leagues_; }

  // Mirrors the form's search and its count of leagues, without reporting it back. Text typed
  // but not yet reported stays in the box.
  void Show(const BoardSearch& search, const std::vector<LeagueCount>& leagues);

  // Typing is reported once it pauses this long: a search runs over every card of the board.
  static constexpr int kTypingPauseMs = 120;
  void SetTypingPause(int ms);
  // Reports the text typed at once if it waits for the pause; true if there was one.
  bool ApplyTyped();

  // The caption of a league in the list: its name and its number of cards.
  static QString LeagueCaption(const LeagueCount& league);

 signals:
  // The text to search for: after a pause in typing, at once on Enter, on emptying the box and
  // before a league is chosen.
  void searchEdited(const QString& text);
  void leagueChosen(const QString& league);  // empty: every league

 private:
  QLineEdit* search_ = nullptr;
  QComboBox* leagues_ = nullptr;
  QTimer* typing_ = nullptr;        // runs while typed text waits to be reported
  std::vector<LeagueCount> shown_;  // the list as last built
  bool built_ = false;
};

}  // namespace zelko::ui
