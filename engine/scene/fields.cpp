/*
 * Does the untemplated work of loading and saving declared fields: references, error texts,
 * vectors and colours. While a file loads, ids are defined and references queued; resolveAll then
 * connects them, so it must run after every id is defined and while the fields to be filled are
 * still at the same addresses. Errors do not stop the load but are recorded in the LoadContext,
 * which the caller has to ask.
 */
#include "engine/scene/fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace engine {

void LoadContext::defineId(const std::string& id, Object* target) {
    // A repeated id fails the load and the first object keeps it.
    for (const auto& [known, _] : ids_)
        if (known == id) {
            fail("duplicate id '" + id + "' (" + where + ")");
            return;
        }
    ids_.emplace_back(id, target);
}

void LoadContext::resolveLater(std::string ref, std::function<bool(Object*)> assign,
                               std::string place) {
    pending_.push_back({std::move(ref), std::move(assign), std::move(place)});
}

void LoadContext::resolveAll() {
    for (auto& p : pending_) {
        Object* target = nullptr;
        // A handle names a live object outside the file and needs no id. If it finds nothing,
        // target stays null and the reference is emptied without an error, unlike an unknown
        // "#id", which fails the load and leaves the field as it was.
        if (p.ref[0] == '@') {
            target = detail::resolveHandleText(p.ref);
        } else {
            std::string id = p.ref.substr(1);
            for (const auto& [known, object] : ids_)
                if (known == id) target = object;
            if (!target) {
                fail(p.where + ": unknown reference '" + p.ref + "'");
                continue;
            }
        }
        // assign returns false for a null target as well, so the target is tested too and only a
        // real object of the wrong type is reported.
        if (!p.assign(target) && target)
            fail(p.where + ": '" + p.ref + "' is not of the wanted type");
    }
    pending_.clear();
}

void LoadContext::fail(const std::string& message) {
    // Keeps the first error only, since later ones often follow from it.
    if (error_.empty()) error_ = file_ + ": " + message;
}

// The target must not be null. One that was not named here lies outside the saved subtree and is
// written by its live id: index 5, generation 2 gives "@5:2", which resolveHandleText reads back.
std::string SaveContext::refFor(const Object* target) const {
    for (const auto& [object, id] : ids_)
        if (object == target) return "#" + id;
    ObjectId id = target->id();
    return "@" + std::to_string(id.index) + ":" + std::to_string(id.generation);
}

namespace detail {

void fieldError(LoadContext& ctx, const char* name, const std::string& problem) {
    ctx.fail(ctx.where + ": field '" + name + "' " + problem);
}

void typeError(LoadContext& ctx, const char* name, const char* expected) {
    fieldError(ctx, name, std::string("must be ") + expected);
}

void numberRangeError(LoadContext& ctx, const char* name, bool whole, double lowest,
                      double highest) {
    char range[96];
    // Whole limits are printed in full, as "from -2147483648 to 2147483647" for a 32-bit int,
    // where %g would round them to six digits.
    std::snprintf(range, sizeof range, whole ? "from %.0f to %.0f" : "from %g to %g", lowest,
                  highest);
    fieldError(ctx, name,
               std::string(whole ? "must be a whole number " : "must be a number ") + range);
}

// On failure out may already hold some of the new values, so callers pass a temporary array filled
// with the current ones and copy it back only on true.
bool readFloats(const Json& in, float* out, size_t count, LoadContext& ctx, const char* name) {
    // [x, y] is accepted for a three-value field (z keeps its value).
    if (!in.is_array() || in.size() < 2 || in.size() > count) {
        typeError(ctx, name, count == 2 ? "[x, y]" : "[x, y] or [x, y, z]");
        return false;
    }
    for (size_t i = 0; i < in.size(); ++i) {
        auto number = numberAs<float>(in[i]);
        if (!number) {
            typeError(ctx, name, "a list of numbers that fit a float");
            return false;
        }
        out[i] = *number;
    }
    return true;
}

Json writeFloats(const float* values, size_t count) {
    Json out = Json::array();
    for (size_t i = 0; i < count; ++i) out.push_back(values[i]);
    return out;
}

// Leaves out unchanged unless the whole colour is valid; every failed form falls through to the
// one error at the end. List values are taken as they are, without clamping to 0..1.
bool readColor(const Json& in, Color& out, LoadContext& ctx, const char* name) {
    if (in.is_string()) {
        const std::string s = in.get<std::string>();
        auto isHexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        // strtoul alone would take "# 12345" or "#-12345".
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), isHexDigit)) {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Six digits get an opaque alpha appended, so both lengths unpack alike: "#ff8000"
                // becomes 0xff8000ff, giving red 1, green 128/255, blue 0 and alpha 1.
                if (s.size() == 7) v = (v << 8) | 0xff;
                out = {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f,
                       ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
                return true;
            }
        }
    } else if (in.is_array() && (in.size() == 3 || in.size() == 4)) {
        // Starting from ones makes a three-value list opaque.
        float f[4] = {1, 1, 1, 1};
        bool ok = true;
        for (size_t i = 0; i < in.size() && ok; ++i) {
            auto number = numberAs<float>(in[i]);
            ok = number.has_value();
            if (ok) f[i] = *number;
        }
        if (ok) {
            out = {f[0], f[1], f[2], f[3]};
            return true;
        }
    }
    typeError(ctx, name, "a colour [r, g, b, a] or \"#rrggbb[aa]\"");
    return false;
}

// Both numbers must be present: "@7:3" asks the object table for index 7, generation 3, while "@7"
// gives nullptr, which resolveAll treats as an empty reference.
Object* resolveHandleText(const std::string& text) {
    unsigned index = 0, generation = 0;
    if (std::sscanf(text.c_str(), "@%u:%u", &index, &generation) != 2) return nullptr;
    return ObjectTable::resolve({index, generation});
}

}  // namespace detail
}  // namespace engine
