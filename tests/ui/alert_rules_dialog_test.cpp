// The rules dialog on the offscreen platform, saving to a rules file of the test's own: what is
// shown comes from the settings, what is saved is what the dialog shows, and what the file
// would refuse is never written.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "alerts/alert_settings.h"
#include "ui/alert_rules_dialog.h"

using namespace zelko;
using namespace zelko::ui;
using alerts::AlertSettings;
using alerts::Comparison;
using alerts::Field;

namespace {

// Reads the bytes unchanged, so the before-and-after comparison catches any rewrite. A missing
// file reads as an empty string because the stream simply fails.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A dialog over settings that live in a variable, saved to `file`.
struct Harness {
  // Stands for the settings in use: the getter given to the dialog returns a copy of it, and the
  // applier overwrites it and counts the call in applied.
  AlertSettings running = alerts::DefaultAlertSettings();
  int applied = 0;
  std::unique_ptr<AlertRulesDialog> dialog;

  explicit Harness(const std::filesystem::path& file, std::string problem = {},
                   AlertSettings initial = alerts::DefaultAlertSettings())
      : running(std::move(initial)) {
    // The lambdas capture this, so the dialog reads and writes this Harness's running. A Harness
    // must therefore stay where it was built for as long as its dialog lives.
    AlertRules rules{file, std::move(problem), [this] { return running; },
                     [this](const AlertSettings& settings) {
                       running = settings;
                       ++applied;
                     }};
    dialog = std::make_unique<AlertRulesDialog>(std::move(rules));
    // Shown so that the visibility checks on the dialog and on its problem label mean something.
    dialog->show();
  }

  template <typename T>
  T* Find(const QString& name) const {
    T* widget = dialog->findChild<T*>(name);
    // A missing object name stops the whole test run instead of failing a single check.
    if (!widget) qFatal("no widget %s", qPrintable(name));
    return widget;
  }
  void Click(const char* name) const {
    QTest::mouseClick(Find<QAbstractButton>(QLatin1String(name)), Qt::LeftButton);
  }
  void ClickSave() const {
    QTest::mouseClick(
        Find<QDialogButtonBox>(QStringLiteral("AlertRulesButtons"))->button(QDialogButtonBox::Save),
        Qt::LeftButton);
  }
  QTableWidget* Conditions() const { return Find<QTableWidget>(QStringLiteral("RuleConditions")); }
  void SetCondition(int row, Field field, Comparison comparison, const QString& value) const {
    // The enum value is used as the combo index, so this relies on the combos listing fields and
    // comparisons in enum order. Column 0 is the field, column 1 is the comparison, and the item
    // in column 2 holds the value text.
    static_cast<QComboBox*>(Conditions()->cellWidget(row, 0))
        ->setCurrentIndex(static_cast<int>(field));
    static_cast<QComboBox*>(Conditions()->cellWidget(row, 1))
        ->setCurrentIndex(static_cast<int>(comparison));
    Conditions()->item(row, 2)->setText(value);
  }
  QString Problem() const {
    auto* label = Find<QLabel>(QStringLiteral("AlertRulesProblem"));
    // A hidden label counts as no problem, even if it still holds text.
    return label->isVisible() ? label->text() : QString();
  }
};

}  // namespace

class AlertRulesDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void theDialogShowsTheRulesInUse() {
    AlertSettings goalOff = alerts::DefaultAlertSettings();
    goalOff.goal.enabled = false;
    goalOff.goalScope = alerts::RuleScope::kFavourites;
    Harness shown(File("shown.json"), {}, goalOff);
    QVERIFY(!shown.Find<QCheckBox>(QStringLiteral("kind-goal"))->isChecked());
    QCOMPARE(shown.Find<QComboBox>(QStringLiteral("goal-scope"))->currentIndex(), 1);
    // Both harnesses name the same file yet show different settings, which shows that the dialog
    // takes what it shows from the getter.
    Harness h(File("shown.json"));
    QVERIFY(h.Find<QCheckBox>(QStringLiteral("kind-goal"))->isChecked());
    QCOMPARE(h.Find<QComboBox>(QStringLiteral("goal-scope"))->currentIndex(), 0);
    QCOMPARE(h.Find<QSpinBox>(QStringLiteral("spike-amount"))->value(), 2000);
    QCOMPARE(h.Find<QSpinBox>(QStringLiteral("cooldown-spike"))->value(), 15);
    QCOMPARE(h.Find<QDoubleSpinBox>(QStringLiteral("move-percent"))->value(), 20.0);
    auto* list = h.Find<QListWidget>(QStringLiteral("RuleList"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QString::fromStdString(alerts::ExampleRule().name));
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("RuleName"))->text(), list->item(0)->text());
    QCOMPARE(h.Find<QComboBox>(QStringLiteral("RuleSelection"))->currentText(),
             QStringLiteral("W2"));
    QCOMPARE(h.Conditions()->rowCount(), static_cast<int>(alerts::ExampleRule().conditions.size()));
    QCOMPARE(h.Conditions()->item(2, 2)->text(), QStringLiteral("58"));
    // Nothing to tell: the file was read.
    QVERIFY(h.Problem().isEmpty());
  }

  void whatIsSavedIsWhatTheDialogShows() {
    const std::filesystem::path file = File("saved.json");
    Harness h(file);
    // Clicking toggles the goal checkbox off from its default on state, which matches goal.enabled
    // being false below.
    h.Find<QCheckBox>(QStringLiteral("kind-goal"))->click();
    h.Find<QComboBox>(QStringLiteral("goal-scope"))->setCurrentIndex(1);
    h.Find<QSpinBox>(QStringLiteral("cooldown-bigbet"))->setValue(30);
    h.Find<QSpinBox>(QStringLiteral("spike-amount"))->setValue(5000);
    h.Find<QSpinBox>(QStringLiteral("spike-window"))->setValue(10);
    h.Find<QDoubleSpinBox>(QStringLiteral("spike-percent"))->setValue(12.5);
    h.Find<QDoubleSpinBox>(QStringLiteral("move-percent"))->setValue(30);
    // The example rule switched off; a rule of the user's own added.
    auto* list = h.Find<QListWidget>(QStringLiteral("RuleList"));
    list->item(0)->setCheckState(Qt::Unchecked);
    h.Click("AddRule");
    QCOMPARE(list->count(), 2);
    // AddRule selects the new rule, so the editors that follow edit row 1, not the example rule.
    QCOMPARE(list->currentRow(), 1);
    h.Find<QLineEdit>(QStringLiteral("RuleName"))->setText(QStringLiteral("late drift"));
    // Index 2 is expected to save as RuleScope::kLeagues. The leagues text is split at "; " into
    // the two names listed in the expected rule.
    h.Find<QComboBox>(QStringLiteral("RuleScope"))->setCurrentIndex(2);
    h.Find<QLineEdit>(QStringLiteral("RuleLeagues"))
        ->setText(QStringLiteral("England. Premier League; Spain. La Liga"));
    h.Find<QComboBox>(QStringLiteral("RuleSelection"))->setCurrentText(QStringLiteral("O2.5"));
    h.Find<QSpinBox>(QStringLiteral("RuleCooldown"))->setValue(20);
    h.Click("AddCondition");
    h.Click("AddCondition");
    h.Click("AddCondition");
    h.SetCondition(0, Field::kOdds, Comparison::kGreaterOrEqual, QStringLiteral("3.5"));
    h.SetCondition(1, Field::kBookVerdict, Comparison::kEqual, QStringLiteral("W2"));
    h.SetCondition(2, Field::kMinute, Comparison::kLess, QStringLiteral("1"));
    h.Conditions()->setCurrentCell(2, 2);
    // With the value cell of the third condition current, RemoveCondition drops that condition. Of
    // the three added, only the odds and verdict conditions remain.
    h.Click("RemoveCondition");
    // Back and forth between the rules keeps what was typed.
    list->setCurrentRow(0);
    // Selecting another rule and coming back reloads the editors from the stored rule, so a row
    // count of 2 shows that the edits and the removal were kept.
    list->setCurrentRow(1);
    QCOMPARE(h.Conditions()->rowCount(), 2);
    h.ClickSave();
    QVERIFY2(h.Problem().isEmpty(), qPrintable(h.Problem()));
    QCOMPARE(h.dialog->result(), int(QDialog::Accepted));

    AlertSettings expected = alerts::DefaultAlertSettings();
    expected.goal.enabled = false;
    expected.goalScope = alerts::RuleScope::kFavourites;
    expected.bigBet.cooldownMinutes = 30;
    expected.spike.amount = 5000;
    expected.spike.windowMinutes = 10;
    expected.spike.percent = 12.5;
    expected.move.percent = 30;
    expected.rules[0].enabled = false;
    alerts::UserRule rule;
    rule.name = "late drift";
    rule.scope = alerts::RuleScope::kLeagues;
    rule.leagues = {"England. Premier League", "Spain. La Liga"};
    rule.selection = "O2.5";
    rule.cooldownMinutes = 20;
    // The odds condition holds 3.5 as a number and no text; the verdict condition holds 0 and the
    // text "W2".
    rule.conditions = {{Field::kOdds, Comparison::kGreaterOrEqual, 3.5, {}},
                       {Field::kBookVerdict, Comparison::kEqual, 0, "W2"}};
    expected.rules.push_back(rule);

    // The result is checked twice: once as reloaded from the file, and once as handed to the
    // applier, which must run exactly once.
    const alerts::AlertsLoad load = alerts::LoadAlertSettings(file);
    QVERIFY2(load.problem.empty(), load.problem.c_str());
    QVERIFY(!load.created);
    QVERIFY(load.settings == expected);
    QCOMPARE(h.applied, 1);
    QVERIFY(h.running == expected);
  }

  void whatTheFileWouldRefuseIsNotSaved_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("comparison");
    QTest::addColumn<QString>("problem");
    // Each row makes an added rule whose single condition the file would refuse; the expected
    // problem only has to appear inside the shown text. The paths count from 0, so /rules/1 is the
    // added rule after the example rule, while the "not a number" wording counts conditions from
    // 1.
    QTest::newRow("no name") << QString() << int(Field::kOdds) << QStringLiteral("2")
                             << int(Comparison::kEqual)
                             << QStringLiteral("/rules/1/name: a rule needs a name");
    QTest::newRow("not a number") << QStringLiteral("r") << int(Field::kShare)
                                  << QStringLiteral("lots") << int(Comparison::kEqual)
                                  << QStringLiteral(
                                         "Rule \"r\", condition 1: \"lots\" is not a number");
    QTest::newRow("a verdict ordered")
        << QStringLiteral("r") << int(Field::kPeopleVerdict) << QStringLiteral("W2")
        << int(Comparison::kGreater)
        << QStringLiteral("/rules/1/conditions/0/comparison: a verdict compares with = or != only");
  }
  void whatTheFileWouldRefuseIsNotSaved() {
    QFETCH(QString, name);
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(int, comparison);
    QFETCH(QString, problem);
    const std::filesystem::path file = File("refused.json");
    std::filesystem::remove(file);
    // Loading a missing file creates it (created is true), so before holds the bytes of that
    // freshly created file.
    QVERIFY(alerts::LoadAlertSettings(file).created);
    const std::string before = ReadAll(file);
    Harness h(file);
    h.Click("AddRule");
    h.Find<QLineEdit>(QStringLiteral("RuleName"))->setText(name);
    h.Click("AddCondition");
    h.SetCondition(0, static_cast<Field>(field), static_cast<Comparison>(comparison), value);
    h.ClickSave();
    QVERIFY2(h.Problem().contains(problem), qPrintable(h.Problem()));
    // A refused save leaves the dialog open, the file byte for byte as it was, and the applier not
    // called.
    QVERIFY(h.dialog->isVisible());
    QCOMPARE(ReadAll(file), before);
    QCOMPARE(h.applied, 0);
  }

  void aFileThatCouldNotBeReadIsNamedAndReplacedOnSave() {
    const std::filesystem::path file = File("broken.json");
    { std::ofstream(file) << "{\"rules\": 3}"; }
    const alerts::AlertsLoad load = alerts::LoadAlertSettings(file);
    QVERIFY(!load.problem.empty());
    // The load's problem is passed in so that the dialog names it when it opens.
    Harness h(file, load.problem);
    QVERIFY(h.Problem().contains(QString::fromStdString(load.problem)));
    h.ClickSave();
    const alerts::AlertsLoad again = alerts::LoadAlertSettings(file);
    QVERIFY2(again.problem.empty(), again.problem.c_str());
    // The dialog opened on the defaults, so saving it unchanged replaces the broken file with a
    // readable file of default settings.
    QVERIFY(again.settings == alerts::DefaultAlertSettings());
  }

  void mutesMadeWhileTheDialogIsOpenAreKept() {
    const std::filesystem::path file = File("mutes.json");
    Harness h(file);
    // These mutes are changed after the dialog opened. The saved file still has them, so a save
    // takes mutes from the settings current at that moment.
    h.running.mutedMatches = {"m1", "m2"};
    h.running.muteAllUntil = 1900000000;
    h.ClickSave();
    const alerts::AlertsLoad load = alerts::LoadAlertSettings(file);
    QCOMPARE(load.settings.mutedMatches, (std::vector<std::string>{"m1", "m2"}));
    QCOMPARE(load.settings.muteAllUntil, std::int64_t{1900000000});
  }

  void removingARuleRemovesItFromTheFile() {
    const std::filesystem::path file = File("removed.json");
    Harness h(file);
    // The defaults hold only the example rule, so removing it leaves the list empty and the rule
    // editors disabled.
    h.Click("RemoveRule");
    QCOMPARE(h.Find<QListWidget>(QStringLiteral("RuleList"))->count(), 0);
    QVERIFY(!h.Find<QLineEdit>(QStringLiteral("RuleName"))->isEnabled());
    h.ClickSave();
    QVERIFY(alerts::LoadAlertSettings(file).settings.rules.empty());
  }

 private:
  // Every test writes into the one temporary folder owned by this object, which removes it when
  // the object goes.
  std::filesystem::path File(const char* name) const {
    return std::filesystem::path(dir_.path().toStdString()) / name;
  }

  QTemporaryDir dir_;
};

// Builds the application object and runs each private slot as a test. The moc include supplies the
// meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(AlertRulesDialogTest)
#include "alert_rules_dialog_test.moc"
