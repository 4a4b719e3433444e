#pragma once

#include <QObject>
#include <QString>

#include "alerts/alert.h"

class QAudioOutput;
class QMediaPlayer;

namespace zelko::ui {

// The freedesktop sound theme's name of the sound an alert of this kind makes.
QString SoundName(alerts::AlertKind kind);
// Where that sound is installed (the stereo sounds of the freedesktop theme in the data
// folders), or empty when the theme lacks it.
QString SoundFile(alerts::AlertKind kind);

// Plays the sound of an alert's kind. The theme's sounds are Ogg Vorbis, which QSoundEffect
// does not read, so a media player plays them. Without an audio output (a server, the tests'
// offscreen platform) nothing is played and nothing fails; a sound still playing is cut by the
// next.
class AlertSounds final : public QObject {
  Q_OBJECT

 public:
  explicit AlertSounds(QObject* parent = nullptr);

  // Returns whether a sound was started.
  bool Play(alerts::AlertKind kind);

 private:
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  bool looked_ = false;  // whether the audio outputs were looked at
};

}  // namespace zelko::ui
