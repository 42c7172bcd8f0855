/*
 * Keeps the menu pointer in the current engine context, so set and current must run under the same
 * context to meet.
 */
#include "game/cloud/HomeMenuLink.h"

#include "engine/core/context.h"

namespace FirebaseMgr {
namespace {

struct LiveMenu {
    HomeMenuLink* menu = nullptr;
};

}  // namespace

HomeMenuLink* HomeMenuLink::current() {
    return engine::Context::current().get<LiveMenu>().menu;
}

void HomeMenuLink::set(HomeMenuLink* menu) {
    engine::Context::current().get<LiveMenu>().menu = menu;
}

}  // namespace FirebaseMgr
