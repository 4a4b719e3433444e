#pragma once

#include <QString>

namespace zelko {
class Platform;
}

namespace zelko::ui {

class MainWindow;

struct ScreenshotPlan {
  QString dir;
  QString login;
  QString password;
  // When set ("HH:MM"), the demo service's clock is moved there after the login and the board
  // refreshed, so that the live events of the meantime show.
  QString advanceClockTo;
};

// Drives the window through a login on the service and saves pictures of its pages into the
// plan's folder: login.png, work_market.png, work_score.png, favourites.png, live.png, the legend
// (legend.png) and one card of the board in each view with its parts numbered as the legend
// numbers them (card_market.png, card_score.png), and the chart window of a match in play after
// the service's clock has run on (chart.png). Gives the exit status.
int TakeScreenshots(MainWindow& window, Platform& platform, const ScreenshotPlan& plan);

// Shows the window, saves a picture of it as it opens into `file` (PNG) and gives the exit
// status: `zelko --screenshot FILE`, for a check that an installed window starts and draws.
int SaveWindowPicture(MainWindow& window, const QString& file);

}  // namespace zelko::ui
