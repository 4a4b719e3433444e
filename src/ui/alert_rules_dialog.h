#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "alerts/alert_settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace zelko::ui {

// Where the rules the window runs with come from, and how a change reaches the engine.
struct AlertRules {
  std::filesystem::path file;  // where a change is saved; empty: it holds for this run only
  std::string problem;         // why the file could not be used at start, if it could not
  std::function<alerts::AlertSettings()> current;
  std::function<void(const alerts::AlertSettings&)> apply;
};

// The rules dialog: the built-in kinds switched on and off with their cooldowns and
// thresholds, and the user's own rules with their conditions. "Save" writes the rules file
// whole and hands the rules to the engine; settings the file would refuse are not saved, and
// the dialog names the place and the reason.
class AlertRulesDialog final : public QDialog {
  Q_OBJECT

 public:
  AlertRulesDialog(AlertRules rules, QWidget* parent = nullptr);

  // The settings as the dialog holds them now; `error` tells what keeps them from being valid.
  alerts::AlertSettings Settings(std::string& error);
  // Checks, writes and applies the settings; false, with the reason shown, when it cannot.
  bool Save();

 private:
  // The built-in kinds, in the order of the "Kinds" page.
  static constexpr std::size_t kKinds = 8;
  struct KindRow {
    QCheckBox* enabled = nullptr;
    QSpinBox* cooldown = nullptr;
  };
  // A user rule as edited: the values of its conditions stay text until saved.
  struct RuleEdit {
    alerts::UserRule rule;
    std::vector<QString> values;
  };

  QWidget* BuildKindsPage(const alerts::AlertSettings& settings);
  QWidget* BuildRulesPage();
  void LoadRule(int index);
  void StoreRule();
  void AddConditionRow(const alerts::Condition& condition, const QString& value);
  void ShowProblem(const QString& text);

  AlertRules rules_;
  alerts::AlertSettings base_;  // what the dialog does not show (the mutes) is kept
  std::array<KindRow, kKinds> kinds_{};
  QComboBox* goalScope_ = nullptr;
  QSpinBox* spikeAmount_ = nullptr;
  QSpinBox* spikeWindow_ = nullptr;
  QDoubleSpinBox* spikePercent_ = nullptr;
  QDoubleSpinBox* movePercent_ = nullptr;

  std::vector<RuleEdit> edits_;
  int shown_ = -1;  // the rule in the editor
  QListWidget* ruleList_ = nullptr;
  QWidget* editor_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* scope_ = nullptr;
  QLineEdit* leagues_ = nullptr;
  QComboBox* selection_ = nullptr;
  QSpinBox* window_ = nullptr;
  QSpinBox* cooldown_ = nullptr;
  QTableWidget* conditions_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace zelko::ui
