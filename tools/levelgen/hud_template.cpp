/*
 * Turns a JSON template into the HUD of one level. The expander walks the template recursively:
 * lists resolve the "$object" and "$repeat" items, objects are copied key by key, and strings have
 * their "${name}" placeholders replaced. Values that belong to a single group travel down as an
 * argument and win over the level-wide ones, which are set up once. Afterwards the result is
 * checked for a card per group, and problems found along the way are thrown as ContentError with
 * the template's source in front.
 */
#include "tools/levelgen/hud_template.h"

#include <functional>
#include <map>

#include "game/level/TrayLayout.h"
#include "tools/levelgen/content_error.h"
#include "tools/levelgen/panel_templates.h"

namespace levelgen {

namespace {

using nlohmann::json;
using Variables = std::map<std::string, json>;

class Expander {
public:
    Expander(const HudValues& values, const std::string& source)
        : values_(values), source_(source) {
        base_["level.title"] = values.title;
        base_["level.number"] = values.levelNumber;
        // The total over the level: 4 groups of 5 objects give 20.
        base_["level.objectCount"] =
            values.objectsPerGroup * static_cast<int>(values.groups.size());
        base_["level.groupCount"] = static_cast<int>(values.groups.size());
        base_["level.trayWidth"] = game::tray::contentWidth(static_cast<int>(values.groups.size()));
        addTrayLayout();
    }

    // Only values are expanded, never keys; numbers, booleans and nulls pass through unchanged.
    json value(const json& node, const Variables& vars) {
        if (node.is_string()) return text(node.get<std::string>(), vars);
        // Every array goes through list, so "$repeat" and "$object" work under other keys as well
        // as under "children".
        if (node.is_array()) return list(node, vars);
        if (!node.is_object()) return node;
        json out = json::object();
        for (const auto& [key, child] : node.items())
            if (key == "children")
                out[key] = list(child, vars);
            else
                out[key] = value(child, vars);
        return out;
    }

    // Expands a list, replacing each repeated object by its per-group copies.
    json list(const json& items, const Variables& vars) {
        json out = json::array();
        for (const auto& item : items) {
            // Tested before "$repeat", so an item with both keys is handled as a built-in panel
            // only.
            if (item.is_object() && item.contains("$object")) {
                out.push_back(builtinObject(item, vars));
                continue;
            }
            if (!item.is_object() || !item.contains("$repeat")) {
                out.push_back(value(item, vars));
                continue;
            }
            // With no groups in the level the item simply disappears from the list.
            if (item["$repeat"] != "groups")
                fail("\"$repeat\" must be \"groups\", not " + item["$repeat"].dump());
            for (size_t g = 0; g < values_.groups.size(); ++g)
                out.push_back(copyFor(item, g, vars));
        }
        return out;
    }

    // Being noreturn lets lookup end in a call to it without returning a value.
    [[noreturn]] void fail(const std::string& why) const {
        throw ContentError(source_ + ": " + why);
    }

private:
    // A panel described in panel_templates.cpp, with the item's other keys laid over it.
    json builtinObject(const json& item, const Variables& vars) {
        const json& name = item["$object"];
        auto panel = name.is_string() ? panelObject(name.get<std::string>()) : std::nullopt;
        if (!panel) fail("\"$object\": no built-in object " + name.dump());
        // Each key replaces the panel's whole value for it, so giving "children" drops the panel's
        // own children instead of adding to them. Only the item's values are expanded here.
        for (const auto& [key, child] : item.items())
            if (key != "$object") (*panel)[key] = value(child, vars);
        return *panel;
    }

    void addTrayLayout() {
        namespace tray = game::tray;
        base_["tray.width"] = tray::kWidth;
        base_["tray.height"] = tray::kHeight;
        base_["tray.viewportX"] = tray::kViewportX;
        base_["tray.viewportY"] = tray::kViewportY;
        base_["tray.viewportWidth"] = tray::kViewportWidth;
        base_["tray.viewportHeight"] = tray::kViewportHeight;
        base_["tray.contentY"] = tray::kContentY;
        base_["tray.contentHeight"] = tray::kContentHeight;
        // Just the first card's place is given; a template reaches the later ones with a "$step"
        // built from the pitch.
        base_["tray.cardX"] = tray::cardX(0);
        base_["tray.cardY"] = tray::kCardY;
        base_["tray.cardPitch"] = tray::kCardPitch;
        base_["tray.cardSize"] = tray::kCardSize;
    }

    // The variables are taken by value, so the group's entries hold for this copy alone and do not
    // leak into the next one.
    json copyFor(const json& item, size_t g, Variables vars) {
        vars["group.name"] = values_.groups[g].name;
        vars["group.index"] = static_cast<int>(g);
        vars["group.sprite"] = values_.groups[g].sprite;
        vars["group.size"] = values_.objectsPerGroup;
        json copy = item;
        copy.erase("$repeat");
        // The step is expanded separately, so it may use placeholders, and both special keys are
        // erased before the rest is expanded so that neither reaches the finished HUD.
        const json step = value(copy.value("$step", json::array({0, 0})), vars);
        copy.erase("$step");
        copy = value(copy, vars);
        if (!step.is_array() || step.size() != 2 || !step[0].is_number() || !step[1].is_number())
            fail("\"$step\" must be [dx, dy]");
        if (!copy.contains("components")) return copy;
        for (auto& component : copy["components"]) {
            if (component.value("type", "") != "RectTransform") continue;
            json pos = component.value("anchoredPosition", json::array({0, 0}));
            const double gi = static_cast<double>(g);
            // Group g moves by g steps from the template's position: with position [10, 0] and
            // step [90, 0], group 2 lands at [190, 0]. Without a step all copies share one place.
            component["anchoredPosition"] = {pos[0].get<double>() + gi * step[0].get<double>(),
                                             pos[1].get<double>() + gi * step[1].get<double>()};
        }
        return copy;
    }

    json lookup(const std::string& name, const Variables& vars) const {
        if (auto it = vars.find(name); it != vars.end()) return it->second;
        if (auto it = base_.find(name); it != base_.end()) return it->second;
        fail("unknown placeholder ${" + name + "}");
    }

    json text(const std::string& s, const Variables& vars) const {
        // These three names stand for whole lists, so they are recognised only when they make up
        // the entire string.
        if (s == "${hiddenObjects}") return values_.hiddenObjectRefs;
        if (s == "${levelThumbnails}") return values_.levelThumbnails;
        if (s == "${cards}") {
            json refs = json::array();
            for (size_t g = 0; g < values_.groups.size(); ++g) refs.push_back("#" + cardId(g));
            return refs;
        }
        // A string that is one placeholder keeps the value's type: "${group.index}" yields the
        // number 2, while "Group ${group.index}" yields text. The search from position 2 keeps
        // "${a}${b}" out of this branch.
        if (s.starts_with("${") && s.ends_with("}") && s.find("${", 2) == std::string::npos)
            return lookup(s.substr(2, s.size() - 3), vars);
        std::string out;
        for (size_t i = 0; i < s.size();) {
            const size_t open = s.find("${", i);
            if (open == std::string::npos) {
                out += s.substr(i);
                break;
            }
            const size_t close = s.find('}', open);
            if (close == std::string::npos) fail("unclosed placeholder in \"" + s + "\"");
            out += s.substr(i, open - i);
            const json v = lookup(s.substr(open + 2, close - open - 2), vars);
            // Strings go in without quotes and other values in their JSON form. The inserted text
            // is not searched for placeholders again.
            out += v.is_string() ? v.get<std::string>() : v.dump();
            i = close + 1;
        }
        return out;
    }

    // Both are references, so the caller's objects must outlive the expander.
    const HudValues& values_;
    const std::string& source_;
    Variables base_;
};

// Descends through "children" only and records that an id exists, so a repeated id counts once.
void collectIds(const json& objects, std::map<std::string, bool>& ids) {
    for (const auto& o : objects) {
        if (o.contains("id") && o["id"].is_string()) ids[o["id"].get<std::string>()] = true;
        if (o.contains("children")) collectIds(o["children"], ids);
    }
}

}  // namespace

// The "${cards}" references and the final check both use this form, so a template's cards must
// expand to it, for example with the id "card${group.index}".
std::string cardId(size_t groupIndex) {
    return "card" + std::to_string(groupIndex);
}

ExpandedHud expandHud(const json& hudTemplate, const HudValues& values, const std::string& source) {
    Expander expander(values, source);
    if (!hudTemplate.is_object() || !hudTemplate.contains("objects") ||
        !hudTemplate["objects"].is_array())
        expander.fail("needs an \"objects\" list");
    // Both calls start with no group variables, so a "${group.…}" placeholder outside a repeated
    // item fails as unknown.
    ExpandedHud hud{expander.list(hudTemplate["objects"], {}),
                    expander.value(hudTemplate.value("hiddenObjectFields", json::object()), {})};
    if (!hud.hiddenObjectFields.is_object())
        expander.fail("\"hiddenObjectFields\" must be an object");
    std::map<std::string, bool> ids;
    collectIds(hud.objects, ids);
    // Runs on the expanded objects, where the ids are final: three groups need card0, card1 and
    // card2.
    for (size_t g = 0; g < values.groups.size(); ++g)
        if (!ids.contains(cardId(g)))
            expander.fail("no card with id \"" + cardId(g) + "\" for group \"" +
                          values.groups[g].name + "\"");
    return hud;
}

}  // namespace levelgen
