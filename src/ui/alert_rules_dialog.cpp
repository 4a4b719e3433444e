/*
 * Edits the alert settings in a dialog with two pages. The constructor takes the current settings,
 * or the defaults, as base_ and copies each user rule into edits_, with its condition values as
 * text, before it builds the "Kinds" and "Your rules" pages. The rules page shows one rule at a
 * time: StoreRule writes the editor back into edits_[shown_], and LoadRule fills it from another
 * rule, so a change of row calls them in that order. Settings merges base_, the live mutes, the
 * kind widgets and edits_, turns the values into numbers and checks the result through the JSON
 * parser. Save then writes the file, calls apply and makes the result the new base.
 */
#include "ui/alert_rules_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>
#include <utility>

#include "alerts/alert.h"
#include "history/snapshot.h"

namespace zelko::ui {
namespace {

using alerts::AlertKind;
using alerts::AlertSettings;
using alerts::Comparison;
using alerts::Field;
using alerts::KindSettings;
using alerts::RuleScope;

// The upper bound of every minutes box: 7 * 24 * 60 = 10080 minutes, one week.
constexpr int kWeekMinutes = 7 * 24 * 60;
// The indices 0 to 5 are cast straight to Comparison, so a row's combo index is the enum value
// both when it is shown and when it is stored.
constexpr int kComparisons = 6;

struct KindLine {
  AlertKind kind;
  const char* caption;
};

// Line i is row i of the "Kinds" page and kinds_[i]; KindOf maps the same index to its member of
// the settings. There are eight lines to match kKinds, and kUser is not among them because user
// rules have their own page.
constexpr std::array<KindLine, 8> kKindLines{{
    {AlertKind::kStrangeBet, "StrangeBet listed"},
    {AlertKind::kBigBet, "BigBet sent"},
    {AlertKind::kGoal, "Goal"},
    {AlertKind::kKickOff, "Kick-off of a favourite"},
    {AlertKind::kFullTime, "Full time of a favourite"},
    {AlertKind::kSpike, "Money spike"},
    {AlertKind::kMove, "Odds move against the opening"},
    {AlertKind::kVerdict, "Verdict changed before kick-off"},
}};

// Spike and move keep their KindSettings inside a larger struct. The default branch is reached
// only by kVerdict, the one line left.
KindSettings& KindOf(AlertSettings& settings, std::size_t line) {
  switch (kKindLines[line].kind) {
    case AlertKind::kStrangeBet:
      return settings.strangeBet;
    case AlertKind::kBigBet:
      return settings.bigBet;
    case AlertKind::kGoal:
      return settings.goal;
    case AlertKind::kKickOff:
      return settings.kickOff;
    case AlertKind::kFullTime:
      return settings.fullTime;
    case AlertKind::kSpike:
      return settings.spike.kind;
    case AlertKind::kMove:
      return settings.move.kind;
    default:
      return settings.verdict;
  }
}

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Number fields show up to 12 significant digits in the shortest form, so 2.5 reads "2.5" and not
// a fixed count of decimals.
QString ShownValue(const alerts::Condition& condition) {
  return alerts::IsTextField(condition.field) ? QString::fromStdString(condition.text)
                                              : QString::number(condition.value, 'g', 12);
}

// The special value text replaces the display at the minimum, so a cooldown box with minimum 0
// shows "next match" for 0. An empty zeroText leaves the plain number.
QSpinBox* Minutes(const QString& name, int minimum, const QString& zeroText) {
  auto* box = new QSpinBox;
  box->setObjectName(name);
  box->setRange(minimum, kWeekMinutes);
  box->setSuffix(QStringLiteral(" min"));
  if (!zeroText.isEmpty()) box->setSpecialValueText(zeroText);
  return box;
}

}  // namespace

AlertRulesDialog::AlertRulesDialog(AlertRules rules, QWidget* parent)
    : QDialog(parent), rules_(std::move(rules)) {
  setObjectName(QStringLiteral("AlertRulesDialog"));
  setWindowTitle(QStringLiteral("Alert rules"));
  // With no current getter the dialog starts from the default settings.
  base_ = rules_.current ? rules_.current() : alerts::DefaultAlertSettings();
  for (const alerts::UserRule& rule : base_.rules) {
    // values runs parallel to conditions: values[i] is the text of conditions[i]. LoadRule and
    // Settings index both with the same i.
    RuleEdit edit{rule, {}};
    for (const alerts::Condition& condition : rule.conditions) {
      edit.values.push_back(ShownValue(condition));
    }
    edits_.push_back(std::move(edit));
  }

  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget;
  pages->setObjectName(QStringLiteral("AlertRulesPages"));
  pages->addTab(BuildKindsPage(base_), QStringLiteral("Kinds"));
  pages->addTab(BuildRulesPage(), QStringLiteral("Your rules"));
  layout->addWidget(pages, 1);

  problem_ = new QLabel;
  problem_->setObjectName(QStringLiteral("AlertRulesProblem"));
  problem_->setWordWrap(true);
  problem_->setTextFormat(Qt::PlainText);
  problem_->setStyleSheet(QStringLiteral("background: #ffe082; color: #3e2723; padding: 2px;"));
  problem_->hide();
  layout->addWidget(problem_);
  // A load problem takes precedence over the note about a missing file; both go to the same
  // problem label.
  if (!rules_.problem.empty()) {
    ShowProblem(QStringLiteral("The rules file could not be used (%1); the default rules are in "
                               "use. Saving replaces the file.")
                    .arg(QString::fromStdString(rules_.problem)));
  } else if (rules_.file.empty()) {
    ShowProblem(QStringLiteral("No rules file: changes hold until the program ends."));
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  buttons->setObjectName(QStringLiteral("AlertRulesButtons"));
  // The dialog closes only when Save succeeds; on failure it stays open with the reason shown.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Save()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(720, 520);
}

QWidget* AlertRulesDialog::BuildKindsPage(const AlertSettings& settings) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel(QStringLiteral("<b>Alert</b>")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("<b>Again after</b>")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("<b>Threshold</b>")), 0, 2);
  // KindOf needs a non-const reference, so the checkboxes and cooldowns are filled from a copy.
  AlertSettings copy = settings;
  for (std::size_t i = 0; i < kKinds; ++i) {
    const QString name = Text(alerts::KindName(kKindLines[i].kind));
    const KindSettings& kind = KindOf(copy, i);
    // Settings reads the widgets back through kinds_ by the same index.
    KindRow& row = kinds_[i];
    row.enabled = new QCheckBox(QLatin1String(kKindLines[i].caption));
    row.enabled->setObjectName(QStringLiteral("kind-") + name);
    row.enabled->setChecked(kind.enabled);
    row.cooldown = Minutes(QStringLiteral("cooldown-") + name, 0, QStringLiteral("next match"));
    row.cooldown->setToolTip(
        QStringLiteral("How long before it may fire again for the same match and selection; "
                       "\"next match\": once per match"));
    row.cooldown->setValue(kind.cooldownMinutes);
    const int line = static_cast<int>(i) + 1;
    grid->addWidget(row.enabled, line, 0);
    grid->addWidget(row.cooldown, line, 1);
    auto* extra = new QHBoxLayout;
    switch (kKindLines[i].kind) {
      case AlertKind::kGoal:
        goalScope_ = new QComboBox;
        goalScope_->setObjectName(QStringLiteral("goal-scope"));
        goalScope_->addItem(QStringLiteral("every match"), static_cast<int>(RuleScope::kAll));
        goalScope_->addItem(QStringLiteral("favourites only"),
                            static_cast<int>(RuleScope::kFavourites));
        // Index 1 is favourites; any other scope shows "every match".
        goalScope_->setCurrentIndex(settings.goalScope == RuleScope::kFavourites ? 1 : 0);
        extra->addWidget(goalScope_);
        break;
      case AlertKind::kSpike:
        spikeAmount_ = new QSpinBox;
        spikeAmount_->setObjectName(QStringLiteral("spike-amount"));
        spikeAmount_->setRange(1, std::numeric_limits<int>::max());
        spikeAmount_->setValue(static_cast<int>(settings.spike.amount));
        spikeWindow_ = Minutes(QStringLiteral("spike-window"), 1, {});
        spikeWindow_->setValue(settings.spike.windowMinutes);
        spikePercent_ = new QDoubleSpinBox;
        spikePercent_->setObjectName(QStringLiteral("spike-percent"));
        spikePercent_->setRange(0, 100);
        spikePercent_->setSuffix(QStringLiteral(" %"));
        spikePercent_->setValue(settings.spike.percent);
        extra->addWidget(new QLabel(QStringLiteral("at least")));
        extra->addWidget(spikeAmount_);
        extra->addWidget(new QLabel(QStringLiteral("within")));
        extra->addWidget(spikeWindow_);
        extra->addWidget(new QLabel(QStringLiteral("and")));
        extra->addWidget(spikePercent_);
        extra->addWidget(new QLabel(QStringLiteral("of the market")));
        break;
      case AlertKind::kMove:
        movePercent_ = new QDoubleSpinBox;
        movePercent_->setObjectName(QStringLiteral("move-percent"));
        movePercent_->setRange(0.1, 10000);
        movePercent_->setSuffix(QStringLiteral(" %"));
        movePercent_->setValue(settings.move.percent);
        extra->addWidget(new QLabel(QStringLiteral("at least")));
        extra->addWidget(movePercent_);
        extra->addWidget(new QLabel(QStringLiteral("shortening or drifting")));
        break;
      default:
        break;
    }
    extra->addStretch(1);
    grid->addLayout(extra, line, 2);
  }
  grid->setColumnStretch(2, 1);
  // The empty row after the last kind takes the stretch, which keeps the kinds at the top of the
  // page.
  grid->setRowStretch(static_cast<int>(kKinds) + 1, 1);
  return page;
}

QWidget* AlertRulesDialog::BuildRulesPage() {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);

  auto* left = new QVBoxLayout;
  ruleList_ = new QListWidget;
  ruleList_->setObjectName(QStringLiteral("RuleList"));
  // Items are created in the order of edits_, so list row i is edits_[i]; Settings reads each
  // rule's check state by that index.
  for (const RuleEdit& edit : edits_) {
    auto* item = new QListWidgetItem(QString::fromStdString(edit.rule.name), ruleList_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(edit.rule.enabled ? Qt::Checked : Qt::Unchecked);
  }
  left->addWidget(ruleList_, 1);
  auto* listButtons = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("Add"));
  add->setObjectName(QStringLiteral("AddRule"));
  auto* remove = new QPushButton(QStringLiteral("Remove"));
  remove->setObjectName(QStringLiteral("RemoveRule"));
  listButtons->addWidget(add);
  listButtons->addWidget(remove);
  left->addLayout(listButtons);
  layout->addLayout(left, 2);

  editor_ = new QWidget;
  auto* form = new QFormLayout(editor_);
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("RuleName"));
  form->addRow(QStringLiteral("Name"), name_);
  scope_ = new QComboBox;
  scope_->setObjectName(QStringLiteral("RuleScope"));
  scope_->addItem(QStringLiteral("all matches"), static_cast<int>(RuleScope::kAll));
  scope_->addItem(QStringLiteral("favourites"), static_cast<int>(RuleScope::kFavourites));
  scope_->addItem(QStringLiteral("these leagues"), static_cast<int>(RuleScope::kLeagues));
  form->addRow(QStringLiteral("Matches"), scope_);
  leagues_ = new QLineEdit;
  leagues_->setObjectName(QStringLiteral("RuleLeagues"));
  leagues_->setPlaceholderText(QStringLiteral("England. Premier League; Spain. La Liga"));
  form->addRow(QStringLiteral("Leagues"), leagues_);
  selection_ = new QComboBox;
  selection_->setObjectName(QStringLiteral("RuleSelection"));
  for (std::string_view name : history::kSelectionNames) selection_->addItem(Text(name));
  form->addRow(QStringLiteral("Selection"), selection_);
  window_ = Minutes(QStringLiteral("RuleWindow"), 1, {});
  window_->setToolTip(QStringLiteral("The window of the \"added\" field"));
  form->addRow(QStringLiteral("Money added within"), window_);
  cooldown_ = Minutes(QStringLiteral("RuleCooldown"), 0, QStringLiteral("next match"));
  form->addRow(QStringLiteral("Again after"), cooldown_);

  conditions_ = new QTableWidget(0, 3);
  conditions_->setObjectName(QStringLiteral("RuleConditions"));
  conditions_->setHorizontalHeaderLabels(
      {QStringLiteral("Field"), QStringLiteral("Is"), QStringLiteral("Value")});
  conditions_->horizontalHeader()->setStretchLastSection(true);
  conditions_->verticalHeader()->hide();
  conditions_->setSelectionBehavior(QAbstractItemView::SelectRows);
  conditions_->setToolTip(
      QStringLiteral("All conditions must hold. A verdict (book_verdict, people_verdict) is "
                     "compared as text: W1, X, W2, O2.5 ..."));
  form->addRow(QStringLiteral("When all hold"), conditions_);
  auto* conditionButtons = new QHBoxLayout;
  auto* addCondition = new QPushButton(QStringLiteral("Add condition"));
  addCondition->setObjectName(QStringLiteral("AddCondition"));
  auto* removeCondition = new QPushButton(QStringLiteral("Remove condition"));
  removeCondition->setObjectName(QStringLiteral("RemoveCondition"));
  conditionButtons->addWidget(addCondition);
  conditionButtons->addWidget(removeCondition);
  conditionButtons->addStretch(1);
  form->addRow(QString(), conditionButtons);
  layout->addWidget(editor_, 5);

  // Storing first keeps the edits of the rule that is leaving, since shown_ still points to it at
  // this moment.
  connect(ruleList_, &QListWidget::currentRowChanged, this, [this](int row) {
    StoreRule();
    LoadRule(row);
  });
  // setCurrentRow on the new last row fires currentRowChanged, which stores the previous rule and
  // loads the new one into the editor.
  connect(add, &QPushButton::clicked, this, [this] {
    StoreRule();
    alerts::UserRule rule;
    rule.name = "New rule";
    edits_.push_back({rule, {}});
    auto* item = new QListWidgetItem(QStringLiteral("New rule"), ruleList_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    ruleList_->setCurrentRow(ruleList_->count() - 1);
    name_->setFocus();
    name_->selectAll();
  });
  // shown_ is cleared before takeItem because taking the item changes the current row. The
  // handler's StoreRule would otherwise write the removed rule's editor into the rule that moved
  // up into its index. LoadRule then shows whatever row is now current.
  connect(remove, &QPushButton::clicked, this, [this] {
    const int row = shown_;
    if (row < 0) return;
    shown_ = -1;  // nothing to store of the rule going
    edits_.erase(edits_.begin() + row);
    delete ruleList_->takeItem(row);
    LoadRule(ruleList_->currentRow());
  });
  connect(addCondition, &QPushButton::clicked, this, [this] {
    // A new condition takes the default Condition with the text "0", and the value cell becomes
    // current so that typing goes there.
    AddConditionRow(alerts::Condition{}, QStringLiteral("0"));
    conditions_->setCurrentCell(conditions_->rowCount() - 1, 2);
  });
  connect(removeCondition, &QPushButton::clicked, this, [this] {
    const int row = conditions_->currentRow();
    if (row >= 0) conditions_->removeRow(row);
  });
  // textEdited fires only on typing, not on LoadRule's setText, so the list entry follows the
  // user's edits of the shown rule.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (QListWidgetItem* item = ruleList_->item(shown_)) item->setText(text);
  });

  // The editor starts empty and disabled; choosing row 0 then loads the first rule through the row
  // handler.
  LoadRule(-1);
  if (!edits_.empty()) ruleList_->setCurrentRow(0);
  return page;
}

void AlertRulesDialog::AddConditionRow(const alerts::Condition& condition, const QString& value) {
  const int row = conditions_->rowCount();
  conditions_->insertRow(row);
  auto* field = new QComboBox;
  for (std::size_t i = 0; i < alerts::kFieldCount; ++i) {
    field->addItem(Text(alerts::FieldName(static_cast<Field>(i))));
  }
  // Fields are added in enum order from 0 to kFieldCount - 1, so the combo index is the Field
  // value.
  field->setCurrentIndex(static_cast<int>(condition.field));
  auto* comparison = new QComboBox;
  for (int i = 0; i < kComparisons; ++i) {
    comparison->addItem(Text(alerts::ComparisonName(static_cast<Comparison>(i))));
  }
  comparison->setCurrentIndex(static_cast<int>(condition.comparison));
  conditions_->setCellWidget(row, 0, field);
  conditions_->setCellWidget(row, 1, comparison);
  // The value is a plain text cell; it is parsed only in Settings.
  conditions_->setItem(row, 2, new QTableWidgetItem(value));
}

void AlertRulesDialog::LoadRule(int index) {
  // Any index out of range, including the -1 of an empty list, clears the editor and disables it.
  shown_ = index >= 0 && index < static_cast<int>(edits_.size()) ? index : -1;
  editor_->setEnabled(shown_ >= 0);
  conditions_->setRowCount(0);
  if (shown_ < 0) {
    name_->clear();
    leagues_->clear();
    return;
  }
  const RuleEdit& edit = edits_[static_cast<std::size_t>(shown_)];
  const alerts::UserRule& rule = edit.rule;
  name_->setText(QString::fromStdString(rule.name));
  // findData gives -1 for a scope that is not in the combo, and that leaves the combo with no
  // choice.
  scope_->setCurrentIndex(scope_->findData(static_cast<int>(rule.scope)));
  QStringList leagues;
  for (const std::string& league : rule.leagues) leagues << QString::fromStdString(league);
  leagues_->setText(leagues.join(QStringLiteral("; ")));
  selection_->setCurrentText(QString::fromStdString(rule.selection));
  window_->setValue(rule.windowMinutes);
  cooldown_->setValue(rule.cooldownMinutes);
  for (std::size_t i = 0; i < rule.conditions.size(); ++i) {
    // edit.values has one entry per condition, as the constructor and StoreRule keep it.
    AddConditionRow(rule.conditions[i], edit.values[i]);
  }
}

void AlertRulesDialog::StoreRule() {
  // Nothing is stored when no rule is shown or its index is gone.
  if (shown_ < 0 || shown_ >= static_cast<int>(edits_.size())) return;
  RuleEdit& edit = edits_[static_cast<std::size_t>(shown_)];
  alerts::UserRule& rule = edit.rule;
  rule.name = name_->text().trimmed().toStdString();
  rule.scope = static_cast<RuleScope>(scope_->currentData().toInt());
  rule.leagues.clear();
  // "a; ;b" yields a and b: split drops the empty pieces and the trimmed check drops the blank
  // ones.
  for (const QString& league : leagues_->text().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (!league.trimmed().isEmpty()) rule.leagues.push_back(league.trimmed().toStdString());
  }
  rule.selection = selection_->currentText().toStdString();
  rule.windowMinutes = window_->value();
  rule.cooldownMinutes = cooldown_->value();
  rule.conditions.clear();
  edit.values.clear();
  for (int row = 0; row < conditions_->rowCount(); ++row) {
    alerts::Condition condition;
    // These cells hold the combo boxes AddConditionRow put there, which makes the static_cast
    // hold.
    condition.field = static_cast<Field>(
        static_cast<QComboBox*>(conditions_->cellWidget(row, 0))->currentIndex());
    condition.comparison = static_cast<Comparison>(
        static_cast<QComboBox*>(conditions_->cellWidget(row, 1))->currentIndex());
    const QTableWidgetItem* value = conditions_->item(row, 2);
    rule.conditions.push_back(condition);
    // The value stays text, so a number typed only halfway does not stop the user from moving to
    // another rule.
    edit.values.push_back(value != nullptr ? value->text().trimmed() : QString());
  }
}

AlertSettings AlertRulesDialog::Settings(std::string& error) {
  error.clear();
  // Storing first makes the unsaved edits of the shown rule count.
  StoreRule();
  AlertSettings settings = base_;
  // The mutes are not the dialog's: they may have changed from the alert list while it was open.
  if (rules_.current) {
    // The mutes are read at the moment of saving, not from base_.
    const AlertSettings now = rules_.current();
    settings.mutedMatches = now.mutedMatches;
    settings.muteAllUntil = now.muteAllUntil;
  }
  for (std::size_t i = 0; i < kKinds; ++i) {
    KindSettings& kind = KindOf(settings, i);
    kind.enabled = kinds_[i].enabled->isChecked();
    kind.cooldownMinutes = kinds_[i].cooldown->value();
  }
  settings.goalScope = static_cast<RuleScope>(goalScope_->currentData().toInt());
  settings.spike.amount = spikeAmount_->value();
  settings.spike.windowMinutes = spikeWindow_->value();
  settings.spike.percent = spikePercent_->value();
  settings.move.percent = movePercent_->value();

  settings.rules.clear();
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    alerts::UserRule rule = edits_[i].rule;
    const QListWidgetItem* item = ruleList_->item(static_cast<int>(i));
    // The rule's enabled state comes from the check box of its list row; a missing item counts as
    // enabled.
    rule.enabled = item == nullptr || item->checkState() == Qt::Checked;
    for (std::size_t c = 0; c < rule.conditions.size(); ++c) {
      alerts::Condition& condition = rule.conditions[c];
      const QString& value = edits_[i].values[c];
      if (alerts::IsTextField(condition.field)) {
        condition.text = value.toStdString();
        condition.value = 0;
        continue;
      }
      condition.text.clear();
      bool ok = false;
      // A decimal point or the system's decimal sign alike.
      condition.value = QLocale::c().toDouble(value, &ok);
      if (!ok) condition.value = QLocale().toDouble(value, &ok);
      if (!ok) {
        // The first bad value stops the loop with the settings half built; conditions are counted
        // from 1 in the message.
        error = QStringLiteral("Rule \"%1\", condition %2: \"%3\" is not a number")
                    .arg(QString::fromStdString(rule.name))
                    .arg(c + 1)
                    .arg(value)
                    .toStdString();
        return settings;
      }
    }
    settings.rules.push_back(std::move(rule));
  }
  // Whatever the file would refuse is refused here, with the same place and reason.
  const alerts::AlertsLoad check = alerts::ParseAlertSettings(alerts::AlertSettingsJson(settings));
  if (!check.problem.empty()) error = check.problem;
  return settings;
}

bool AlertRulesDialog::Save() {
  std::string error;
  const AlertSettings settings = Settings(error);
  if (!error.empty()) {
    ShowProblem(QStringLiteral("Not saved: %1").arg(QString::fromStdString(error)));
    return false;
  }
  // With no file the settings are not written; they are only applied and hold for this run.
  if (!rules_.file.empty() && !alerts::SaveAlertSettings(rules_.file, settings, error)) {
    ShowProblem(QStringLiteral("Not saved: %1").arg(QString::fromStdString(error)));
    return false;
  }
  if (rules_.apply) rules_.apply(settings);
  // The saved settings become the base, so a later Settings starts from them.
  base_ = settings;
  return true;
}

void AlertRulesDialog::ShowProblem(const QString& text) {
  problem_->setText(text);
  // An empty text hides the label.
  problem_->setVisible(!text.isEmpty());
}

}  // namespace zelko::ui
