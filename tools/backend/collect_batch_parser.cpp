// The parser of POST /collect bodies (parseCollectBatch, collector.h). It reads the body in one
// pass of nlohmann's SAX parser straight into the batch: ids, names, stamps and each event's
// params (a list of names and values, which the dashboard's facts read) go into the batch as
// they are met, and the params' text is cut from the body where the parser found it, so it is
// stored as it was sent. No JSON tree of the body is built.
//
// A refused body names one first fault whatever the order of its keys: the checks run in a
// fixed order (the body's form, device, events, each event's fields in turn, user properties by
// name), so each part's fault is held until the body has parsed, an event's fields until its
// object ends and a pair of params until it closes. A key that repeats counts by its last value.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json_text.h"
#include "engine/services/analytics_event.h"
#include "tools/backend/collector.h"

namespace backend {
namespace {

using engine::AnalyticsLimits;
using Json = nlohmann::json;

// A batch is an object of lists of small lists: four levels; a little room beyond.
constexpr int kBodyMaxDepth = 6;

size_t utf8CharCount(std::string_view text) {
    size_t chars = 0;
    for (const char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars;
}

bool textWithin(const Json& value, size_t maxChars) {
    return value.is_string() && utf8CharCount(value.get_ref<const std::string&>()) <= maxChars;
}

constexpr const char* kNotAParameter = "a parameter must be [name, value] with a valid name";

// What a pair of params holds until it closes: its size is known only then.
struct HeldPair {
    size_t items = 0;
    Json name;
    Json value;
};

// The pair's fault, or nothing with the pair moved into *params.
std::optional<std::string> takePair(HeldPair& pair, std::vector<CollectedParam>* params) {
    if (pair.items != 2 || !pair.name.is_string() ||
        !engine::isFitName(pair.name.get_ref<const std::string&>(),
                           AnalyticsLimits::kEventNameChars))
        return kNotAParameter;
    std::string& name = pair.name.get_ref<std::string&>();
    const Json& value = pair.value;
    const bool fits =
        value.is_number() || value.is_null() || textWithin(value, AnalyticsLimits::kTextChars);
    if (!fits) return "parameter " + name + " has no valid value";
    params->push_back({std::move(name), std::move(pair.value)});
    return std::nullopt;
}

// A value the batch checks, kept as the body held it until its part is checked.
struct HeldValue {
    enum class Kind { Absent, Text, Integer, Other };
    Kind kind = Kind::Absent;
    std::string text;
    // An unsigned number as a signed one reads it (one past INT64_MAX turns negative).
    std::int64_t integer = 0;

    static HeldValue other() { return {Kind::Other, {}, 0}; }
    bool isText() const { return kind == Kind::Text; }
    bool isId() const {
        return isText() && !text.empty() && text.size() <= CollectLimits::kIdBytes;
    }
};

// An event's fields until its object ends.
struct HeldEvent {
    HeldValue id, seq, name, time, session;
    bool paramsSeen = false;
    bool paramsAList = false;
    size_t paramCount = 0;
    std::optional<std::string> paramFault;  // of the first pair that has one
    std::vector<CollectedParam> params;
    std::string_view paramsText;
};

// The fault of an event in the order of its checks, or the event itself.
std::optional<std::string> eventProblem(const HeldEvent& held) {
    if (!held.id.isId())
        return "an event needs an id of 1 to " + std::to_string(CollectLimits::kIdBytes) + " bytes";
    const std::string& id = held.id.text;
    if (held.seq.kind != HeldValue::Kind::Integer) return "event " + id + " needs an integer seq";
    if (!held.name.isText() || !engine::isFitName(held.name.text, AnalyticsLimits::kEventNameChars))
        return "event " + id + " needs a valid name";
    if (!held.paramsSeen) return "event " + id + " needs params";
    if (!held.paramsAList || held.paramCount > AnalyticsLimits::kParams)
        return "event " + id + ": params must be a list of at most " +
               std::to_string(AnalyticsLimits::kParams);
    if (held.paramFault) return "event " + id + ": " + *held.paramFault;
    if (held.time.kind != HeldValue::Kind::Absent &&
        (held.time.kind != HeldValue::Kind::Integer || held.time.integer < 0))
        return "event " + id + ": time must be milliseconds since 1970";
    if (held.session.kind != HeldValue::Kind::Absent &&
        (!held.session.isText() || held.session.text.size() > CollectLimits::kIdBytes))
        return "event " + id + ": session must be a text of at most " +
               std::to_string(CollectLimits::kIdBytes) + " bytes";
    return std::nullopt;
}

// Hands the body to the parser and shows the handler how far it has read. The parser has just
// taken a list's '[' or ']' when the handler hears of it (a list never follows a token the
// lexer reads past), so the text of a list lies between the two readings.
class BodyCursor {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    BodyCursor(const char* at, const char** shown) : at_(at), shown_(shown) {}

    reference operator*() const { return *at_; }
    BodyCursor& operator++() {
        *shown_ = ++at_;
        return *this;
    }
    bool operator==(const BodyCursor& other) const { return at_ == other.at_; }
    bool operator!=(const BodyCursor& other) const { return at_ != other.at_; }

private:
    const char* at_;
    const char** shown_;
};

// The SAX handler: each container's frame says where the values met in it go.
class BatchReader {
public:
    explicit BatchReader(const char* const* read) : read_(read) {}

    bool null() { return inPair() ? pairItem(nullptr) : scalar(HeldValue::other()); }
    bool boolean(bool value) { return inPair() ? pairItem(value) : scalar(HeldValue::other()); }
    bool number_integer(std::int64_t value) {
        return inPair() ? pairItem(value) : scalar({HeldValue::Kind::Integer, {}, value});
    }
    bool number_unsigned(std::uint64_t value) {
        return inPair() ? pairItem(value)
                        : scalar({HeldValue::Kind::Integer, {}, static_cast<std::int64_t>(value)});
    }
    bool number_float(double value, const std::string&) {
        return inPair() ? pairItem(value) : scalar(HeldValue::other());
    }
    bool string(std::string& value) {
        return inPair() ? pairItem(std::move(value))
                        : scalar({HeldValue::Kind::Text, std::move(value), 0});
    }
    bool binary(Json::binary_t&) { return scalar(HeldValue::other()); }  // JSON text has none
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name);
    bool parse_error(std::size_t, const std::string&, const Json::exception& error) {
        parseError_ = error.what();
        return false;
    }

    // After the parse: the batch, or nothing with *error set to the first fault.
    std::optional<CollectBatch> batch(std::string* error);

    bool nestedTooDeep() const { return nestedTooDeep_; }
    const std::string& parseError() const { return parseError_; }

private:
    enum class Frame { Body, Events, Event, Properties, ParamsList, Pair, Skipped };
    enum class BodyKey { Device, Events, Properties, Other };
    enum class EventKey { Id, Seq, Name, Params, Time, Session, Other };

    // A non-container value from the place it was met.
    bool scalar(HeldValue value);
    bool open(Json::value_t container);
    bool close();
    // How what a container opened at the current place holds is read.
    Frame frameFor(Json::value_t container);
    bool inPair() const { return !frames_.empty() && frames_.back() == Frame::Pair; }
    bool pairItem(Json value);
    void startParams(bool aList);
    // An element of the params list; false when it is not to be read.
    bool countParam();
    void finishPair();
    void startEvents();
    void countEvent();
    void finishEvent();
    HeldValue* eventField();

    const char* const* read_;  // how far the parser has read the body
    std::vector<Frame> frames_;
    BodyKey bodyKey_ = BodyKey::Other;
    EventKey eventKey_ = EventKey::Other;
    std::string propertyName_;

    bool notAnObject_ = false;
    bool nestedTooDeep_ = false;
    std::string parseError_;
    HeldValue device_;
    bool eventsSeen_ = false;
    bool eventsAList_ = false;
    size_t eventCount_ = 0;
    std::optional<std::string> eventFault_;
    std::vector<CollectedEvent> events_;
    HeldEvent event_;
    HeldPair pair_;
    const char* paramsBegin_ = nullptr;
    bool propertiesSeen_ = false;
    bool propertiesAnObject_ = false;
    std::map<std::string, HeldValue> properties_;  // by name, the order they are checked in
};

bool BatchReader::key(std::string& name) {
    switch (frames_.back()) {
        case Frame::Body:
            bodyKey_ = name == "device"           ? BodyKey::Device
                       : name == "events"         ? BodyKey::Events
                       : name == "userProperties" ? BodyKey::Properties
                                                  : BodyKey::Other;
            break;
        case Frame::Event:
            eventKey_ = name == "id"        ? EventKey::Id
                        : name == "seq"     ? EventKey::Seq
                        : name == "name"    ? EventKey::Name
                        : name == "params"  ? EventKey::Params
                        : name == "time"    ? EventKey::Time
                        : name == "session" ? EventKey::Session
                                            : EventKey::Other;
            break;
        case Frame::Properties:
            propertyName_ = std::move(name);
            break;
        case Frame::Events:
        case Frame::ParamsList:
        case Frame::Pair:
        case Frame::Skipped:
            break;
    }
    return true;
}

HeldValue* BatchReader::eventField() {
    switch (eventKey_) {
        case EventKey::Id:
            return &event_.id;
        case EventKey::Seq:
            return &event_.seq;
        case EventKey::Name:
            return &event_.name;
        case EventKey::Time:
            return &event_.time;
        case EventKey::Session:
            return &event_.session;
        case EventKey::Params:
        case EventKey::Other:
            break;
    }
    return nullptr;
}

bool BatchReader::scalar(HeldValue value) {
    if (frames_.empty()) {
        notAnObject_ = true;
        return true;
    }
    switch (frames_.back()) {
        case Frame::Body:
            if (bodyKey_ == BodyKey::Device) device_ = std::move(value);
            if (bodyKey_ == BodyKey::Events) {
                startEvents();
                eventsAList_ = false;
            }
            if (bodyKey_ == BodyKey::Properties) {
                propertiesSeen_ = true;
                propertiesAnObject_ = false;
                properties_.clear();
            }
            break;
        case Frame::Events:
            countEvent();
            if (!eventFault_) eventFault_ = "an event must be an object";
            break;
        case Frame::Event:
            if (eventKey_ == EventKey::Params) {
                startParams(false);
            } else if (HeldValue* field = eventField()) {
                *field = std::move(value);
            }
            break;
        case Frame::Properties:
            if (properties_.size() <= CollectLimits::kProperties)
                properties_[propertyName_] = std::move(value);
            break;
        case Frame::ParamsList:
            if (countParam()) event_.paramFault = kNotAParameter;
            break;
        case Frame::Pair:
        case Frame::Skipped:
            break;
    }
    return true;
}

void BatchReader::startParams(bool aList) {
    event_.paramsSeen = true;
    event_.paramsAList = aList;
    event_.paramCount = 0;
    event_.paramFault.reset();
    event_.params.clear();
}

// Past the first fault, or the most a list may hold, the pairs are not read: the event is
// refused whatever they hold.
bool BatchReader::countParam() {
    return ++event_.paramCount <= AnalyticsLimits::kParams && !event_.paramFault;
}

void BatchReader::startEvents() {
    eventsSeen_ = true;
    eventsAList_ = true;
    eventCount_ = 0;
    eventFault_.reset();
    events_.clear();
}

// Past the cap the events are not read: the batch is refused for their number whatever they
// hold.
void BatchReader::countEvent() {
    if (++eventCount_ == CollectLimits::kEvents + 1) events_.clear();
}

BatchReader::Frame BatchReader::frameFor(Json::value_t container) {
    const bool object = container == Json::value_t::object;
    if (frames_.empty()) {
        notAnObject_ = !object;
        return object ? Frame::Body : Frame::Skipped;
    }
    switch (frames_.back()) {
        case Frame::Body:
            if (bodyKey_ == BodyKey::Device) device_ = HeldValue::other();
            if (bodyKey_ == BodyKey::Events) {
                startEvents();
                eventsAList_ = !object;
                return object ? Frame::Skipped : Frame::Events;
            }
            if (bodyKey_ == BodyKey::Properties) {
                propertiesSeen_ = true;
                propertiesAnObject_ = object;
                properties_.clear();
                return object ? Frame::Properties : Frame::Skipped;
            }
            return Frame::Skipped;
        case Frame::Events:
            countEvent();
            if (eventFault_ || eventCount_ > CollectLimits::kEvents) return Frame::Skipped;
            if (!object) {
                eventFault_ = "an event must be an object";
                return Frame::Skipped;
            }
            event_ = {};
            return Frame::Event;
        case Frame::Event:
            if (eventKey_ == EventKey::Params) {
                startParams(!object);
                if (object) return Frame::Skipped;
                // Room for as many as are valid, so the list does not grow step by step.
                event_.params.reserve(AnalyticsLimits::kParams);
                paramsBegin_ = *read_ - 1;
                return Frame::ParamsList;
            }
            if (HeldValue* field = eventField()) *field = HeldValue::other();
            return Frame::Skipped;
        case Frame::Properties:
            if (properties_.size() <= CollectLimits::kProperties)
                properties_[propertyName_] = HeldValue::other();
            return Frame::Skipped;
        case Frame::ParamsList:
            if (!countParam()) return Frame::Skipped;
            if (object) {
                event_.paramFault = kNotAParameter;
                return Frame::Skipped;
            }
            pair_ = {};
            return Frame::Pair;
        case Frame::Pair:
            pairItem(Json(container));  // neither a name nor a value
            return Frame::Skipped;
        case Frame::Skipped:
            break;
    }
    return Frame::Skipped;
}

// The cap is checked as each container opens, so no body nests deeper in the batch's values.
bool BatchReader::open(Json::value_t container) {
    if (frames_.size() >= static_cast<size_t>(kBodyMaxDepth)) {
        nestedTooDeep_ = true;
        return false;
    }
    frames_.push_back(frameFor(container));
    return true;
}

bool BatchReader::close() {
    const Frame closed = frames_.back();
    frames_.pop_back();
    if (closed == Frame::Event) finishEvent();
    if (closed == Frame::Pair) finishPair();
    if (closed == Frame::ParamsList)
        event_.paramsText = std::string_view(paramsBegin_, *read_ - paramsBegin_);
    return true;
}

bool BatchReader::pairItem(Json value) {
    if (pair_.items == 0) pair_.name = std::move(value);
    if (pair_.items == 1) pair_.value = std::move(value);
    ++pair_.items;
    return true;
}

void BatchReader::finishPair() {
    if (auto problem = takePair(pair_, &event_.params)) event_.paramFault = std::move(problem);
}

void BatchReader::finishEvent() {
    if (auto problem = eventProblem(event_)) {
        eventFault_ = std::move(problem);
        return;
    }
    CollectedEvent& event = events_.emplace_back();
    event.id = std::move(event_.id.text);
    event.seq = event_.seq.integer;
    event.name = std::move(event_.name.text);
    event.params = std::move(event_.params);
    event.paramsJson = std::string(event_.paramsText);
    event.timeMs = event_.time.kind == HeldValue::Kind::Integer ? event_.time.integer : 0;
    event.session = std::move(event_.session.text);
}

std::optional<CollectBatch> BatchReader::batch(std::string* error) {
    if (notAnObject_) {
        *error = "the body must be an object";
        return std::nullopt;
    }
    if (device_.kind != HeldValue::Kind::Absent && !device_.isId()) {
        *error =
            "device must be an id of 1 to " + std::to_string(CollectLimits::kIdBytes) + " bytes";
        return std::nullopt;
    }
    if (!eventsSeen_ || !eventsAList_ || eventCount_ > CollectLimits::kEvents) {
        *error = "events must be a list of at most " + std::to_string(CollectLimits::kEvents);
        return std::nullopt;
    }
    if (eventFault_) {
        *error = std::move(*eventFault_);
        return std::nullopt;
    }
    CollectBatch batch;
    batch.device = std::move(device_.text);
    batch.events = std::move(events_);
    if (!propertiesSeen_) return batch;
    if (!propertiesAnObject_ || properties_.size() > CollectLimits::kProperties) {
        *error = "userProperties must be an object of at most " +
                 std::to_string(CollectLimits::kProperties) + " entries";
        return std::nullopt;
    }
    for (auto& [name, value] : properties_) {
        if (!engine::isFitName(name, AnalyticsLimits::kPropertyNameChars) || !value.isText() ||
            utf8CharCount(value.text) > AnalyticsLimits::kPropertyValueChars) {
            *error = "user property " + name + " breaks the limits";
            return std::nullopt;
        }
        batch.userProperties.emplace_back(name, std::move(value.text));
    }
    return batch;
}

}  // namespace

std::optional<CollectBatch> parseCollectBatch(std::string_view body, std::string* error) {
    if (body.size() > CollectLimits::kBodyBytes) {
        *error = "the body is larger than " + std::to_string(CollectLimits::kBodyBytes) + " bytes";
        return std::nullopt;
    }
    const char* read = body.data();
    BatchReader reader(&read);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(BodyCursor(body.data(), &read),
                                 BodyCursor(body.data() + body.size(), &read), &reader);
    } catch (const std::exception& e) {  // out of memory
        *error = std::string("the body is not JSON: ") + e.what();
        return std::nullopt;
    }
    // Too deep a nesting is the reason wherever it lies: past a syntax error too, or past a NUL
    // byte, where the parser stops as at the end.
    const bool wholeBodyRead = read == body.data() + body.size();
    if ((!parsed || !wholeBodyRead) &&
        (reader.nestedTooDeep() || !engine::nestingWithin(body, kBodyMaxDepth))) {
        *error = "the body is not JSON: values nest deeper than " + std::to_string(kBodyMaxDepth) +
                 " levels";
        return std::nullopt;
    }
    if (!parsed) {
        *error = "the body is not JSON: " + reader.parseError();
        return std::nullopt;
    }
    return reader.batch(error);
}

}  // namespace backend
