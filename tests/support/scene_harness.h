#pragma once
// A fresh context (with the engine's modules) and runtime per test, a scene from inline JSON,
// and frames at the fixed step.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/runtime.h"

namespace hogtest {

constexpr float kStep = 1.0f / 60.0f;

class SceneHarness : public ::testing::Test {
protected:
    void SetUp() override;
    // The modules the test's context gets; the engine's by default.
    virtual void installModules(engine::Context& context);
    void TearDown() override;

    // Registers the scenes (as inline JSON texts) as the build list and loads the first.
    void loadScenes(const std::vector<std::string>& sceneJson);
    // Loads one scene from inline JSON as build scene 0. Fails the test on a load error.
    void loadScene(const std::string& sceneJson) { loadScenes({sceneJson}); }
    void step(int frames = 1);
    void stepSeconds(float seconds);
    engine::GameObject* find(std::string_view name) const { return rt->find(name); }
    template <class T>
    T* findComponent(std::string_view objectName) const {
        auto* go = find(objectName);
        return go ? go->getComponent<T>() : nullptr;
    }
    // A folder removed after the test.
    const std::filesystem::path& tempDir();

    std::unique_ptr<engine::Context> engineContext;
    std::unique_ptr<engine::Runtime> rt;

private:
    std::filesystem::path temp_;
};

// A JSON scene with the given objects list text.
std::string sceneWith(const std::string& objectsJson, const std::string& name = "Test");

}  // namespace hogtest
