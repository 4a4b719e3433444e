#include "ui/alert_sounds.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QStandardPaths>
#include <QUrl>
#include <array>
#include <utility>

namespace zelko::ui {
namespace {

using alerts::AlertKind;

// Signals of the crowd's money sound like messages, the facts of a match like the clock, the
// market's movements like a call for attention.
constexpr std::array<std::pair<AlertKind, const char*>, 9> kSounds{{
    {AlertKind::kStrangeBet, "dialog-warning"},
    {AlertKind::kBigBet, "message-new-instant"},
    {AlertKind::kGoal, "complete"},
    {AlertKind::kKickOff, "bell"},
    {AlertKind::kFullTime, "alarm-clock-elapsed"},
    {AlertKind::kSpike, "window-attention"},
    {AlertKind::kMove, "dialog-information"},
    {AlertKind::kVerdict, "window-question"},
    {AlertKind::kUser, "message"},
}};

}  // namespace

QString SoundName(AlertKind kind) {
  for (const auto& [k, name] : kSounds) {
    if (k == kind) return QLatin1String(name);
  }
  return QStringLiteral("message");
}

QString SoundFile(AlertKind kind) {
  return QStandardPaths::locate(
      QStandardPaths::GenericDataLocation,
      QStringLiteral("sounds/freedesktop/stereo/%1.oga").arg(SoundName(kind)));
}

AlertSounds::AlertSounds(QObject* parent) : QObject(parent) {}

bool AlertSounds::Play(AlertKind kind) {
  if (!looked_) {
    // Looked at the first alert, not at start: the window opens without touching the audio
    // system.
    looked_ = true;
    if (QMediaDevices::audioOutputs().isEmpty()) return false;
    output_ = new QAudioOutput(this);
    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(output_);
  }
  if (player_ == nullptr) return false;
  const QString file = SoundFile(kind);
  if (file.isEmpty()) return false;
  player_->stop();
  player_->setSource(QUrl::fromLocalFile(file));
  player_->play();
  return true;
}

}  // namespace zelko::ui
