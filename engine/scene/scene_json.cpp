#include "engine/scene/scene_json.h"

#include <nlohmann/json.hpp>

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

}  // namespace

std::optional<Json> parseSceneJson(std::string_view text, int maxDepth, std::string* error) {
    SceneTreeBuilder builder(maxDepth);
    try {
        if (Json::sax_parse(text, &builder)) return builder.result();
        *error = builder.error();
    } catch (const std::exception& e) {  // out of memory, or a value the library refuses
        *error = e.what();
    }
    return std::nullopt;
}

}  // namespace engine
