/*
 * Builds the main window as a Qt widget tree over a MainForm, and sends every user action and
 * timer tick to a form method through Handle. Handle runs the method, either at once or through a
 * TransferGuard when one is set, and then calls SyncFromForm, which copies the form's captions,
 * values, tab states and timer flags back into the widgets. Those values are written with the
 * widgets' signals blocked, so the copy does not come back as a user action. Six GridModels wrap
 * the form's tables, and the card views and side grids are built on them. The constructor builds
 * the login, board and live pages; the record page, the guard and a market movement are attached
 * later through their setters.
 */
#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/main_form.h"
#include "app/platform.h"
#include "favourites/report.h"
#include "feed/service_url.h"
#include "grid/columns.h"
#include "ui/activity_notes.h"
#include "ui/alert_desk.h"
#include "ui/alert_panel.h"
#include "ui/card_view.h"
#include "ui/clickable_label.h"
#include "ui/freshness_bar.h"
#include "ui/grid_model.h"
#include "ui/image_lists.h"
#include "ui/legend_dialog.h"
#include "ui/login_page.h"
#include "ui/match_chart_window.h"
#include "ui/record_page.h"
#include "ui/search_bar.h"
#include "ui/shortcuts.h"
#include "ui/side_grid.h"
#include "ui/transfer_guard.h"
#include "ui/window_settings.h"
#include "ui/wrap_layout.h"
#include "zelko_version.h"

namespace zelko::ui {
namespace {

// Tab pictures from ImageList2.
constexpr int kAboutIcon = 6;
// Indexes into the tab picture list; the Zelko and LIVE tabs use the same index.
constexpr int kZelkoIcon = 2;
constexpr int kLiveIcon = 2;
constexpr int kWorkIcon = 3;
constexpr int kFavoriteIcon = 5;

// Pixel width of each of the two countdown labels at the top of the board page.
constexpr int kCountdownWidth = 180;
// Fixed pixel height of the StrangeBets and LIVE group boxes along the bottom of the board page.
constexpr int kBottomHeight = 168;

// Converts std::string to QString, reading the bytes as UTF-8.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression; selectors such as #LoginPanel in the style sheets match
// these names.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Sets a widget's value without letting it report the change back as a user action.
template <typename W, typename F>
void Quietly(W* widget, F&& set) {
  // blockSignals returns the previous state, and restoring that state instead of forcing false
  // keeps a nested Quietly from unblocking its caller's widget early.
  const bool old = widget->blockSignals(true);
  set();
  widget->blockSignals(old);
}

}  // namespace

// The models come first because the page builders construct views on them, and SetMarketMovement
// comes after the pages because it uses the three card views.
MainWindow::MainWindow(MainForm& form, Platform& platform, const ImageLists& images,
                       QWidget* parent)
    : QWidget(parent), form_(form), platform_(platform), images_(images) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);

  // Each model wraps one of the form's tables; all six are children of the window and are
  // destroyed with it.
  rxModel_ = new GridModel(form_.RX(), images_, this);
  rx2Model_ = new GridModel(form_.RX2(), images_, this);
  rx3Model_ = new GridModel(form_.RX3(), images_, this);
  sbxModel_ = new GridModel(form_.SBX(), images_, this);
  liveModel_ = new GridModel(form_.LiveGrid(), images_, this);
  liveStatModel_ = new GridModel(form_.LiveStatGrid(), images_, this);

  // The order in which tabs are added gives the indexes that SyncFromForm uses for PageTabs and
  // PageActive: 0 is the login page, 1 the board, 2 the live page.
  page_ = Named(new QTabWidget(this), "Page");
  page_->addTab(BuildLoginPage(), images_.TabIcon(kAboutIcon), QStringLiteral("ABOUT"));
  page_->addTab(BuildBoardPage(), images_.TabIcon(kZelkoIcon), QStringLiteral("Zelko"));
  page_->addTab(BuildLivePage(), images_.TabIcon(kLiveIcon), QStringLiteral("LIVE"));
  page_->widget(0)->setObjectName(QStringLiteral("TS"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page_);

  timer1_ = Named(new QTimer(this), "Timer1");
  timer2_ = Named(new QTimer(this), "Timer2");
  // Both timers fire once a second, but SyncFromForm starts and stops them to match the form's
  // flags.
  timer1_->setInterval(1000);
  timer2_->setInterval(1000);
  // A tick of a disabled timer is dropped: the form's own flag decides, also for a tick that
  // was held while a request waited.
  connect(timer1_, &QTimer::timeout, this, [this] {
    if (!form_.Timer1().enabled) return;
    Handle(
        [this] {
          if (form_.Timer1().enabled) form_.Timer1Timer();
        },
        1);
  });
  connect(timer2_, &QTimer::timeout, this, [this] {
    if (!form_.Timer2().enabled) return;
    Handle(
        [this] {
          if (form_.Timer2().enabled) form_.Timer2Timer();
        },
        2);
  });

  // F1 opens the same legend as the "?" button on the board.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setObjectName(QStringLiteral("LegendShortcut"));
  connect(help, &QShortcut::activated, this, &MainWindow::ShowLegend);

  // Gives the three card views their sources with no movement, so live scores already work before
  // a movement is set.
  SetMarketMovement(nullptr);

  // Fixed in size until the login.
  setFixedSize(kClientWidth, kClientHeight);
  // FormCreate goes through Handle so that the widgets take the form's first state at once; the
  // shortcuts are installed after it, when every named widget exists.
  Handle([this] { form_.FormCreate(); });
  InstallShortcuts(*this);
}

MainWindow::~MainWindow() = default;

// Without a guard the handler and the sync run inline. With a guard, both are wrapped in one
// closure, so the sync always follows the handler whenever the guard runs it. Timer ticks pass 1
// or 2 as tick.
void MainWindow::Handle(const std::function<void()>& handler, int tick) {
  if (guard_ == nullptr) {
    handler();
    SyncFromForm();
    return;
  }
  guard_->RunHandler(
      [this, handler] {
        handler();
        SyncFromForm();
      },
      tick);
}

void MainWindow::SetSignalRecord(record::SignalRecord* record) {
  // Only one record page is ever made: a null record, or a call after the page exists, does
  // nothing. The page is added after the three form pages, without an icon, and gets a clock in
  // Unix seconds.
  if (record == nullptr || recordPage_ != nullptr) return;
  recordPage_ = new RecordPage(*record, [] { return QDateTime::currentSecsSinceEpoch(); });
  page_->addTab(recordPage_, QStringLiteral("Record"));
  // A graded signal opens the chart of its match: what the market did around it.
  connect(recordPage_->Signals(), &QTableWidget::cellClicked, this, [this](int row, int) {
    // Each signal row keeps its match id in the first column's item under UserRole + 1; a row
    // without that item or with an empty id opens nothing.
    const QTableWidgetItem* first = recordPage_->Signals()->item(row, 0);
    if (first == nullptr) return;
    const QString id = first->data(Qt::UserRole + 1).toString();
    if (!id.isEmpty()) OpenChart(id.toStdString());
  });
}

// Passing null sends handlers inline again; a non-null guard is told about this window.
void MainWindow::SetTransferGuard(TransferGuard* guard) {
  guard_ = guard;
  if (guard_ != nullptr) guard_->SetWindow(this);
}

// Each of the three card views gets the same movement, which may be null, the live table and the
// clock.
void MainWindow::SetMarketMovement(const history::MarketMovement* movement,
                                   std::function<std::int64_t()> clock) {
  // A live card's score reads the live centre's statistics, with or without a movement.
  for (CardView* board : {rx_, rx2_, rx3_}) {
    board->SetSources(CardSources{movement, &form_.LiveGrid(), clock});
  }
}

// A centred panel holds the login fields, a remember box, the login button, the site link and the
// version.
QWidget* MainWindow::BuildLoginPage() {
  auto* page = new LoginPage;
  auto* panel = Named(new QFrame(page), "LoginPanel");
  panel->setStyleSheet(QStringLiteral(
      "#LoginPanel { background: rgba(8, 32, 20, 190); border: 1px solid #9ccfb0;"
      " border-radius: 8px; }"
      "#LoginPanel QLabel, #LoginPanel QCheckBox { color: #f2f8f4; font-weight: bold; }"
      "#LoginPanel QLabel a { color: #ffe082; }"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(24, 20, 24, 16);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);

  loginedit_ = Named(new QLineEdit, "loginedit");
  passedit_ = Named(new QLineEdit, "passedit");
  passedit_->setEchoMode(QLineEdit::Password);
  loginedit_->setMinimumWidth(200);
  zap_ = Named(new QCheckBox(QStringLiteral("Запомнить")), "zap");
  auto* login = Named(new QPushButton(QStringLiteral("LOGIN")), "spSkinXFormButton7");
  login->setDefault(true);
  login->setMinimumHeight(28);

  grid->addWidget(Named(new QLabel(QStringLiteral("LOGIN")), "Label1"), 0, 0);
  grid->addWidget(loginedit_, 0, 1);
  grid->addWidget(Named(new QLabel(QStringLiteral("PASSWORD")), "Label2"), 1, 0);
  grid->addWidget(passedit_, 1, 1);
  grid->addWidget(zap_, 2, 1);
  grid->addWidget(login, 3, 0, 1, 2);

  // The link text and its target are both built from the site host. Qt is told not to open the
  // link itself, so activation goes only to the platform's shell opener.
  const QString site = QString::fromLatin1(kProductSiteHost);
  auto* siteLabel = Named(new QLabel(QStringLiteral("Сайт программы:")), "Label3");
  auto* link = Named(
      new QLabel(QStringLiteral("<a href=\"http://%1\" style=\"color:#ffe082\">%1</a>").arg(site)),
      "Link");
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setOpenExternalLinks(false);
  connect(link, &QLabel::linkActivated, this,
          [this](const QString& url) { platform_.OpenWithShell(url.toStdString()); });
  grid->addWidget(siteLabel, 4, 0);
  grid->addWidget(link, 4, 1);
  grid->addWidget(Named(new QLabel(QStringLiteral("Version: " ZELKO_VERSION)), "Label4"), 5, 0, 1,
                  2, Qt::AlignRight);

  // Typing is passed straight to the form without Handle, so no sync runs on each key;
  // SyncFromForm compares the text first, so what is being typed is left alone.
  connect(loginedit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.SetLoginText(text.toStdString()); });
  connect(passedit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.SetPasswordText(text.toStdString()); });
  // Pressing Enter in the password field clicks the login button, which does go through Handle.
  connect(passedit_, &QLineEdit::returnPressed, login, &QPushButton::click);
  connect(zap_, &QCheckBox::clicked, this, [this] { Handle([this] { form_.zapClick(); }); });
  connect(login, &QPushButton::clicked, this,
          [this] { Handle([this] { form_.spSkinXFormButton7Click(); }); });

  // The stretches put five parts of the free height above the panel and four below, so the panel
  // sits a little under the middle.
  auto* outer = new QVBoxLayout(page);
  outer->addStretch(5);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(panel);
  row->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(4);
  return page;
}

// Top row: countdown, progress bar, cut notice, freshness bar, alert button, legend button and
// second countdown; then the Work and Favorite tabs with the alert panel beside them; then the two
// side grids.
QWidget* MainWindow::BuildBoardPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(2);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(4, 0, 4, 0);
  livetime2_ = Named(new ClickableLabel, "livetime2");
  livetime_ = Named(new ClickableLabel, "livetime");
  for (QLabel* label : {livetime2_, livetime_}) {
    label->setFixedWidth(kCountdownWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(20);
  }
  livetime2_->setFrameShape(QFrame::Panel);
  livetime2_->setFrameShadow(QFrame::Sunken);
  progress_ = Named(new QProgressBar, "progress");
  // Hidden until the form's gauge asks for it in SyncFromForm.
  progress_->setVisible(false);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(14);
  connect(livetime_, &ClickableLabel::clicked, this,
          [this] { Handle([this] { form_.livetimeClick(); }); });
  connect(livetime2_, &ClickableLabel::clicked, this,
          [this] { Handle([this] { form_.livetime2Click(); }); });
  auto* legend = Named(new QToolButton, "LegendButton");
  legend->setText(QStringLiteral("?"));
  legend->setToolTip(QStringLiteral("How to read the board (F1)"));
  legend->setFixedHeight(20);
  connect(legend, &QToolButton::clicked, this, &MainWindow::ShowLegend);
  freshness_ = new FreshnessBar(form_, platform_);
  // Shown once a reply was cut at the record cap: the board then lacks matches.
  cutNotice_ = Named(new QLabel, "ReplyCutNotice");
  cutNotice_->setStyleSheet(QStringLiteral("background: #ffe082; color: #3e2723; padding: 0 4px;"));
  cutNotice_->setText(QStringLiteral("Matches left out"));
  cutNotice_->hide();
  // The subscription is kept in replyCuts_. Each cut replaces the tooltip with its own
  // description, and nothing here hides the notice again.
  replyCuts_ = form_.Events().Subscribe<ReplyCut>([this](const ReplyCut& cut) {
    cutNotice_->setToolTip(Q(ReplyCutNotice(cut)));
    cutNotice_->show();
  });
  top->addWidget(livetime2_);
  top->addWidget(progress_, 1);
  top->addStretch();
  top->addWidget(cutNotice_);
  top->addWidget(freshness_);
  // The alert desk supplies both the button in the top row and the panel beside the tabs.
  alerts_ = new AlertDesk(*this, form_);
  top->addWidget(alerts_->Button());
  top->addWidget(legend);
  top->addWidget(livetime_);
  layout->addLayout(top);

  page2_ = Named(new QTabWidget, "Page2");
  page2_->addTab(BuildWorkPage(), images_.TabIcon(kWorkIcon), QStringLiteral("Work"));
  page2_->addTab(BuildFavouritesPage(), images_.TabIcon(kFavoriteIcon), QStringLiteral("Favorite"));
  // Tab changes go straight to the form. SyncFromForm sets the index with signals blocked, so its
  // own change does not loop back here.
  connect(page2_, &QTabWidget::currentChanged, this,
          [this](int index) { form_.SetPage2Active(index); });
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(2);
  middle->addWidget(page2_, 1);
  middle->addWidget(alerts_->Panel());
  layout->addLayout(middle, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(2, 0, 2, 2);
  auto* strange = Named(new QGroupBox(QStringLiteral("StrangeBets")), "StrangeBetsBox");
  sbx_ = Named(new SideGrid(sbxModel_, false, colors::kHighlight), "SBX");
  (new QVBoxLayout(strange))->addWidget(sbx_);
  auto* live = Named(new QGroupBox(QStringLiteral("LIVE")), "LiveBox");
  liveStatGrid_ = Named(new SideGrid(liveStatModel_, true, colors::kHighlight), "LiveStatGrid");
  liveStatGrid_->SetStretchColumns({col::stat::Home, col::stat::Away});
  (new QVBoxLayout(live))->addWidget(liveStatGrid_);
  for (QGroupBox* box : {strange, live}) {
    box->layout()->setContentsMargins(2, 2, 2, 2);
    box->setFixedHeight(kBottomHeight);
  }
  // Free width is split 47 to 53: of 1000 spare pixels, about 470 go to StrangeBets and 530 to
  // LIVE.
  bottom->addWidget(strange, 47);
  bottom->addWidget(live, 53);
  layout->addLayout(bottom);
  return page;
}

QWidget* MainWindow::BuildFilterBar() {
  auto* bar = Named(new QFrame, "FilterBar");
  // Two groups, side by side when the board has the window's width; the actions go under the
  // filters when the alert list beside the board leaves too little room for both.
  auto* rows = new WrapLayout(bar);
  rows->setContentsMargins(4, 0, 4, 0);
  rows->setSpacing(6);
  auto* filters = Named(new QWidget, "FilterBarFilters");
  auto* actions = Named(new QWidget, "FilterBarActions");
  rows->addWidget(filters);
  rows->addWidget(actions);
  auto* layout = new QHBoxLayout(filters);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  auto* status = Named(new QGroupBox(QStringLiteral("Status")), "StatusBox");
  status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(6, 0, 6, 2);
  statusLayout->setSpacing(6);
  // Box i is reported to the form as number i + 1, so LIVE is 1 and CANCEL is 4; SyncFromForm
  // reads live, soon, finish and cancel in this same order.
  static constexpr const char* kStatusNames[4] = {"checker1", "checker2", "checker3", "checker4"};
  static constexpr const char* kStatusCaptions[4] = {"LIVE", "SOON", "FINISH", "CANCEL"};
  for (int i = 0; i < 4; ++i) {
    auto* box = Named(new QCheckBox(QLatin1String(kStatusCaptions[i])), kStatusNames[i]);
    checkers_[i] = box;
    statusLayout->addWidget(box);
    connect(box, &QCheckBox::clicked, this,
            [this, i] { Handle([this, i] { form_.StatusBoxClick(i + 1); }); });
  }
  layout->addWidget(status);

  layout->addWidget(Named(new QLabel(QStringLiteral("Money >")), "MoneyLabel"));
  filtr_ = Named(new QSpinBox, "filtr");
  // The upper bound still fits in an int, and the form is given the spin box's text rather than
  // its number.
  filtr_->setRange(0, 999999999);
  filtr_->setSingleStep(1);
  filtr_->setValue(0);
  filtr_->setMinimumWidth(72);
  connect(filtr_, &QSpinBox::textChanged, this, [this](const QString& text) {
    Handle([this, text] { form_.filtrChange(text.toStdString()); });
  });
  layout->addWidget(filtr_);

  auto* view = Named(new QFrame, "ViewBox");
  auto* viewLayout = new QHBoxLayout(view);
  viewLayout->setContentsMargins(0, 0, 0, 0);
  // Both radio buttons share the frame as their parent, so Qt keeps exactly one of them checked.
  checker5_ = Named(new QRadioButton(QStringLiteral("Zelko")), "checker5");
  checker6_ = Named(new QRadioButton(QStringLiteral("Score")), "checker6");
  viewLayout->addWidget(checker5_);
  viewLayout->addWidget(checker6_);
  connect(checker5_, &QRadioButton::clicked, this,
          [this] { Handle([this] { form_.checker5Click(); }); });
  connect(checker6_, &QRadioButton::clicked, this,
          [this] { Handle([this] { form_.checker6Click(); }); });
  layout->addWidget(view);
  layout->addStretch(1);

  layout = new QHBoxLayout(actions);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(Named(new QLabel(QStringLiteral("Sort")), "SortLabel"));
  sort_ = Named(new QComboBox, "sort");
  // The chosen item's text is what the form receives, and SyncFromForm selects an item by that
  // same text.
  sort_->addItems({QStringLiteral("Time"), QStringLiteral("Tournament"), QStringLiteral("Status"),
                   QStringLiteral("Bukm."), QStringLiteral("People"), QStringLiteral("Update")});
  sort_->setEditable(false);
  connect(sort_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    Handle([this, text] { form_.sortChange(text.toStdString()); });
  });
  layout->addWidget(sort_);

  auto* ar = Named(new QPushButton(QStringLiteral("Refresh")), "ar");
  connect(ar, &QPushButton::clicked, this, [this] { Handle([this] { form_.arClick(); }); });
  layout->addWidget(ar);
  auto_ = Named(new QCheckBox(QStringLiteral("Auto Update Score")), "auto");
  connect(auto_, &QCheckBox::clicked, this, [this] { Handle([this] { form_.autoClick(); }); });
  layout->addWidget(auto_);

  layout->addStretch(1);
  count_ = Named(new QLabel, "count");
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  count_->setMinimumWidth(80);
  layout->addWidget(count_);
  return bar;
}

QWidget* MainWindow::BuildWorkPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(BuildFilterBar());
  search_ = new SearchBar;
  connect(search_, &SearchBar::searchEdited, this, [this](const QString& text) {
    Handle([this, text] { form_.searchChange(text.toStdString()); });
  });
  connect(search_, &SearchBar::leagueChosen, this, [this](const QString& league) {
    Handle([this, league] { form_.leagueChange(league.toStdString()); });
  });
  layout->addWidget(search_);
  // RX, the master board, lies under RX2 and is never seen.
  rx_ = Named(new CardView(rxModel_, page), "RX");
  rx_->hide();
  rx2_ = Named(new CardView(rx2Model_), "RX2");
  connect(rx2_, &CardView::cellClicked, this, [this](int column, int row) {
    Handle([this, column, row] { form_.RX2CellClick(column, row); });
  });
  connect(rx2_, &CardView::cellDoubleClicked, this, [this](int column, int row) {
    Handle([this, column, row] { form_.RX2CellDblClick(column, row); });
  });
  InstallChartMenu(rx2_);
  // Double clicks on the hidden master board still reach the form through Handle.
  connect(rx_, &CardView::cellDoubleClicked, this, [this](int column, int row) {
    Handle([this, column, row] { form_.RXCellDblClick(column, row); });
  });
  layout->addWidget(rx2_, 1);
  return page;
}

QWidget* MainWindow::BuildFavouritesPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(2);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 0, 4, 0);
  statusLine_ = Named(new QLabel, "StatusLine");
  statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusLine_->setTextFormat(Qt::PlainText);
  statusLine_->setMinimumWidth(0);
  statusLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(statusLine_, 1);
  auto* save = Named(new QPushButton(QStringLiteral("SAVE")), "spSkinXFormButton1");
  connect(save, &QPushButton::clicked, this, &MainWindow::SaveClicked);
  auto* chart = Named(new QPushButton(QStringLiteral("Chart…")), "ChartButton");
  // rx3_ is read when the button is clicked, not when the lambda is made, so creating it later in
  // this function is fine.
  connect(chart, &QPushButton::clicked, this, [this] { OpenChartOfCurrentCard(rx3_); });
  bar->addWidget(chart);
  bar->addWidget(save);
  layout->addLayout(bar);
  rx3_ = Named(new CardView(rx3Model_), "RX3");
  connect(rx3_, &CardView::cellClicked, this, [this](int column, int row) {
    Handle([this, column, row] { form_.RX3CellClick(column, row); });
  });
  // Goes through FavouriteDoubleClicked instead of Handle directly, so that the status line can
  // describe what the analysis did.
  connect(rx3_, &CardView::cellDoubleClicked, this, &MainWindow::FavouriteDoubleClicked);
  layout->addWidget(rx3_, 1);
  InstallChartMenu(rx3_);
  return page;
}

QWidget* MainWindow::BuildLivePage() {
  livePage_ = new QWidget;
  auto* layout = new QVBoxLayout(livePage_);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  auto* option = Named(new QPushButton(QStringLiteral("Option")), "spSkinXFormButton2");
  connect(option, &QPushButton::clicked, this,
          [this] { Handle([this] { form_.spSkinXFormButton2Click(); }); });
  bar->addWidget(option);
  bar->addStretch(1);
  layout->addLayout(bar);

  auto* body = new QHBoxLayout;
  liveGrid_ = Named(new SideGrid(liveModel_, true, colors::kDarkRed), "LiveGrid");
  body->addWidget(liveGrid_, 1);
  liveOption_ = Named(new QFrame, "LiveOption");
  // The option panel and its splitter start hidden; SyncFromForm shows or hides both from
  // LiveOptionVisible.
  static_cast<QFrame*>(liveOption_)->setFrameShape(QFrame::StyledPanel);
  liveOption_->setFixedWidth(320);
  auto* optionLayout = new QVBoxLayout(liveOption_);
  optionLayout->setContentsMargins(2, 2, 2, 2);
  opt_ = Named(new QSplitter(Qt::Vertical), "opt");
  // Where the broadcast page was shown; no operation uses it, so it stays an empty panel.
  auto* placeholder = Named(new QLabel, "WebBrowser1");
  placeholder->setAlignment(Qt::AlignCenter);
  placeholder->setFrameShape(QFrame::Box);
  opt_->addWidget(placeholder);
  optionLayout->addWidget(opt_);
  body->addWidget(liveOption_);
  liveOption_->hide();
  opt_->hide();
  layout->addLayout(body, 1);
  return livePage_;
}

void MainWindow::SaveClicked() {
  // Cleared first, so only an open noted through NoteOpened while this handler runs is described.
  lastOpen_.reset();
  Handle([this] { form_.spSkinXFormButton1Click(); });
  // The form hands the report to the desktop right after writing it, and not at all when the
  // write failed.
  if (lastOpen_ && lastOpen_->target == kReportFile) {
    ShowStatus(DescribeSave(lastOpen_->location, lastOpen_->opened));
  } else {
    ShowStatus(DescribeSave({}, std::nullopt));
  }
}

void MainWindow::FavouriteDoubleClicked(int column, int row) {
  // The facts are taken before the handler runs because it may change RX3; afterwards the card is
  // looked up again by id, as its row may have moved.
  const CardFacts before = FactsOf(form_.RX3(), row);
  const bool onWorkBoard = before.present && form_.RX2().LastRowWithId(before.id) >= 0;
  Handle([this, column, row] { form_.RX3CellDblClick(column, row); });
  // A click on a row with no card runs the handler but leaves the status line as it was.
  if (!before.present) return;
  ShowStatus(DescribeAnalysis(before, FactsOfId(form_.RX3(), before.id), onWorkBoard));
}

void MainWindow::InstallChartMenu(CardView* board) {
  // A right click on empty space shows no menu. Otherwise the clicked card becomes current first,
  // so the chart action reads that card; exec blocks until the menu closes.
  board->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(board, &QWidget::customContextMenuRequested, this, [this, board](const QPoint& at) {
    const QModelIndex card = board->indexAt(at);
    if (!card.isValid()) return;
    board->setCurrentIndex(card);
    QMenu menu(board);
    menu.addAction(QStringLiteral("Chart…"), this,
                   [this, board] { OpenChartOfCurrentCard(board); });
    menu.exec(board->viewport()->mapToGlobal(at));
  });
}

MatchChartWindow* MainWindow::OpenChart(const std::string& matchId) {
  return OpenMatchChart(*this, form_, history_, matchId);
}

MatchChartWindow* MainWindow::OpenChartOfCurrentCard(CardView* board) {
  const QModelIndex current = board->currentIndex();
  // The favourites view reads RX3; any other view reads RX2.
  const GridTable& grid = board == rx3_ ? form_.RX3() : form_.RX2();
  // An invalid index or a row past the table's end opens nothing; only the favourites view says
  // why, in its status line.
  if (!current.isValid() || current.row() >= grid.RowCount()) {
    if (board == rx3_) ShowStatus(QStringLiteral("Choose a card for its chart."));
    return nullptr;
  }
  return OpenChart(std::string(grid.TextView(col::RId, current.row())));
}

void MainWindow::NoteOpened(const std::string& target, const QUrl& url, bool opened) {
  // Local files are kept as a file path and other URLs as their full text.
  lastOpen_ = OpenNote{target, url.isLocalFile() ? url.toLocalFile() : url.toString(), opened};
}

void MainWindow::ShowStatus(const QString& text) {
  // A status such as "Saved" is shown as "14:05:09  Saved"; the tooltip keeps the text without the
  // time.
  const QString line =
      QStringLiteral("%1  %2").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), text);
  statusLine_->setText(line);
  statusLine_->setToolTip(text);
}

void MainWindow::ShowLegend() {
  // The dialog is made on first use and reused afterwards, keeping its shortcuts text.
  if (!legend_) {
    legend_ = new LegendDialog(images_, this);
    legend_->SetKeyboardShortcutsHtml(ShortcutsHtml());
  }
  // The card the user is on, else the first of the board.
  const GridTable& board = form_.RX2();
  int row = rx2_->currentIndex().isValid() ? rx2_->currentIndex().row() : 0;
  // A current row of 5 on a board of 3 rows falls back to row 0, and an empty board gives -1.
  if (row >= board.RowCount()) row = board.RowCount() > 0 ? 0 : -1;
  legend_->ShowCard(board, row);
  legend_->show();
  legend_->raise();
  legend_->activateWindow();
}

void MainWindow::SyncFromForm() {
  setWindowTitle(Q(form_.Caption()));
  // The size limits are lifted once, the first time the form reports itself resizable, and are not
  // fixed again.
  if (form_.Resizable() && !resizable_) {
    resizable_ = true;
    setMinimumSize(640, 480);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    RestoreWindowSize(*this);
  }

  Quietly(page_, [this] {
    const auto& tabs = form_.PageTabs();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
      page_->setTabText(i, Q(tabs[static_cast<std::size_t>(i)].caption));
      page_->setTabVisible(i, tabs[static_cast<std::size_t>(i)].visible);
    }
    // The Record tab is the window's own: the form's page is shown again when it changes.
    if (recordPage_ == nullptr || page_->currentWidget() != recordPage_ ||
        form_.PageActive() != formPageShown_) {
      page_->setCurrentIndex(form_.PageActive());
    }
    formPageShown_ = form_.PageActive();
  });
  Quietly(page2_, [this] {
    const auto& tabs = form_.Page2Tabs();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
      page2_->setTabText(i, Q(tabs[static_cast<std::size_t>(i)].caption));
      page2_->setTabVisible(i, tabs[static_cast<std::size_t>(i)].visible);
    }
    page2_->setCurrentIndex(form_.Page2Active());
  });

  livetime_->setText(Q(form_.livetime()));
  livetime2_->setText(Q(form_.livetime2()));
  freshness_->Refresh();
  count_->setText(Q(form_.count()));
  const Gauge& gauge = form_.progress();
  progress_->setMaximum(gauge.max);
  progress_->setValue(gauge.position);
  progress_->setVisible(gauge.visible);

  Quietly(loginedit_, [this] {
    // Setting the text only when it differs keeps the cursor and selection while the user types.
    if (loginedit_->text().toStdString() != form_.loginedit())
      loginedit_->setText(Q(form_.loginedit()));
  });
  Quietly(passedit_, [this] {
    if (passedit_->text().toStdString() != form_.passedit())
      passedit_->setText(Q(form_.passedit()));
  });
  Quietly(zap_, [this] { zap_->setChecked(form_.zap()); });
  const StatusBoxes& status = form_.statusBoxes();
  const bool states[4] = {status.live, status.soon, status.finish, status.cancel};
  for (int i = 0; i < 4; ++i)
    Quietly(checkers_[i], [this, i, &states] { checkers_[i]->setChecked(states[i]); });
  Quietly(filtr_, [this] {
    // A form value that is not an integer leaves the box's value as it was.
    if (filtr_->text().toStdString() == form_.filtr()) return;
    bool ok = false;
    const int value = Q(form_.filtr()).toInt(&ok);
    if (ok) filtr_->setValue(value);
  });
  Quietly(checker5_, [this] { checker5_->setChecked(form_.checker5()); });
  Quietly(checker6_, [this] { checker6_->setChecked(form_.checker6()); });
  Quietly(sort_, [this] {
    // On a non-editable combo box, setCurrentText selects the item with that text if one exists.
    if (sort_->currentText().toStdString() != form_.sort()) sort_->setCurrentText(Q(form_.sort()));
  });
  Quietly(auto_, [this] { auto_->setChecked(form_.autoUpdate()); });
  search_->Show(form_.search(), form_.Leagues());

  liveOption_->setVisible(form_.LiveOptionVisible());
  opt_->setVisible(form_.LiveOptionVisible());

  // The timers run only while the form has them enabled; a timer started again counts a full
  // second from now, as a tick ends before the next second starts.
  for (auto [timer, enabled] :
       {std::pair{timer1_, form_.Timer1().enabled}, std::pair{timer2_, form_.Timer2().enabled}}) {
    // QTimer::start counts its interval again from now.
    if (enabled && !timer->isActive()) timer->start();
    if (!enabled && timer->isActive()) timer->stop();
  }
}

void MainWindow::Centre() {
  // The window's own screen is used when it has one, else the primary screen; with neither, the
  // window stays where it is.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // frameGeometry includes the title bar and border, so the whole outer window is centred in the
  // area free of task bars.
  QRect frame = frameGeometry();
  frame.moveCenter(area.center());
  move(frame.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window ends the application; only the window's own places are kept. A request
  // under way is ended, not awaited.
  SaveWindowPlace(*this);
  // The window's place is saved before a waiting request is abandoned, and the close is always
  // accepted.
  if (guard_ != nullptr && guard_->Waiting()) guard_->Abandon();
  event->accept();
}

}  // namespace zelko::ui
