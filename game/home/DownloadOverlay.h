#pragma once
// The level list's download overlays: entry n - 1 belongs to level n, and an overlay's first
// child carries its status label.
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game::download {

inline constexpr std::string_view kDownloading = "Downloading...";
inline constexpr std::string_view kFailed = "Download Failed, Retry?";
// Each line fits the tile's overlay.
inline constexpr std::string_view kOffline = "Connect to internet\nto download.";

using Overlays = std::vector<engine::Ref<engine::GameObject>>;

// Level n's overlay, or null when n is outside the list or the slot is empty.
engine::GameObject* overlayOf(const Overlays& overlays, int level);
// The label of an overlay's first child; null when the overlay or the label is missing.
engine::Text* labelOf(engine::GameObject* overlay);

}  // namespace game::download
