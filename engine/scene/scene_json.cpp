#include "engine/scene/scene_json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

// nlohmann's SAX interface, filled in as values open and close. Each open object or list is a
// frame; the frames are kept between uses so their storage is reused.
class SceneTreeBuilder {
public:
    explicit SceneTreeBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
    bool string(std::string& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json(std::move(value))); }

    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string& name) {
        frames_[depth_ - 1].takeKey(std::move(name));
        return true;
    }
    bool end_object() { return add(frames_[--depth_].takeObject()); }
    bool end_array() { return add(frames_[--depth_].takeList()); }

    bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
        error_ = e.what();
        return false;
    }

    std::optional<Json> result() { return std::move(root_); }
    std::string error() const { return error_; }

private:
    struct Frame {
        // Objects with more members than this look keys up in an index rather than one by one,
        // so a hostile file of one huge object costs linear time, not quadratic.
        static constexpr size_t kIndexFrom = 32;

        std::vector<std::pair<std::string, Json>> members;
        std::unordered_map<std::string, size_t> index;
        std::vector<Json> items;
        bool isObject = false;
        size_t target = 0;  // the member the next value goes to

        void takeKey(std::string name) {
            target = members.size();
            if (members.size() < kIndexFrom) {
                for (size_t i = 0; i < members.size(); ++i)
                    if (members[i].first == name) target = i;
            } else {
                if (index.empty())
                    for (size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
                target = index.try_emplace(name, members.size()).first->second;
            }
            if (target == members.size()) members.emplace_back(std::move(name), Json());
        }
        void add(Json value) {
            if (isObject)
                members[target].second = std::move(value);
            else
                items.push_back(std::move(value));
        }
        Json takeObject() {
            Json object(Json::value_t::object);
            auto& stored = *object.get_ptr<Json::object_t*>();
            stored.reserve(members.size());
            for (auto& [name, value] : members)
                stored.emplace_back(std::move(name), std::move(value));
            members.clear();
            index.clear();
            return object;
        }
        Json takeList() { return Json(std::exchange(items, {})); }
    };

    bool open(bool isObject) {
        if (depth_ >= maxDepth_) {
            error_ = "values nest deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        if (static_cast<size_t>(depth_) == frames_.size()) frames_.emplace_back();
        Frame& frame = frames_[depth_++];
        frame.isObject = isObject;
        return true;
    }

    bool add(Json value) {
        if (depth_ == 0)
            root_ = std::move(value);
        else
            frames_[depth_ - 1].add(std::move(value));
        return true;
    }

    const int maxDepth_;
    int depth_ = 0;
    std::vector<Frame> frames_;
    std::optional<Json> root_;
    std::string error_;
};

// Reads plainly valid JSON into the builder, quicker than nlohmann's lexer (which copies every
// character into two buffers). It gives up, returning false, at anything else: a syntax error,
// a BOM, a number from_chars does not read exactly, a string that is not well-formed UTF-8, or
// nesting past the cap. The caller then parses the text again with nlohmann's parser, so the
// accepted texts, their trees and every refusal's message stay nlohmann's.
class PlainJsonReader {
public:
    PlainJsonReader(std::string_view text, SceneTreeBuilder& builder)
        : at_(text.data()), end_(text.data() + text.size()), builder_(builder) {}

    bool read() {
        if (!value()) return false;
        while (!open_.empty()) {
            skipSpace();
            if (at_ == end_) return false;
            const char c = *at_++;
            if (c == ',') {
                if (open_.back() == kObject && !key()) return false;
                if (!value()) return false;
            } else if (c == (open_.back() == kObject ? '}' : ']')) {
                const bool wasObject = open_.back() == kObject;
                open_.pop_back();
                if (!(wasObject ? builder_.end_object() : builder_.end_array())) return false;
            } else {
                return false;
            }
        }
        skipSpace();
        return at_ == end_;
    }

private:
    static constexpr bool kObject = true;

    void skipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    // One value; an object or list is opened, and read() reads its members.
    bool value() {
        skipSpace();
        if (at_ == end_) return false;
        switch (*at_) {
            case '{':
                return enter(kObject);
            case '[':
                return enter(!kObject);
            case '"': {
                std::string text;
                return string(text) && builder_.string(text);
            }
            case 't':
                return word("true") && builder_.boolean(true);
            case 'f':
                return word("false") && builder_.boolean(false);
            case 'n':
                return word("null") && builder_.null();
            default:
                return number();
        }
    }

    // From the opening brace or bracket: an empty one is closed at once, else its first member
    // is read.
    bool enter(bool isObject) {
        ++at_;
        if (!(isObject ? builder_.start_object(0) : builder_.start_array(0))) return false;
        skipSpace();
        if (at_ != end_ && *at_ == (isObject ? '}' : ']')) {
            ++at_;
            return isObject ? builder_.end_object() : builder_.end_array();
        }
        open_.push_back(isObject);
        return isObject ? key() && value() : value();
    }

    // A member's key and its colon.
    bool key() {
        skipSpace();
        std::string name;
        if (at_ == end_ || *at_ != '"' || !string(name) || !builder_.key(name)) return false;
        skipSpace();
        if (at_ == end_ || *at_ != ':') return false;
        ++at_;
        return true;
    }

    bool word(std::string_view expected) {
        if (static_cast<size_t>(end_ - at_) < expected.size() ||
            std::string_view(at_, expected.size()) != expected)
            return false;
        at_ += expected.size();
        return true;
    }

    // From the opening quote.
    bool string(std::string& out) {
        ++at_;
        const char* run = at_;
        while (at_ != end_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                out.append(run, at_);
                if (!escape(out)) return false;
                run = at_;
            } else if (c >= 0x80) {
                if (!wellFormedUtf8()) return false;
            } else {
                ++at_;
            }
        }
        return false;
    }

    // From the backslash.
    bool escape(std::string& out) {
        if (end_ - at_ < 2) return false;
        const char c = at_[1];
        at_ += 2;
        switch (c) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        uint32_t code = 0;
        if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
            at_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    bool hex4(uint32_t& code) {
        if (end_ - at_ < 4) return false;
        const auto [next, problem] = std::from_chars(at_, at_ + 4, code, 16);
        if (problem != std::errc() || next != at_ + 4 || at_[0] == '+' || at_[0] == '-')
            return false;
        at_ += 4;
        return true;
    }

    static void appendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // One multi-byte character as RFC 3629 allows it (no overlong forms, no surrogates, nothing
    // past U+10FFFF); steps over it.
    bool wellFormedUtf8() {
        const auto lead = static_cast<unsigned char>(*at_);
        unsigned char low = 0x80, high = 0xBF;
        int follow = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end_ - at_ <= follow) return false;
        for (int i = 1; i <= follow; ++i) {
            const auto c = static_cast<unsigned char>(at_[i]);
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
        }
        at_ += follow + 1;
        return true;
    }

    // JSON's number grammar; a whole number is unsigned, or signed when negative, and a
    // fraction or exponent (or a whole number out of range) makes it a double, as nlohmann reads
    // them.
    bool number() {
        const char* start = at_;
        if (at_ != end_ && *at_ == '-') ++at_;
        if (at_ == end_ || !isDigit(*at_)) return false;
        if (*at_ == '0')
            ++at_;
        else
            skipDigits();
        bool whole = true;
        if (at_ != end_ && *at_ == '.') {
            whole = false;
            ++at_;
            if (at_ == end_ || !isDigit(*at_)) return false;
            skipDigits();
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            whole = false;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ == end_ || !isDigit(*at_)) return false;
            skipDigits();
        }
        if (whole) {
            if (*start == '-') {
                int64_t value = 0;
                const auto [next, problem] = std::from_chars(start, at_, value);
                if (problem == std::errc() && next == at_) return builder_.number_integer(value);
            } else {
                uint64_t value = 0;
                const auto [next, problem] = std::from_chars(start, at_, value);
                if (problem == std::errc() && next == at_) return builder_.number_unsigned(value);
            }
        }
        double value = 0;
        const auto [next, problem] = std::from_chars(start, at_, value);
        if (problem != std::errc() || next != at_ || !std::isfinite(value)) return false;
        return builder_.number_float(value, std::string());
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    void skipDigits() {
        while (at_ != end_ && isDigit(*at_)) ++at_;
    }

    const char* at_;
    const char* const end_;
    SceneTreeBuilder& builder_;
    std::vector<bool> open_;  // kObject for each object still open, else a list
};

}  // namespace

std::optional<Json> parseSceneJson(std::string_view text, int maxDepth, std::string* error) {
    try {
        SceneTreeBuilder plain(maxDepth);
        if (PlainJsonReader(text, plain).read()) return plain.result();
        SceneTreeBuilder builder(maxDepth);
        if (Json::sax_parse(text, &builder)) return builder.result();
        *error = builder.error();
    } catch (const std::exception& e) {  // out of memory, or a value the library refuses
        *error = e.what();
    }
    return std::nullopt;
}

}  // namespace engine
