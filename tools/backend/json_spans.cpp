/*
 * Finds parts of a JSON text by position, without parsing it into values: a cursor walks the
 * characters, and what comes back are views into the caller's text, which must outlive them. The
 * first pass picks the events list out of the document, a second cursor steps through that list,
 * and a third reads each element's params. One failure gives up the whole result, so the caller
 * gets a view for every element or nothing.
 */
#include "tools/backend/json_spans.h"

#include <cstddef>

namespace backend {
namespace {

// A cursor over valid JSON text; every step that meets something else reports failure.
class Scan {
public:
    explicit Scan(std::string_view text) : text_(text) {}

    bool failed() const { return failed_; }

    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    }

    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    char peek() {
        skipSpace();
        return at_ < text_.size() ? text_[at_] : '\0';
    }

    // A key's text between its quotes; nothing (and failure) when it holds an escape.
    std::optional<std::string_view> key() {
        if (!take('"')) return fail();
        const size_t begin = at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] == '\\') return fail();
            ++at_;
        }
        if (at_ >= text_.size()) return fail();
        // The postfix step moves past the closing quote after the length is taken, so the view
        // leaves both quotes out.
        return text_.substr(begin, at_++ - begin);
    }

    // The whole of the next value.
    std::string_view value() {
        skipSpace();
        const size_t begin = at_;
        int depth = 0;
        // Brackets are only counted, not matched by kind, and strings are skipped whole so that
        // brackets or commas inside them do not count. In {"a":[1]} the depth goes 1, 2, 1, 0 and
        // the value ends with the last brace; a bare 12, stops before the comma.
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                skipString();
                if (depth == 0) break;
                continue;
            }
            // At depth 0 these characters belong to the enclosing object or list, so they stay for
            // the caller's take().
            if (depth == 0 && (c == ',' || c == '}' || c == ']' || isSpace(c))) break;
            ++at_;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) break;
        }
        // An unterminated string leaves the cursor past the end of the text, which has to be
        // caught before substr.
        if (at_ > text_.size() || at_ == begin || depth != 0) {
            fail();
            return {};
        }
        return text_.substr(begin, at_ - begin);
    }

    std::nullopt_t fail() {
        failed_ = true;
        return std::nullopt;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipString() {
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        ++at_;
    }

    std::string_view text_;
    size_t at_ = 0;
    bool failed_ = false;
};

// Calls member(key) at each member's value of the object at the cursor, which must read or skip
// that value.
template <class Member>
bool eachMember(Scan& scan, Member member) {
    if (!scan.take('{')) return false;
    if (scan.take('}')) return true;
    do {
        const auto key = scan.key();
        if (!key || !scan.take(':')) return false;
        member(*key);
        if (scan.failed()) return false;
    } while (scan.take(','));
    return scan.take('}');
}

std::optional<std::string_view> paramsOf(std::string_view event) {
    Scan scan(event);
    std::optional<std::string_view> params;
    const bool read = eachMember(scan, [&](std::string_view key) {
        const std::string_view value = scan.value();
        if (key == "params") params = value;
    });
    return read ? params : std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string_view>> eventParamsTexts(std::string_view document) {
    Scan scan(document);
    std::optional<std::string_view> events;
    if (!eachMember(scan,
                    [&](std::string_view key) {
                        const std::string_view value = scan.value();
                        if (key == "events") events = value;
                    }) ||
        !events)
        return std::nullopt;
    Scan list(*events);
    if (!list.take('[')) return std::nullopt;
    std::vector<std::string_view> texts;
    // An empty list is a result with no texts, unlike a missing list.
    if (list.take(']')) return texts;
    do {
        if (list.peek() != '{') return std::nullopt;
        const auto params = paramsOf(list.value());
        if (list.failed() || !params) return std::nullopt;
        texts.push_back(*params);
    } while (list.take(','));
    if (!list.take(']')) return std::nullopt;
    return texts;
}

}  // namespace backend
