#pragma once

#include <QDialog>
#include <QString>

#include "grid/grid_table.h"

class QTextBrowser;

namespace zelko::ui {

class ImageLists;

// The legend of the board (F1, or the "?" button): a card region by region on a picture of a
// real card, the colours, the two views, the verdict codes and the lists below the board.
class LegendDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit LegendDialog(const ImageLists& images, QWidget* parent = nullptr);

  // Pictures the card of `row` of a board grid (RX2 or RX3 layout); a made-up match when the
  // board has no such row.
  void ShowCard(const GridTable& board, int row);

  // Extra HTML shown as its own section after the rest, for the keyboard shortcuts table.
  void SetKeyboardShortcutsHtml(const QString& html);

  // The whole legend as HTML; its pictures are resources of the browser's document.
  QString Html() const;
  QTextBrowser* Browser() const { return browser_; }

 private:
  void Rebuild();

  const ImageLists& images_;
  QTextBrowser* browser_;
  QString shortcutsHtml_;
  bool realCard_ = false;
};

}  // namespace zelko::ui
