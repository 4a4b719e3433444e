/*
 * Builds the alert list frame: a header with a title and a hidden rules button, a hidden note
 * label, and a list widget of alerts with the newest at the top. Each added alert becomes a list
 * item that carries its match id under kMatchIdRole. A click or activation reads that id back and
 * emits matchChosen. A right click emits menuRequested with the id under the mouse, or an empty
 * one, and the point on the screen. After each insertion the list is trimmed to kKept items.
 */
#include "ui/alert_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelko::ui {
namespace {

// KindName yields a string_view, which need not end in a null, so its size is passed to fromUtf8
// explicitly.
QString KindText(alerts::AlertKind kind) {
  const std::string_view name = alerts::KindName(kind);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

AlertPanel::AlertPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("AlertPanel"));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* title = new QLabel(QStringLiteral("Alerts"));
  title->setObjectName(QStringLiteral("AlertTitle"));
  title->setStyleSheet(QStringLiteral("font-weight: bold;"));
  rules_ = new QToolButton;
  rules_->setObjectName(QStringLiteral("AlertRulesButton"));
  rules_->setText(QStringLiteral("Rules..."));
  rules_->setToolTip(
      QStringLiteral("Switch the kinds of alerts on and off, set their thresholds "
                     "and edit your own rules"));
  rules_->hide();
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->addWidget(title, 1);
  header->addWidget(rules_);
  layout->addLayout(header);
  note_ = new QLabel;
  note_->setObjectName(QStringLiteral("AlertNote"));
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);
  note_->setStyleSheet(QStringLiteral("background: #ffe082; color: #3e2723; padding: 2px;"));
  note_->hide();
  layout->addWidget(note_);
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("AlertList"));
  list_->setWordWrap(true);
  list_->setAlternatingRowColors(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(list_, 1);
  connect(list_, &QListWidget::itemClicked, this, &AlertPanel::Chosen);
  connect(list_, &QListWidget::itemActivated, this, &AlertPanel::Chosen);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a list the requested position is in viewport coordinates, so both itemAt and the mapping
  // to the screen use the viewport. Over empty space itemAt gives null and the menu is still
  // requested, with an empty id.
  connect(list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QListWidgetItem* item = list_->itemAt(pos);
    emit menuRequested(item != nullptr ? item->data(kMatchIdRole).toString() : QString(),
                       list_->viewport()->mapToGlobal(pos));
  });
}

void AlertPanel::Add(const alerts::Alert& alert) {
  // alert.time counts seconds since the epoch and is shown in local time, for example 14:05:09.
  const QString time =
      QDateTime::fromSecsSinceEpoch(alert.time).toString(QStringLiteral("HH:mm:ss"));
  auto* item =
      new QListWidgetItem(QStringLiteral("%1  %2").arg(time, QString::fromStdString(alert.text)));
  item->setData(kMatchIdRole, QString::fromStdString(alert.matchId));
  item->setToolTip(
      QStringLiteral("%1 (%2)").arg(QString::fromStdString(alert.rule), KindText(alert.kind)));
  // Row 0 keeps the newest first; the loop then deletes from the bottom, so the 501st alert drops
  // the oldest one. takeItem hands the item back to the caller, hence the delete.
  list_->insertItem(0, item);
  while (list_->count() > kKept) delete list_->takeItem(list_->count() - 1);
}

void AlertPanel::ShowNote(const QString& text) {
  note_->setText(text);
  note_->show();
}

void AlertPanel::Chosen(QListWidgetItem* item) {
  // An alert without a match id chooses nothing.
  if (item == nullptr) return;
  const QString id = item->data(kMatchIdRole).toString();
  if (!id.isEmpty()) emit matchChosen(id);
}

}  // namespace zelko::ui
