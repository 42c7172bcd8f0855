#pragma once
// Declared fields of components and records. A component lists its fields and callable methods
// once, in reflect(Fields&); the same list loads it from a scene file, writes it to a dump or a
// clone, and finds a method by name for delayed calls and button bindings.
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {

using Json = nlohmann::ordered_json;

class Component;
class GameObject;

namespace detail {
// The number in `in` as a T that holds it: integers whole and in T's range, floating-point
// values within T's finite range. Nothing for anything else, so a stored 1e10 never becomes
// INT_MIN and 1e308 never becomes an infinite float.
template <class T>
std::optional<T> numberAs(const Json& in) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_integral_v<T>) {
        if (in.is_number_unsigned()) {
            const auto v = in.get<uint64_t>();
            if (std::in_range<T>(v)) return static_cast<T>(v);
        } else if (in.is_number_integer()) {
            const auto v = in.get<int64_t>();
            if (std::in_range<T>(v)) return static_cast<T>(v);
        } else if (in.is_number_float()) {
            const double v = in.get<double>();
            constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
            constexpr double pastHighest = static_cast<double>(std::numeric_limits<T>::max()) + 1;
            if (std::trunc(v) == v && v >= lowest && v < pastHighest) return static_cast<T>(v);
        }
        return std::nullopt;
    } else {
        if (!in.is_number()) return std::nullopt;
        const double v = in.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<T>::max()) return std::nullopt;
        return static_cast<T>(v);
    }
}
}  // namespace detail

// Collects references of a file by "#id" and resolves them once every object exists.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }

    void defineId(const std::string& id, Object* target);
    // The resolver gets the target, or nullptr for an unknown id (after the error is recorded).
    void resolveLater(std::string ref, std::function<bool(Object*)> assign, std::string where);
    void resolveAll();

    void fail(const std::string& message);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    std::string where;  // "object 'X', component 'Y'": the place errors name

private:
    struct Pending {
        std::string ref;
        std::function<bool(Object*)> assign;
        std::string where;
    };
    std::string file_;
    std::vector<std::pair<std::string, Object*>> ids_;
    std::vector<Pending> pending_;
    std::string error_;
};

// Names the objects of a subtree being written; references into it are written as "#id",
// references outside it as a live handle ("@index:generation") so a clone keeps pointing there.
class SaveContext {
public:
    std::string refFor(const Object* target) const;
    void name(const Object* target, std::string id) { ids_.emplace_back(target, std::move(id)); }

private:
    std::vector<std::pair<const Object*, std::string>> ids_;
};

class Fields;

template <class T>
concept Record = requires(T& t, Fields& f) {
    t.reflect(f);
};

template <class T>
struct FieldCodec;

class Fields {
public:
    enum class Mode { Load, Save, FindMethod };
    using Method = std::function<void(const Json& argument)>;

    Fields(const Json& in, LoadContext& ctx) : mode_(Mode::Load), in_(&in), load_(&ctx) {}
    Fields(Json& out, SaveContext& ctx) : mode_(Mode::Save), out_(&out), save_(&ctx) {}
    Fields(std::string_view method, Component* self)
        : mode_(Mode::FindMethod), methodName_(method), self_(self) {}

    Mode mode() const { return mode_; }

    template <class T>
    Fields& field(const char* name, T& value) {
        if (mode_ == Mode::Load) {
            consumed_.emplace_back(name);
            auto it = in_->find(name);
            if (it != in_->end()) FieldCodec<T>::read(*it, value, *load_, name);
        } else if (mode_ == Mode::Save) {
            (*out_)[name] = FieldCodec<T>::write(value, *save_);
        }
        return *this;
    }

    // A method callable by name (delayed calls, button bindings), with no argument or one
    // int, float, bool or text argument.
    template <class C>
    Fields& method(const char* name, void (C::*fn)()) {
        if (mode_ == Mode::FindMethod && !found_ && methodName_ == name) {
            C* self = static_cast<C*>(self_);
            found_ = [self, fn](const Json&) { (self->*fn)(); };
        }
        return *this;
    }
    template <class C, class A>
    Fields& method(const char* name, void (C::*fn)(A)) {
        using Arg = std::decay_t<A>;
        if (mode_ == Mode::FindMethod && !found_ && methodName_ == name) {
            C* self = static_cast<C*>(self_);
            found_ = [self, fn](const Json& arg) {
                Arg value{};
                if constexpr (std::is_arithmetic_v<Arg> && !std::is_same_v<Arg, bool>) {
                    if (!arg.is_null()) {
                        auto number = detail::numberAs<Arg>(arg);
                        if (!number)
                            throw std::invalid_argument(arg.dump() +
                                                        " is not a value of the argument's type");
                        value = *number;
                    }
                } else if (!arg.is_null()) {
                    value = arg.get<Arg>();
                }
                (self->*fn)(value);
            };
        }
        return *this;
    }

    const std::vector<std::string>& consumed() const { return consumed_; }
    Method takeMethod() { return std::move(found_); }

private:
    Mode mode_;
    const Json* in_ = nullptr;
    Json* out_ = nullptr;
    LoadContext* load_ = nullptr;
    SaveContext* save_ = nullptr;
    std::string_view methodName_;
    Component* self_ = nullptr;
    Method found_;
    std::vector<std::string> consumed_;
};

namespace detail {
// Fails the load naming the place (ctx.where) and the field: "<where>: field 'x' <problem>".
void fieldError(LoadContext& ctx, const char* name, const std::string& problem);
void typeError(LoadContext& ctx, const char* name, const char* expected);
// "must be a whole number from lowest to highest" or "must be a number from ... to ...".
void numberRangeError(LoadContext& ctx, const char* name, bool whole, double lowest,
                      double highest);
bool readFloats(const Json& in, float* out, size_t count, LoadContext& ctx, const char* name);
Json writeFloats(const float* values, size_t count);
bool readColor(const Json& in, Color& out, LoadContext& ctx, const char* name);
Object* resolveHandleText(const std::string& text);
}  // namespace detail

// Loads a record's fields from a JSON object, failing on keys the record does not declare.
template <Record T>
void readRecord(const Json& in, T& value, LoadContext& ctx, const char* name) {
    if (!in.is_object()) {
        detail::typeError(ctx, name, "an object");
        return;
    }
    Fields f(in, ctx);
    value.reflect(f);
    for (const auto& [key, _] : in.items()) {
        bool known = false;
        for (const auto& c : f.consumed()) known = known || c == key;
        if (!known) detail::fieldError(ctx, name, "has no member '" + key + "'");
    }
}

template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct FieldCodec<T> {
    static void read(const Json& in, T& value, LoadContext& ctx, const char* name) {
        if constexpr (std::is_same_v<T, bool>) {
            if (in.is_boolean())
                value = in.get<bool>();
            else if (in.is_number_integer())
                value = in != 0;
            else
                detail::typeError(ctx, name, "a boolean");
        } else if constexpr (std::is_enum_v<T>) {
            auto number = detail::numberAs<std::underlying_type_t<T>>(in);
            if (number)
                value = static_cast<T>(*number);
            else
                detail::typeError(ctx, name, "an integer");
        } else {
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
    static Json write(const T& value, SaveContext&) {
        if constexpr (std::is_enum_v<T>)
            return static_cast<int>(value);
        else
            return value;
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(const Json& in, std::string& value, LoadContext& ctx, const char* name) {
        if (in.is_string())
            value = in.get<std::string>();
        else if (in.is_null())
            value.clear();
        else
            detail::typeError(ctx, name, "a text");
    }
    static Json write(const std::string& value, SaveContext&) { return value; }
};

template <>
struct FieldCodec<Vec2> {
    static void read(const Json& in, Vec2& v, LoadContext& ctx, const char* name) {
        float f[2] = {v.x, v.y};
        if (detail::readFloats(in, f, 2, ctx, name)) v = {f[0], f[1]};
    }
    static Json write(const Vec2& v, SaveContext&) { return detail::writeFloats(&v.x, 2); }
};

template <>
struct FieldCodec<Vec3> {
    static void read(const Json& in, Vec3& v, LoadContext& ctx, const char* name) {
        float f[3] = {v.x, v.y, v.z};
        if (detail::readFloats(in, f, 3, ctx, name)) v = {f[0], f[1], f[2]};
    }
    static Json write(const Vec3& v, SaveContext&) { return detail::writeFloats(&v.x, 3); }
};

template <>
struct FieldCodec<Color> {
    static void read(const Json& in, Color& c, LoadContext& ctx, const char* name) {
        detail::readColor(in, c, ctx, name);
    }
    static Json write(const Color& c, SaveContext&) { return detail::writeFloats(&c.r, 4); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& in, std::vector<T>& list, LoadContext& ctx, const char* name) {
        if (!in.is_array()) {
            detail::typeError(ctx, name, "a list");
            return;
        }
        // Sized first: references resolved later point into the final elements.
        list.clear();
        list.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) FieldCodec<T>::read(in[i], list[i], ctx, name);
    }
    static Json write(const std::vector<T>& list, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& v : list) out.push_back(FieldCodec<T>::write(v, ctx));
        return out;
    }
};

template <Record T>
struct FieldCodec<T> {
    static void read(const Json& in, T& value, LoadContext& ctx, const char* name) {
        readRecord(in, value, ctx, name);
    }
    static Json write(const T& value, SaveContext& ctx) {
        Json out = Json::object();
        Fields f(out, ctx);
        const_cast<T&>(value).reflect(f);
        return out;
    }
};

// Finds the object or component a reference field wants in a resolved target.
template <class T>
T* castReference(Object* target);

template <class T>
struct FieldCodec<Ref<T>> {
    static void read(const Json& in, Ref<T>& ref, LoadContext& ctx, const char* name) {
        if (in.is_null()) {
            ref.reset();
            return;
        }
        if (!in.is_string() || in.get<std::string>().empty() ||
            (in.get<std::string>()[0] != '#' && in.get<std::string>()[0] != '@')) {
            detail::typeError(ctx, name, "a reference \"#id\" or null");
            return;
        }
        Ref<T>* slot = &ref;
        ctx.resolveLater(
            in.get<std::string>(),
            [slot](Object* target) {
                T* cast = castReference<T>(target);
                *slot = cast;
                return cast != nullptr;
            },
            ctx.where + ", field '" + name + "'");
    }
    static Json write(const Ref<T>& ref, SaveContext& ctx) {
        T* target = ref.get();
        if (!target) return nullptr;
        return ctx.refFor(target);
    }
};

}  // namespace engine
