#pragma once
// The level list's download overlays as the content cache touches them: only while the home
// scene is active, and only an overlay whose slot exists and is present (a slot of a scene that
// is gone counts as absent). An overlay's first child carries its text label.
#include <string_view>

namespace FirebaseMgr {

class FirebaseManager;

bool homeSceneActive();
void setOverlayLabel(const FirebaseManager& manager, int level, std::string_view text);
void showOverlay(const FirebaseManager& manager, int level, bool shown);

}  // namespace FirebaseMgr
