#include "ui/history_notices.h"

#include <QMessageBox>
#include <QStringList>
#include <algorithm>

namespace zelko::ui {

void HistoryNotices::Show(const std::string& text) {
  if (window_) {
    Open(QString::fromStdString(text));
    return;
  }
  // A notice that comes again before the window is there (a retry failing alike) is said once.
  if (std::find(pending_.begin(), pending_.end(), text) == pending_.end()) {
    pending_.push_back(text);
  }
}

void HistoryNotices::SetWindow(QWidget* window) {
  window_ = window;
  if (!window_ || pending_.empty()) return;
  QStringList texts;
  for (const std::string& text : pending_) texts << QString::fromStdString(text);
  pending_.clear();
  Open(texts.join(QStringLiteral("\n\n")));
}

void HistoryNotices::Open(const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Market history"), text,
                              QMessageBox::Ok, window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

}  // namespace zelko::ui
