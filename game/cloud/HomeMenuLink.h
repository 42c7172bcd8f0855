#pragma once
// What the cloud components ask of the home scene's menu. The menu registers itself while it
// exists (set(this) when it awakes, set(nullptr) when it is destroyed), so the cloud code does
// not depend on the home scene's types.
namespace FirebaseMgr {

class HomeMenuLink {
public:
    virtual ~HomeMenuLink() = default;
    // Opens level `level` as the level list does.
    virtual void LoadLevel(int level) = 0;
    // Shows the cloud transition object, when the menu has one.
    virtual void showCloudTransition() = 0;

    // The live menu, or nullptr.
    static HomeMenuLink* current();
    static void set(HomeMenuLink* menu);
};

}  // namespace FirebaseMgr
