/*
 * Forwards static calls to one PrefsStore that lives in the current Context, so callers need no
 * object of their own. Calls that work on the store check isOpen() first, because the pointer is
 * null before open() and after close(). Values, change marks and the file are the store's
 * business; nothing is cached here.
 */
#include "engine/prefs/prefs.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/core/context.h"

namespace engine {
namespace {
struct OpenStore {
    std::unique_ptr<PrefsStore> store;
};
// Returns a reference to the owning pointer itself, so open() and close() can replace or clear the
// store through it.
std::unique_ptr<PrefsStore>& current() {
    return Context::current().get<OpenStore>().store;
}
}  // namespace

void Prefs::open(const std::filesystem::path& dataDir) {
    // The old store closes first, so the same folder can be opened again.
    current().reset();
    // The pointer is null until the constructor returns, so a constructor that throws leaves the
    // store closed rather than half open.
    current() = std::make_unique<PrefsStore>(dataDir);
}

void Prefs::close() {
    current().reset();
}

bool Prefs::isOpen() {
    return current() != nullptr;
}

PrefsStore* Prefs::store() {
    return current().get();
}

std::int32_t Prefs::getInt(std::string_view key, std::int32_t def) {
    return isOpen() ? current()->getInt(key, def) : def;
}

float Prefs::getFloat(std::string_view key, float def) {
    return isOpen() ? current()->getFloat(key, def) : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) {
    return isOpen() ? current()->getString(key, def) : std::string(def);
}

bool Prefs::hasKey(std::string_view key) {
    return isOpen() && current()->hasKey(key);
}

void Prefs::setInt(std::string_view key, std::int32_t value) {
    if (isOpen()) current()->setInt(key, value);
}

void Prefs::setFloat(std::string_view key, float value) {
    if (isOpen()) current()->setFloat(key, value);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    if (isOpen()) current()->setString(key, value);
}

void Prefs::deleteKey(std::string_view key) {
    if (isOpen()) current()->deleteKey(key);
}

void Prefs::deleteAll() {
    if (isOpen()) current()->deleteAll();
}

bool Prefs::save() {
    return isOpen() && current()->save();
}

void Prefs::checkpoint() {
    if (isOpen()) current()->checkpoint();
}

nlohmann::json Prefs::toJson() {
    return isOpen() ? current()->toJson() : nlohmann::json::object();
}

}  // namespace engine
