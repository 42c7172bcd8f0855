#include "tools/levelgen/home_scene.h"

namespace levelgen {

nlohmann::json homeScene() {
    using nlohmann::json;
    const json fullScreen = {{"type", "RectTransform"},    {"anchorMin", {0, 0}},
                             {"anchorMax", {1, 1}},        {"pivot", {0.5, 0.5}},
                             {"anchoredPosition", {0, 0}}, {"sizeDelta", {0, 0}}};
    const json label = {{"name", "Label"},
                        {"components",
                         {fullScreen,
                          {{"type", "Text"},
                           {"text", "Play"},
                           {"fontSize", 56},
                           {"color", "#ffffff"},
                           {"alignment", "center"}}}}};
    const json play = {
        {"name", "Play"},
        {"components",
         {{{"type", "RectTransform"},
           {"anchorMin", {0.5, 0.5}},
           {"anchorMax", {0.5, 0.5}},
           {"pivot", {0.5, 0.5}},
           {"anchoredPosition", {0, 0}},
           {"sizeDelta", {320, 120}}},
          {{"type", "Image"}, {"color", "#2e8b57"}, {"fillAmount", 1}},
          {{"type", "Button"}, {"onClick", {{{"target", "#home"}, {"method", "OpenLevel1"}}}}}}},
        {"children", {label}}};
    return {{"name", "Home"},
            {"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {0, 0, -10}},
               {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}},
              {{"name", "Home"}, {"id", "home"}, {"components", {{{"type", "PlaceholderHome"}}}}},
              {{"name", "AdController"}, {"components", {{{"type", "ApplovinController"}}}}},
              {{"name", "Analytics"},
               {"components", {{{"type", "EventLogger"}}, {{"type", "InstallReferrer"}}}}},
              {{"name", "FacebookSDK"}, {"components", {{{"type", "FacebookSDK"}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}, fullScreen}},
               {"children", {play}}}}}};
}

}  // namespace levelgen
