/*
 * Builds the search row of the board: a text box whose words go out through searchEdited after a
 * typing pause, and a league list that goes out through leagueChosen. A single-shot timer holds
 * typed text until the pause ends, Enter flushes it, and emptying the box skips the wait. Show
 * mirrors the form's state into both controls with their signals blocked, so the bar reports only
 * what the user does.
 */
#include "ui/search_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace zelko::ui {
namespace {

// Converts the form's std::string as UTF-8.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

SearchBar::SearchBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("SearchBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(6);

  auto* label = new QLabel(QStringLiteral("Find"));
  label->setObjectName(QStringLiteral("SearchLabel"));
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("search"));
  search_->setPlaceholderText(QStringLiteral("Team or league (Ctrl+K)"));
  search_->setToolTip(
      QStringLiteral("Shows only the matches whose teams or league hold every word typed here, "
                     "in any case and with or without accents. Empty: every match the filter "
                     "bar keeps."));
  search_->setClearButtonEnabled(true);
  search_->setMinimumWidth(220);
  label->setBuddy(search_);
  // Single-shot and restarted on each keystroke, so searchEdited fires once the user has stopped
  // typing for the whole interval.
  typing_ = new QTimer(this);
  typing_->setSingleShot(true);
  typing_->setInterval(kTypingPauseMs);
  connect(typing_, &QTimer::timeout, this, [this] { emit searchEdited(search_->text()); });
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // An emptied box gives the whole board back at once; words wait for the typing to pause.
    if (text.isEmpty()) {
      typing_->stop();
      emit searchEdited(text);
    } else {
      typing_->start();
    }
  });
  // Enter reports pending text at once; with nothing pending it reports nothing.
  connect(search_, &QLineEdit::returnPressed, this, &SearchBar::ApplyTyped);

  auto* leagueLabel = new QLabel(QStringLiteral("League"));
  leagueLabel->setObjectName(QStringLiteral("LeagueLabel"));
  leagues_ = new QComboBox;
  leagues_->setObjectName(QStringLiteral("league"));
  leagues_->setEditable(false);
  leagues_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  leagues_->setMinimumContentsLength(28);
  leagues_->setToolTip(
      QStringLiteral("Shows only the matches of one league. Each league shows how many matches "
                     "of the board it has that the search finds."));
  leagueLabel->setBuddy(leagues_);
  // activated fires only on a user's choice, not on the setCurrentIndex in Show.
  connect(leagues_, &QComboBox::activated, this, [this](int index) {
    // The league's data is read before the typed text counts the leagues again.
    const QString league = leagues_->itemData(index).toString();
    ApplyTyped();
    emit leagueChosen(league);
  });

  layout->addWidget(label);
  layout->addWidget(search_, 2);
  layout->addWidget(leagueLabel);
  layout->addWidget(leagues_, 3);
  layout->addStretch(1);
}

// For a league "Cup" with 12 cards this gives "Cup (12)".
QString SearchBar::LeagueCaption(const LeagueCount& league) {
  return QStringLiteral("%1 (%2)").arg(Q(league.league)).arg(league.cards);
}

void SearchBar::SetTypingPause(int ms) {
  typing_->setInterval(ms);
}

bool SearchBar::ApplyTyped() {
  if (!typing_->isActive()) return false;
  typing_->stop();
  emit searchEdited(search_->text());
  return true;
}

void SearchBar::Show(const BoardSearch& search, const std::vector<LeagueCount>& leagues) {
  const QString text = Q(search.text);
  // While the timer runs, the box holds newer text than the form, so it is left alone; signals are
  // blocked so the mirrored text is not taken as an edit.
  if (!typing_->isActive() && search_->text() != text) {
    const bool old = search_->blockSignals(true);
    search_->setText(text);
    search_->blockSignals(old);
  }

  const bool old = leagues_->blockSignals(true);
  // The list is rebuilt only when the counts differ from those last shown, so a Show with the same
  // counts leaves the entries as they are.
  if (!built_ || leagues != shown_) {
    built_ = true;
    shown_ = leagues;
    leagues_->clear();
    int all = 0;
    // The total counts every entry, those without a league too: counts 3, 5 and 2 for an empty
    // league give "All leagues (10)".
    for (const LeagueCount& league : leagues) all += league.cards;
    leagues_->addItem(QStringLiteral("All leagues (%1)").arg(all), QString());
    for (const LeagueCount& league : leagues) {
      // Cards without a league are among "All leagues" only: an empty choice means every one.
      if (league.league.empty()) continue;
      leagues_->addItem(LeagueCaption(league), Q(league.league));
    }
  }
  // The first entry stands for every league; a league's entry holds its text as its data.
  int current = 0;
  if (!search.league.empty()) {
    const int found = leagues_->findData(Q(search.league));
    // Index 0 carries empty data; a league no longer in the list falls back to it.
    if (found > 0) current = found;
  }
  leagues_->setCurrentIndex(current);
  leagues_->blockSignals(old);
}

}  // namespace zelko::ui
