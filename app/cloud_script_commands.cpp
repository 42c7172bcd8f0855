// Script commands of the device's network and clock, and the cloud part of dump-state.
#include "app/cloud_script_commands.h"

#include <charconv>
#include <optional>
#include <string>

#include "app/modules.h"
#include "app/run_device.h"
#include "app/script_commands.h"
#include "engine/prefs/prefs.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"

namespace app {

nlohmann::ordered_json cloudState() {
    const FirebaseMgr::FirebaseManager* m = FirebaseMgr::FirebaseManager::instance.get();
    if (!m) return nullptr;
    return {{"isDataLoaded", m->isDataLoaded},
            {"IsEventLoggingAvailable", m->IsEventLoggingAvailable},
            {"UserCountry", m->UserCountry},
            {"loadedLevels", m->loadedLevels},
            {"loadedPrefabs", m->loadedPrefabs},
            {"levelVariant", m->levelVariant},
            {"maxHiddenObjects", m->maxHiddenObjects},
            {"InterstitialInterval",
             engine::Prefs::getFloat(game::keys::InterstitialInterval, 120.0f)}};
}

namespace {

RunDevice* runDevice(ScriptContext& ctx) {
    RunDevice* device = RunDevice::current();
    if (!device) ctx.fail("the run's device does not take network or clock commands");
    return device;
}

// network on|off: the device's reachability and network interface.
void network(ScriptContext& ctx, const ScriptArgs& a) {
    if (RunDevice* device = runDevice(ctx)) device->setNetworkOn(a.text(0) == "on");
}

std::string checkNetwork(const ScriptArgs& a) {
    return a.text(0) == "on" || a.text(0) == "off" ? "" : "network takes on or off";
}

// Whole seconds since 1970; a float argument would round them to minutes.
std::optional<int64_t> utcSecondsArg(const std::string& text) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::string checkClock(const ScriptArgs& a) {
    return utcSecondsArg(a.text(0)) ? "" : "clock takes whole seconds since 1970";
}

// clock UTC-SECONDS: the UTC clock reads that now and moves on with game time.
void clock(ScriptContext& ctx, const ScriptArgs& a) {
    if (RunDevice* device = runDevice(ctx))
        device->setClock(static_cast<double>(*utcSecondsArg(a.text(0))));
}

using A = ScriptArg;
constexpr ScriptArg kWord[] = {A::Word};
constexpr ScriptCommand kCloudCommands[] = {
    {"network", kWord, "network on|off", network, checkNetwork},
    {"clock", kWord, "clock UTC-SECONDS", clock, checkClock},
};

}  // namespace

const engine::Module cloudScriptCommandsModule{"cloud script commands",
                                               [] { addScriptCommands(kCloudCommands); }};

}  // namespace app
