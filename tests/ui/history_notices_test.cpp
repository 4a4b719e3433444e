// The notices of the market history and of the signal record: those said before the window is
// there open with it, every one, in order, each once; those said later open at once.
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/history_notices.h"

using zelko::ui::HistoryNotices;

namespace {

QStringList BoxTexts(const QWidget& window) {
  QStringList texts;
  for (const QMessageBox* box : window.findChildren<QMessageBox*>()) {
    if (box->isVisible()) texts << box->text();
  }
  return texts;
}

}  // namespace

class HistoryNoticesTest : public QObject {
  Q_OBJECT

 private slots:
  void theNoticesOfTheStartUpWaitForTheWindow_data() {
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("one") << QStringList{QStringLiteral("history off")}
                         << QStringList{QStringLiteral("history off")};
    // A record notice after a history notice: both, the history's first.
    QTest::newRow("history then record")
        << QStringList{QStringLiteral("history off"), QStringLiteral("record off")}
        << QStringList{QStringLiteral("history off\n\nrecord off")};
    QTest::newRow("a repeat said once")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                       QStringLiteral("c"), QStringLiteral("b")}
        << QStringList{QStringLiteral("a\n\nb\n\nc")};
  }
  void theNoticesOfTheStartUpWaitForTheWindow() {
    QFETCH(QStringList, said);
    QFETCH(QStringList, shown);
    HistoryNotices notices;
    for (const QString& text : said) notices.Show(text.toStdString());
    QWidget window;
    window.show();
    QVERIFY(BoxTexts(window).isEmpty());
    notices.SetWindow(&window);
    QCOMPARE(BoxTexts(window), shown);

    // Once the window is there each notice opens at once, a repeat too.
    notices.Show("later");
    notices.Show("later");
    QCOMPARE(BoxTexts(window).size(), shown.size() + 2);
    QCOMPARE(BoxTexts(window).count(QStringLiteral("later")), 2);
    // Given the window again, nothing said before opens again.
    notices.SetWindow(&window);
    QCOMPARE(BoxTexts(window).size(), shown.size() + 2);
  }
};

QTEST_MAIN(HistoryNoticesTest)
#include "history_notices_test.moc"
