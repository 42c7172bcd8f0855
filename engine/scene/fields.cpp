/*
 * Moves values between JSON and component fields for loading, saving and calls by name. On load,
 * bad input does not stop the reading: the helpers report it through the LoadContext, which keeps
 * the first error. References are queued as text and resolved by resolveAll() once the ids are
 * defined, because a target may be declared after the object that names it. Members are marked by
 * position as they are read, so that rejectUnreadKeys() can report those no field asked for.
 */
#include "engine/scene/fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/scene/json_number.h"

namespace engine {

void LoadContext::defineId(const std::string& id, Object* target) {
    if (!ids_.try_emplace(id, target).second) fail("duplicate id '" + id + "' (" + where + ")");
}

void LoadContext::resolveLater(std::string ref, std::function<bool(Object*)> assign,
                               std::string place) {
    pending_.push_back({std::move(ref), std::move(assign), std::move(place)});
}

void LoadContext::resolveAll() {
    for (auto& p : pending_) {
        Object* target = nullptr;
        // ref must not be empty, which referenceText() ensures for what it returns. '@' names an
        // object by handle, otherwise the text after the first character is an id of this load.
        if (p.ref[0] == '@') {
            target = detail::resolveHandleText(p.ref);
        } else {
            auto known = ids_.find(p.ref.substr(1));
            if (known != ids_.end()) target = known->second;
            if (!target) {
                fail(p.where + ": unknown reference '" + p.ref + "'");
                continue;
            }
        }
        // A handle that does not resolve passes nullptr to assign and raises no error; an assign
        // that refuses a real target means the wrong type.
        if (!p.assign(target) && target)
            fail(p.where + ": '" + p.ref + "' is not of the wanted type");
    }
    pending_.clear();
}

void LoadContext::fail(const std::string& message) {
    // Later messages are dropped, so the order of the checks decides which problem is shown.
    if (error_.empty()) error_ = file_ + ": " + message;
}

// target must not be null. An object outside the saved ids gets a handle text such as "@12:3",
// which resolveHandleText() reads back.
std::string SaveContext::refFor(const Object* target) const {
    for (const auto& [object, id] : ids_)
        if (object == target) return "#" + id;
    ObjectId id = target->id();
    return "@" + std::to_string(id.index) + ":" + std::to_string(id.generation);
}

const Json* Fields::loadedValue(const char* name) {
    const auto* members = in_->get_ptr<const Json::object_t*>();
    if (!members) return nullptr;
    const std::string_view wanted(name);
    for (auto it = members->begin(); it != members->end(); ++it)
        if (it->first == wanted) {
            // The mark is the member's position in this object, so it holds only while the
            // object's members stay as they are.
            markRead(static_cast<size_t>(it - members->begin()));
            return &it->second;
        }
    return nullptr;
}

void Fields::markRead(size_t member) {
    if (member < 64) {
        readMask_ |= uint64_t{1} << member;
        return;
    }
    // Member 70 needs slot 6, so the list grows to 70 - 63 = 7 entries.
    if (readPast64_.size() <= member - 64) readPast64_.resize(member - 63);
    readPast64_[member - 64] = true;
}

bool Fields::wasRead(size_t member) const {
    if (member < 64) return (readMask_ >> member) & 1;
    return member - 64 < readPast64_.size() && readPast64_[member - 64];
}

Json& Fields::savedValue(const char* name) {
    return (*out_)[name];
}

namespace {
template <class T>
void readNumberArgument(const Json& arg, T& value) {
    // Null, which callMethod() passes when given no argument, leaves the value as the caller set
    // it.
    if (arg.is_null()) return;
    auto number = detail::numberAs<T>(arg);
    // A call by name has no LoadContext here to report to, so a misfit is thrown instead.
    if (!number) throw std::invalid_argument(arg.dump() + " is not a value of the argument's type");
    value = *number;
}
}  // namespace

void Fields::readArgument(const Json& arg, int& value) {
    readNumberArgument(arg, value);
}
void Fields::readArgument(const Json& arg, float& value) {
    readNumberArgument(arg, value);
}
void Fields::readArgument(const Json& arg, bool& value) {
    if (!arg.is_null()) value = arg.get<bool>();
}
void Fields::readArgument(const Json& arg, std::string& value) {
    if (!arg.is_null()) value = arg.get<std::string>();
}

namespace {
template <class T>
void readArithmetic(const Json& in, T& value, LoadContext& ctx, const char* name) {
    if constexpr (std::is_same_v<T, bool>) {
        // Integers are accepted too: 0 is false, any other is true. A fraction form such as 1.0 is
        // a type error.
        if (in.is_boolean())
            value = in.get<bool>();
        else if (in.is_number_integer())
            value = in != 0;
        else
            detail::typeError(ctx, name, "a boolean");
    } else {
        // The result is empty both for a non-number and for a number that does not fit T, so the
        // branches below tell the two apart. value is left alone on either error.
        auto number = detail::numberAs<T>(in);
        if (number)
            value = *number;
        else if (!in.is_number())
            detail::typeError(ctx, name, "a number");
        else
            detail::numberRangeError(ctx, name, std::is_integral_v<T>,
                                     static_cast<double>(std::numeric_limits<T>::lowest()),
                                     static_cast<double>(std::numeric_limits<T>::max()));
    }
}
}  // namespace

#define HOG_NUMBER_FIELD(T)                                                                 \
    void detail::readNumber(const Json& in, T& value, LoadContext& ctx, const char* name) { \
        readArithmetic(in, value, ctx, name);                                               \
    }                                                                                       \
    void detail::writeNumber(Json& out, T value) {                                          \
        out = value;                                                                        \
    }
// long and long long are distinct types even where they have equal width, so each needs its own
// pair.
HOG_NUMBER_FIELD(bool)
HOG_NUMBER_FIELD(int)
HOG_NUMBER_FIELD(unsigned)
HOG_NUMBER_FIELD(long)
HOG_NUMBER_FIELD(unsigned long)
HOG_NUMBER_FIELD(long long)
HOG_NUMBER_FIELD(unsigned long long)
HOG_NUMBER_FIELD(float)
HOG_NUMBER_FIELD(double)
#undef HOG_NUMBER_FIELD

void FieldCodec<std::string>::read(const Json& in, std::string& value, LoadContext& ctx,
                                   const char* name) {
    // Null reads as an empty text, not as an error.
    if (in.is_string())
        value = in.get<std::string>();
    else if (in.is_null())
        value.clear();
    else
        detail::typeError(ctx, name, "a text");
}

void FieldCodec<std::string>::write(Json& out, const std::string& value, SaveContext&) {
    out = value;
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
    // The longest whole range readArithmetic() asks for, that of long long, takes 48 characters;
    // snprintf would cut a longer text short.
    char range[96];
    std::snprintf(range, sizeof range, whole ? "from %.0f to %.0f" : "from %g to %g", lowest,
                  highest);
    fieldError(ctx, name,
               std::string(whole ? "must be a whole number " : "must be a number ") + range);
}

bool readFloats(const Json& in, float* out, size_t count, LoadContext& ctx, const char* name) {
    // [x, y] is accepted for a three-value field (z keeps its value).
    if (!in.is_array() || in.size() < 2 || in.size() > count) {
        typeError(ctx, name, count == 2 ? "[x, y]" : "[x, y] or [x, y, z]");
        return false;
    }
    // Items are stored as they pass, so on false the earlier ones may already be overwritten.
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

void writeFloats(Json& out, const float* values, size_t count) {
    out = Json::array();
    for (size_t i = 0; i < count; ++i) out.push_back(values[i]);
}

bool readColor(const Json& in, Color& out, LoadContext& ctx, const char* name) {
    if (in.is_string()) {
        const std::string s = in.get<std::string>();
        // The cast matters: isxdigit is undefined for a negative char other than EOF.
        auto isHexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        // strtoul alone would take "# 12345" or "#-12345".
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), isHexDigit)) {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Six digits get an opaque alpha: "#ff8000" becomes 0xff8000ff, which gives r 1, g
                // 128/255, b 0, a 1.
                if (s.size() == 7) v = (v << 8) | 0xff;
                out = {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f,
                       ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
                return true;
            }
        }
    } else if (in.is_array() && (in.size() == 3 || in.size() == 4)) {
        // The ones give a three-item list full alpha. Items gather here first, so out stays
        // untouched when one is bad.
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

bool readWhole(const Json& in, long long lowest, long long highest, long long& out,
               LoadContext& ctx, const char* name) {
    // Read at full width first, so a value too big for a narrower target is refused, not wrapped.
    // Both limits are inclusive.
    auto number = numberAs<long long>(in);
    if (!number || *number < lowest || *number > highest) {
        typeError(ctx, name, "an integer");
        return false;
    }
    out = *number;
    return true;
}

void writeWhole(Json& out, long long value) {
    out = value;
}

std::optional<size_t> listSize(const Json& in, LoadContext& ctx, const char* name) {
    if (!in.is_array()) {
        typeError(ctx, name, "a list");
        return std::nullopt;
    }
    return in.size();
}

const Json& listItem(const Json& list, size_t index) {
    // A const list is indexed without a bounds check, so index must be below listSize().
    return list[index];
}

void makeList(Json& out) {
    out = Json::array();
}

Json& appendListItem(Json& list) {
    list.push_back(nullptr);
    // The reference is valid until the next append, which may move the items.
    return list.back();
}

bool requireObject(const Json& in, LoadContext& ctx, const char* name) {
    if (in.is_object()) return true;
    typeError(ctx, name, "an object");
    return false;
}

// Call it after the last field was read, with the same object that fields read from, since the
// marks are positions in it.
void rejectUnreadKeys(const Json& in, const Fields& fields, LoadContext& ctx, const char* name) {
    const auto* members = in.get_ptr<const Json::object_t*>();
    if (!members) return;
    for (auto it = members->begin(); it != members->end(); ++it)
        if (!fields.wasRead(static_cast<size_t>(it - members->begin())))
            fieldError(ctx, name, "has no member '" + it->first + "'");
}

void makeObject(Json& out) {
    out = Json::object();
}

// nullptr comes back in two cases: with isNull true for a valid null, and with isNull false after
// an error was reported. Otherwise the pointer refers into the JSON value and lives no longer than
// it.
const std::string* referenceText(const Json& in, LoadContext& ctx, const char* name, bool& isNull) {
    isNull = in.is_null();
    if (isNull) return nullptr;
    const std::string* text = in.is_string() ? in.get_ptr<const std::string*>() : nullptr;
    if (!text || text->empty() || ((*text)[0] != '#' && (*text)[0] != '@')) {
        typeError(ctx, name, "a reference \"#id\" or null");
        return nullptr;
    }
    return text;
}

void writeReference(Json& out, const Object* target, SaveContext& ctx) {
    if (target)
        out = ctx.refFor(target);
    else
        out = nullptr;
}

Object* resolveHandleText(const std::string& text) {
    unsigned index = 0, generation = 0;
    // "@12:3" gives index 12 and generation 3; a text without both numbers reads as nullptr.
    if (std::sscanf(text.c_str(), "@%u:%u", &index, &generation) != 2) return nullptr;
    return ObjectTable::resolve({index, generation});
}

}  // namespace detail
}  // namespace engine
