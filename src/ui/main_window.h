#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/form_events.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QUrl;

namespace zelko {
class MainForm;
class Platform;
namespace history {
class MarketHistory;
class MarketMovement;
}  // namespace history
namespace record {
class SignalRecord;
}  // namespace record
}  // namespace zelko

namespace zelko::ui {

class AlertDesk;
class CardView;
class ClickableLabel;
class FreshnessBar;
class GridModel;
class ImageLists;
class LegendDialog;
class MatchChartWindow;
class RecordPage;
class SearchBar;
class SideGrid;
class TransferGuard;

// The main window "ZELKO": the controls of the form, bound to MainForm. Every user action calls
// the form's handler of that control and then brings every control up to the form's state;
// the window keeps no state of its own that the handlers need. Every widget's objectName is
// its control name.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 1026;
  static constexpr int kClientHeight = 706;

  // Builds the controls and runs the form's creation step.
  MainWindow(MainForm& form, Platform& platform, const ImageLists& images,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  MainForm& Form() const { return form_; }
  const ImageLists& Images() const { return images_; }
  // Brings every control up to the form's state.
  void SyncFromForm();
  // Places the window in the middle of its screen.
  void Centre();
  // Requests then run off the window's thread through `guard`, which holds this window's input
  // and the form's handlers while one waits. Without a guard every handler runs at once.
  void SetTransferGuard(TransferGuard* guard);
  FreshnessBar* Freshness() const { return freshness_; }
  // The alerts raised by the form: the list beside the board, the sounds, the notifications.
  AlertDesk* Alerts() const { return alerts_; }
  // Adds the "Record" tab, after the form's own, on the signal record (null: no tab).
  void SetSignalRecord(record::SignalRecord* record);
  RecordPage* Record() const { return recordPage_; }
  // The markets' movement the cards mark (arrows, money badge, tooltips), on `clock` (the
  // system's when empty); null for none.
  void SetMarketMovement(const history::MarketMovement* movement,
                         std::function<std::int64_t()> clock = {});

  CardView* WorkBoard() const { return rx2_; }
  SearchBar* Search() const { return search_; }
  CardView* Favourites() const { return rx3_; }
  QTabWidget* Pages() const { return page_; }
  QTabWidget* InnerPages() const { return page2_; }
  // The LIVE tab's page, for pictures of the live table while its tab is hidden.
  QWidget* LivePage() const { return livePage_; }

  // The legend of the board (F1, the "?" button), with the current card of the work board.
  void ShowLegend();
  LegendDialog* Legend() const { return legend_; }
  // The platform tells here what became of every file or address it handed to the desktop:
  // the form's target, the URL and whether a program took it. SAVE reads it for its status
  // line.
  void NoteOpened(const std::string& target, const QUrl& url, bool opened);
  // A line of feedback on the favourites page, stamped with the time.
  void ShowStatus(const QString& text);

  // The market history the chart windows read; without one they keep what they see.
  void SetMarketHistory(history::MarketHistory* history) { history_ = history; }
  // The chart window of a match: from a card's context menu ("Chart…"), Ctrl+H on the current
  // card, or the favourites' "Chart…" button. Null when no card is current.
  MatchChartWindow* OpenChart(const std::string& matchId);
  MatchChartWindow* OpenChartOfCurrentCard(CardView* board);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs one handler of the form, then mirrors the form; while a request waits the guard holds
  // it. `tick` names the timer whose tick it is (1 or 2), 0 for anything else.
  void Handle(const std::function<void()>& handler, int tick = 0);

  QWidget* BuildLoginPage();
  QWidget* BuildBoardPage();
  QWidget* BuildWorkPage();
  QWidget* BuildFavouritesPage();
  QWidget* BuildLivePage();
  QWidget* BuildFilterBar();
  void SaveClicked();
  void FavouriteDoubleClicked(int column, int row);
  void InstallChartMenu(CardView* board);

  MainForm& form_;
  Platform& platform_;
  const ImageLists& images_;
  TransferGuard* guard_ = nullptr;
  history::MarketHistory* history_ = nullptr;
  bool resizable_ = false;

  QTabWidget* page_ = nullptr;
  QTabWidget* page2_ = nullptr;
  QWidget* livePage_ = nullptr;
  RecordPage* recordPage_ = nullptr;
  int formPageShown_ = -1;  // the form's active page when the window last showed it
  QLineEdit* loginedit_ = nullptr;
  QLineEdit* passedit_ = nullptr;
  QCheckBox* zap_ = nullptr;
  ClickableLabel* livetime_ = nullptr;
  ClickableLabel* livetime2_ = nullptr;
  FreshnessBar* freshness_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QCheckBox* checkers_[4] = {};
  QSpinBox* filtr_ = nullptr;
  QLabel* count_ = nullptr;
  QRadioButton* checker5_ = nullptr;
  QRadioButton* checker6_ = nullptr;
  QComboBox* sort_ = nullptr;
  QCheckBox* auto_ = nullptr;
  SearchBar* search_ = nullptr;
  QWidget* liveOption_ = nullptr;
  QSplitter* opt_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QLabel* cutNotice_ = nullptr;
  AlertDesk* alerts_ = nullptr;
  Subscription replyCuts_;
  LegendDialog* legend_ = nullptr;
  struct OpenNote {
    std::string target;
    QString location;
    bool opened;
  };
  std::optional<OpenNote> lastOpen_;

  GridModel* rxModel_ = nullptr;
  GridModel* rx2Model_ = nullptr;
  GridModel* rx3Model_ = nullptr;
  GridModel* sbxModel_ = nullptr;
  GridModel* liveModel_ = nullptr;
  GridModel* liveStatModel_ = nullptr;
  CardView* rx_ = nullptr;
  CardView* rx2_ = nullptr;
  CardView* rx3_ = nullptr;
  SideGrid* sbx_ = nullptr;
  SideGrid* liveGrid_ = nullptr;
  SideGrid* liveStatGrid_ = nullptr;
};

}  // namespace zelko::ui
