/*
 * Turns a board row into a CardFacts snapshot and compares two snapshots, taken before and after a
 * favourite's double click, into a status-line sentence. It also words the status line after a
 * report is saved. FactsOf reads the row through fixed column constants, so DescribeAnalysis can
 * compare the figures position by position.
 */
#include "ui/activity_notes.h"

#include <QStringList>

#include "grid/columns.h"

namespace zelko::ui {
namespace {

QString Q(std::string_view text) {
  // Built from data and size, so a view that is not null-terminated is read correctly.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Shown(const QString& text) {
  // An empty cell is shown as a dash, so the sentence never has a gap.
  return text.isEmpty() ? QStringLiteral("—") : text;
}

QString Change(const char* what, const QString& before, const QString& after) {
  // Example: Change("score", "1:0", "1:0") gives "score 1:0"; with "0:0" before, it gives "score
  // 0:0 → 1:0".
  if (before == after) return QStringLiteral("%1 %2").arg(QLatin1String(what), Shown(after));
  return QStringLiteral("%1 %2 → %3").arg(QLatin1String(what), Shown(before), Shown(after));
}

}  // namespace

CardFacts FactsOf(const GridTable& board, int row) {
  CardFacts f;
  // A bad row, or a grid with another column count, gives present false, which DescribeAnalysis
  // answers with an empty string.
  if (row < 0 || row >= board.RowCount() || board.ColumnCount() != col::BoardCount) return f;
  f.present = true;
  auto text = [&](int c) { return Q(board.TextView(c, row)); };
  f.id = std::string(board.TextView(col::RId, row));
  f.home = text(col::RHome);
  f.away = text(col::RAway);
  f.status = text(col::R_Status);
  f.score = text(col::R_Score);
  f.bukm = text(col::Bet);
  f.people = text(col::Bet2);
  f.update = text(col::last);
  // Market cells first, then the balances; text and colour both count, so a recoloured cell is a
  // changed figure.
  for (int c = col::MarketFirst; c <= col::MarketLast; ++c)
    f.figures.emplace_back(board.TextView(c, row), board.CellColor(c, row));
  for (int c = col::home_plus; c <= col::s04; ++c)
    f.figures.emplace_back(board.TextView(c, row), board.CellColor(c, row));
  return f;
}

CardFacts FactsOfId(const GridTable& board, const std::string& id) {
  return FactsOf(board, board.LastRowWithId(id));
}

QString DescribeAnalysis(const CardFacts& before, const CardFacts& after, bool onWorkBoard) {
  if (!before.present) return {};
  const QString match = QStringLiteral("%1 – %2").arg(before.home, before.away);
  // The status checked is the one from before the click; only SOON and LIVE matches pass.
  if (before.status != QLatin1String("SOON") && before.status != QLatin1String("LIVE")) {
    return QStringLiteral(
               "%1 was not analysed: it is %2, and only a match to come (SOON) or "
               "running (LIVE) is.")
        .arg(match, Shown(before.status));
  }
  if (!onWorkBoard) {
    return QStringLiteral(
               "%1 was not analysed: the work board's filter leaves it off the "
               "board.")
        .arg(match);
  }
  if (!after.present)
    return QStringLiteral("%1 was analysed and has left the favourites.").arg(match);
  int changed = 0;
  // Compared by position, up to the shorter of the two lists.
  for (std::size_t i = 0; i < before.figures.size() && i < after.figures.size(); ++i) {
    if (before.figures[i] != after.figures[i]) ++changed;
  }
  QStringList parts;
  parts << Change("Bukm.", before.bukm, after.bukm)
        << Change("People", before.people, after.people);
  if (before.update != after.update) parts << Change("figures as of", before.update, after.update);
  if (before.score != after.score) parts << Change("score", before.score, after.score);
  // Bukm., People and the update time unchanged and no figure changed: only the first two parts
  // are shown, so a score change alone is not mentioned.
  if (changed == 0 && before.bukm == after.bukm && before.people == after.people &&
      before.update == after.update) {
    return QStringLiteral("Analysed %1: nothing changed (%2).")
        .arg(match, parts.mid(0, 2).join(QStringLiteral(", ")));
  }
  parts << (changed == 1 ? QStringLiteral("1 figure changed")
                         : QStringLiteral("%1 figures changed").arg(changed));
  return QStringLiteral("Analysed %1: %2.").arg(match, parts.join(QStringLiteral(", ")));
}

QString DescribeSave(const QString& location, std::optional<bool> opened) {
  // An empty location means the file was not written.
  if (location.isEmpty()) return QStringLiteral("report.html could not be written.");
  QString text = QStringLiteral("Report written to %1").arg(location);
  if (!opened.has_value()) return text + QLatin1Char('.');
  if (*opened) return text + QStringLiteral(" and opened.");
  return text + QStringLiteral(" — no program could open it; open that file yourself.");
}

}  // namespace zelko::ui
