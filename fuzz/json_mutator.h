#pragma once
// A mutator for targets whose input is JSON. Byte flips rarely keep a JSON file valid, so most
// of libFuzzer's mutations would only test the parser; this one parses the input and changes
// one value: to another type, to a number at an edge (integer limits, 1e10, 1e308), to a copy of
// another value, wrapped in a list or an object, or with a member or element dropped or doubled.
// Inputs that do not parse, or nest deeper than kMaxDepth (the writer recurses), get
// libFuzzer's own mutations, as does one call in four. A target uses it with
//   HOG_FUZZ_JSON_MUTATOR
// at file scope.
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

using MutatedJson = nlohmann::ordered_json;

constexpr size_t kMaxDepth = 64;
constexpr size_t kMaxNodes = 20000;

// Every value of the document, or nothing when it nests deeper than kMaxDepth.
inline bool collectValues(MutatedJson& root, std::vector<MutatedJson*>& out,
                          std::vector<std::string>& keys) {
    std::vector<std::pair<MutatedJson*, size_t>> pending{{&root, 0}};
    while (!pending.empty() && out.size() < kMaxNodes) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxDepth) return false;
        out.push_back(value);
        if (value->is_object())
            for (auto it = value->begin(); it != value->end(); ++it) {
                keys.push_back(it.key());
                pending.emplace_back(&it.value(), depth + 1);
            }
        else if (value->is_array())
            for (auto& element : *value) pending.emplace_back(&element, depth + 1);
    }
    return true;
}

inline MutatedJson edgeValue(std::mt19937& rng) {
    static const MutatedJson kValues[] = {
        0,    -1,    1,     31,  32,    2147483647, 2147483648ll, -2147483649ll, 4294967296ll,
        1e10, 1e308, -0.0,  0.5, 1e-40, true,       false,        nullptr,       "",
        "x",  "#a",  "@0:0"};
    return kValues[rng() % std::size(kValues)];
}

inline void mutateValue(MutatedJson& target, const std::vector<MutatedJson*>& values,
                        const std::vector<std::string>& keys, std::mt19937& rng) {
    const MutatedJson& other = *values[rng() % values.size()];
    switch (rng() % 8) {
        case 0:
            target = edgeValue(rng);
            break;
        case 1:
            target = rng() % 2 ? MutatedJson::object() : MutatedJson::array();
            break;
        case 2:
            target = MutatedJson(other);
            break;
        case 3:
            target = MutatedJson::array({std::move(target)});
            break;
        case 4:
            if (!keys.empty())
                target = MutatedJson::object({{keys[rng() % keys.size()], std::move(target)}});
            break;
        case 5:  // drop a member or an element
            if (target.is_object() && !target.empty())
                target.erase(std::next(target.begin(), rng() % target.size()));
            else if (target.is_array() && !target.empty())
                target.erase(rng() % target.size());
            break;
        case 6:  // double an element, or add a member another object has
            if (target.is_array() && !target.empty())
                target.push_back(MutatedJson(target[rng() % target.size()]));
            else if (target.is_object() && !keys.empty())
                target[keys[rng() % keys.size()]] = MutatedJson(other);
            break;
        default:
            if (target.is_array())
                target.push_back(edgeValue(rng));
            else
                target = edgeValue(rng);
            break;
    }
}

inline size_t mutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::mt19937 rng(seed);
    if (rng() % 4 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    MutatedJson document = MutatedJson::parse(data, data + size, nullptr, false);
    std::vector<MutatedJson*> values;
    std::vector<std::string> keys;
    if (document.is_discarded() || !collectValues(document, values, keys))
        return LLVMFuzzerMutate(data, size, maxSize);
    mutateValue(*values[rng() % values.size()], values, keys, rng);
    const std::string text = document.dump();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

}  // namespace fuzz

#define HOG_FUZZ_JSON_MUTATOR                                                             \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, \
                                              unsigned int seed) {                        \
        return fuzz::mutateJson(data, size, maxSize, seed);                               \
    }
