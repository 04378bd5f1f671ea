#include "hosts/middle/playback_viewer.h"

#include <optional>

void PlaybackViewer::viewerKey(int character) {
    if (const std::optional<PlaybackControl> control = playbackControlOfKey(character)) viewerControl(*control);
}

// At once, so that the viewer is told of the new pace as the key comes;
// the time watched so far counts at the speed it was watched at.
void PlaybackViewer::viewerControl(PlaybackControl control) {
    if (steered_ == nullptr) return;
    steered_->control(control, nowMs());
    paceChanged(*steered_);
}
