#pragma once
// The backend's share of the frame, which the backend module runs in the Backend slot: it hands
// finished tasks to their callbacks and starts the push-message poll when it is due. Tests
// without a runtime call it themselves after pollHttp().
namespace engine {

// `nowSeconds` is the real time since start (the runtime's clock), which paces the polls.
void runBackendFrame(double nowSeconds);

}  // namespace engine
