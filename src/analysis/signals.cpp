/*
 * Lists and posts the two kinds of betting signal to the service. SendStrangeBet drops money under
 * the threshold, and any MY value already listed with the same label. Otherwise it inserts a new
 * top row in SBX from the RX row and builds the query from that SBX row. SendBigBet builds its
 * query straight from the RX row. Both send through the sender's second client via Post, which
 * swallows failures, and pass names through R so that their spaces become the service's separator.
 */
#include "analysis/signals.h"

#include <cstdio>
#include <exception>
#include <string>

#include "feed/service_url.h"
#include "feed/text.h"
#include "grid/columns.h"

namespace zelko {
namespace {

// Money below this is not listed; exactly 1000 passes, since the check is money < 1000.
constexpr int kStrangeBetMinimum = 1000;

// Names go out with every space as ">>", the service's word separator.
std::string R(std::string_view text) {
  return ReplaceAll(text, " ", ">>");
}

// Formats a time as "hh:mm"; each part is taken modulo 100 so that the text always fits the
// eight-byte buffer.
std::string HoursMinutes(TimeOfDay time) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 100, time.minute % 100);
  return text;
}

// Scans every SBX row. A row matching both MY and the bet label counts as already listed, so one
// match can be listed once per label.
bool ListsAlready(const GridTable& sbx, std::string_view my, std::string_view bet) {
  for (int r = 0; r < sbx.RowCount(); ++r) {
    if (sbx.TextView(col::sbx::My, r) == my && sbx.TextView(col::sbx::Bet, r) == bet) return true;
  }
  return false;
}

// A signal's reply is never read and its failure changes nothing.
void Post(const SignalSender& sender, const std::string& url) {
  try {
    (void)ServiceGet(sender.idHttp2, url);
  } catch (const std::exception&) {
    // Swallowed: the caller carries on as if the signal had gone out.
  }
}

}  // namespace

void SendStrangeBet(const SignalSender& sender, const GridTable& rx, GridTable& sbx, int money,
                    int row, std::string_view odds, std::string_view bet, std::string_view status,
                    std::string_view score) {
  if (money < kStrangeBetMinimum) return;
  const std::string my = rx.CellText(col::RMy, row);
  const bool duplicate = ListsAlready(sbx, my, bet);
  // A missing score, "-" or empty, is listed and sent as "0:0".
  const std::string_view shownScore = (score == "-" || score.empty()) ? "0:0" : score;
  if (duplicate) return;

  // The new signal always goes in row 0, so SBX lists the newest first; every cell below is
  // written at row 0.
  sbx.InsertRow(0);
  sbx.SetCellText(col::sbx::My, 0, my);
  sbx.SetCellInteger(col::sbx::Flag, 0, rx.CellInteger(col::RFlag, row));
  sbx.SetCellHint(col::sbx::Flag, 0, rx.CellHint(col::RFlag, row));
  sbx.SetCellText(col::sbx::Time, 0, rx.TextView(col::RTime, row));
  sbx.SetCellText(col::sbx::Home, 0, rx.TextView(col::RHome, row));
  sbx.SetCellText(col::sbx::Away, 0, rx.TextView(col::RAway, row));
  sbx.SetCellText(col::sbx::Bet, 0, bet);
  sbx.SetCellText(col::sbx::Odd, 0, odds);
  sbx.SetCellInteger(col::sbx::Sum, 0, money);
  // Without a clock, the time of the bet is formatted from a default TimeOfDay.
  sbx.SetCellText(col::sbx::TimeBet, 0,
                  HoursMinutes(sender.localTime ? sender.localTime() : TimeOfDay{}));
  sbx.SetCellText(col::sbx::Score, 0, shownScore);
  sbx.SetCellText(col::sbx::Status, 0, status);
  // Only LIVE and SOON get a colour; any other status leaves the cell's colour as it was.
  if (status == "LIVE") {
    sbx.SetCellColor(col::sbx::Status, 0, colors::kRed);
  } else if (status == "SOON") {
    sbx.SetCellColor(col::sbx::Status, 0, colors::kGrey);
  }

  // The request is read back from the listed row, so it carries exactly what the list shows.
  QueryUrl url(sender.host, "/bf/sb.php?");
  url.Add("id=", sbx.TextView(col::sbx::My, 0))
      .Add("&chemp=", R(sbx.CellHint(col::sbx::Flag, 0)))
      .Add("&time=", sbx.TextView(col::sbx::Time, 0))
      .Add("&home=", R(sbx.TextView(col::sbx::Home, 0)))
      .Add("&away=", R(sbx.TextView(col::sbx::Away, 0)))
      .Add("&bet=", R(sbx.TextView(col::sbx::Bet, 0)))
      .Add("&kf=", sbx.TextView(col::sbx::Odd, 0))
      .Add("&sum=", sbx.TextView(col::sbx::Sum, 0))
      .Add("&status=", sbx.TextView(col::sbx::Status, 0))
      .Add("&score=", sbx.TextView(col::sbx::Score, 0));
  Post(sender, url.str());
}

// Unlike SendStrangeBet, nothing here filters or lists: every call posts. The bet label and odds
// go out without the separator replacement, and the fixed "my=bb" marks the kind.
void SendBigBet(const SignalSender& sender, const GridTable& rx, int row, std::string_view odds,
                std::string_view bet) {
  QueryUrl url(sender.host, "/bf/bb.php?");
  url.Add("id=", rx.TextView(col::RId, row))
      .Add("&date=", rx.TextView(col::RDate, row))
      .Add("&chemp=", R(rx.CellHint(col::RFlag, row)))
      .Add("&time=", rx.TextView(col::RTime, row))
      .Add("&home=", R(rx.TextView(col::RHome, row)))
      .Add("&away=", R(rx.TextView(col::RAway, row)))
      .Add("&bet=", bet)
      .Add("&kf=", odds)
      .AddRaw("&my=bb");
  Post(sender, url.str());
}

}  // namespace zelko
