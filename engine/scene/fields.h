#pragma once
// Declared fields of components and records. A component lists its fields and callable methods
// once, in reflect(Fields&); the same list loads it from a scene file, writes it to a dump or a
// clone, and finds a method by name for delayed calls and button bindings.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {

using Json = nlohmann::ordered_json;

class Component;
class GameObject;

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
    std::unordered_map<std::string, Object*> ids_;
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
            if (const Json* in = loadedValue(name)) FieldCodec<T>::read(*in, value, *load_, name);
        } else if (mode_ == Mode::Save) {
            FieldCodec<T>::write(savedValue(name), value, *save_);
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
                readArgument(arg, value);
                (self->*fn)(value);
            };
        }
        return *this;
    }

    // Load: whether a field read the member at this place in the loaded object.
    bool wasRead(size_t member) const;
    Method takeMethod() { return std::move(found_); }

private:
    // Load: the value stored under name (its key marked as read), or nullptr when absent.
    const Json* loadedValue(const char* name);
    void markRead(size_t member);
    // Save: the slot of name in the output object.
    Json& savedValue(const char* name);
    // A method argument as the method's parameter type; a null argument leaves the default.
    // Throws std::invalid_argument for a value of another type.
    static void readArgument(const Json& arg, int& value);
    static void readArgument(const Json& arg, float& value);
    static void readArgument(const Json& arg, bool& value);
    static void readArgument(const Json& arg, std::string& value);

    Mode mode_;
    const Json* in_ = nullptr;
    Json* out_ = nullptr;
    LoadContext* load_ = nullptr;
    SaveContext* save_ = nullptr;
    std::string_view methodName_;
    Component* self_ = nullptr;
    Method found_;
    // Which members of the loaded object a field read, by their place in it: a mask for the
    // first 64 (all a component has in practice), then one flag each.
    uint64_t readMask_ = 0;
    std::vector<bool> readPast64_;
};

namespace detail {
// Fails the load naming the place (ctx.where) and the field: "<where>: field 'x' <problem>".
void fieldError(LoadContext& ctx, const char* name, const std::string& problem);
void typeError(LoadContext& ctx, const char* name, const char* expected);
// "must be a whole number from lowest to highest" or "must be a number from ... to ...".
void numberRangeError(LoadContext& ctx, const char* name, bool whole, double lowest,
                      double highest);
bool readFloats(const Json& in, float* out, size_t count, LoadContext& ctx, const char* name);
void writeFloats(Json& out, const float* values, size_t count);
bool readColor(const Json& in, Color& out, LoadContext& ctx, const char* name);
Object* resolveHandleText(const std::string& text);

// The whole number in `in` when it lies in [lowest, highest]; otherwise a type error naming
// "an integer" and false.
bool readWhole(const Json& in, long long lowest, long long highest, long long& out,
               LoadContext& ctx, const char* name);
void writeWhole(Json& out, long long value);

// The element count of a list, or a type error and nothing for anything else.
std::optional<size_t> listSize(const Json& in, LoadContext& ctx, const char* name);
const Json& listItem(const Json& list, size_t index);
void makeList(Json& out);
Json& appendListItem(Json& list);

bool requireObject(const Json& in, LoadContext& ctx, const char* name);
// Fails the load for each key of `in` that none of the fields loaded from it read.
void rejectUnreadKeys(const Json& in, const Fields& fields, LoadContext& ctx, const char* name);
void makeObject(Json& out);

// A reference field's text ("#id" or "@index:generation"); nullptr for null (no error) and for
// anything else (after a type error).
const std::string* referenceText(const Json& in, LoadContext& ctx, const char* name, bool& isNull);
void writeReference(Json& out, const Object* target, SaveContext& ctx);
}  // namespace detail

// Loads a record's fields from a JSON object, failing on keys the record does not declare.
template <Record T>
void readRecord(const Json& in, T& value, LoadContext& ctx, const char* name) {
    if (!detail::requireObject(in, ctx, name)) return;
    Fields f(in, ctx);
    value.reflect(f);
    detail::rejectUnreadKeys(in, f, ctx, name);
}

// Numbers and booleans, read and written in fields.cpp.
#define HOG_NUMBER_FIELD(T)                                                        \
    void readNumber(const Json& in, T& value, LoadContext& ctx, const char* name); \
    void writeNumber(Json& out, T value);
namespace detail {
HOG_NUMBER_FIELD(bool)
HOG_NUMBER_FIELD(int)
HOG_NUMBER_FIELD(unsigned)
HOG_NUMBER_FIELD(long)
HOG_NUMBER_FIELD(unsigned long)
HOG_NUMBER_FIELD(long long)
HOG_NUMBER_FIELD(unsigned long long)
HOG_NUMBER_FIELD(float)
HOG_NUMBER_FIELD(double)
}  // namespace detail
#undef HOG_NUMBER_FIELD

template <class T>
requires std::is_arithmetic_v<T>
struct FieldCodec<T> {
    static void read(const Json& in, T& value, LoadContext& ctx, const char* name) {
        detail::readNumber(in, value, ctx, name);
    }
    static void write(Json& out, const T& value, SaveContext&) { detail::writeNumber(out, value); }
};

template <class T>
requires std::is_enum_v<T>
struct FieldCodec<T> {
    using Number = std::underlying_type_t<T>;
    static_assert(sizeof(Number) < sizeof(long long), "an enum field's values fit a long long");
    static void read(const Json& in, T& value, LoadContext& ctx, const char* name) {
        long long number = 0;
        if (detail::readWhole(in, std::numeric_limits<Number>::min(),
                              std::numeric_limits<Number>::max(), number, ctx, name))
            value = static_cast<T>(number);
    }
    static void write(Json& out, const T& value, SaveContext&) {
        detail::writeWhole(out, static_cast<int>(value));
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(const Json& in, std::string& value, LoadContext& ctx, const char* name);
    static void write(Json& out, const std::string& value, SaveContext&);
};

template <>
struct FieldCodec<Vec2> {
    static void read(const Json& in, Vec2& v, LoadContext& ctx, const char* name) {
        float f[2] = {v.x, v.y};
        if (detail::readFloats(in, f, 2, ctx, name)) v = {f[0], f[1]};
    }
    static void write(Json& out, const Vec2& v, SaveContext&) { detail::writeFloats(out, &v.x, 2); }
};

template <>
struct FieldCodec<Vec3> {
    static void read(const Json& in, Vec3& v, LoadContext& ctx, const char* name) {
        float f[3] = {v.x, v.y, v.z};
        if (detail::readFloats(in, f, 3, ctx, name)) v = {f[0], f[1], f[2]};
    }
    static void write(Json& out, const Vec3& v, SaveContext&) { detail::writeFloats(out, &v.x, 3); }
};

template <>
struct FieldCodec<Color> {
    static void read(const Json& in, Color& c, LoadContext& ctx, const char* name) {
        detail::readColor(in, c, ctx, name);
    }
    static void write(Json& out, const Color& c, SaveContext&) {
        detail::writeFloats(out, &c.r, 4);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& in, std::vector<T>& list, LoadContext& ctx, const char* name) {
        const std::optional<size_t> size = detail::listSize(in, ctx, name);
        if (!size) return;
        // Sized first: references resolved later point into the final elements.
        list.clear();
        list.resize(*size);
        for (size_t i = 0; i < *size; ++i)
            FieldCodec<T>::read(detail::listItem(in, i), list[i], ctx, name);
    }
    static void write(Json& out, const std::vector<T>& list, SaveContext& ctx) {
        detail::makeList(out);
        for (const auto& v : list) FieldCodec<T>::write(detail::appendListItem(out), v, ctx);
    }
};

template <Record T>
struct FieldCodec<T> {
    static void read(const Json& in, T& value, LoadContext& ctx, const char* name) {
        readRecord(in, value, ctx, name);
    }
    static void write(Json& out, const T& value, SaveContext& ctx) {
        detail::makeObject(out);
        Fields f(out, ctx);
        const_cast<T&>(value).reflect(f);
    }
};

// Finds the object or component a reference field wants in a resolved target.
template <class T>
T* castReference(Object* target);

template <class T>
struct FieldCodec<Ref<T>> {
    static void read(const Json& in, Ref<T>& ref, LoadContext& ctx, const char* name) {
        bool isNull = false;
        const std::string* text = detail::referenceText(in, ctx, name, isNull);
        if (isNull) ref.reset();
        if (!text) return;
        Ref<T>* slot = &ref;
        ctx.resolveLater(
            *text,
            [slot](Object* target) {
                T* cast = castReference<T>(target);
                *slot = cast;
                return cast != nullptr;
            },
            ctx.where + ", field '" + name + "'");
    }
    static void write(Json& out, const Ref<T>& ref, SaveContext& ctx) {
        detail::writeReference(out, ref.get(), ctx);
    }
};

}  // namespace engine
