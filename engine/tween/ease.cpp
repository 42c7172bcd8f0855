/*
 * Computes the easing curves from a few base shapes. evaluateEase() clamps the time and picks a
 * shape; out() and inOut() derive the other forms from an "in" function. Elastic and bounce are
 * written in their "out" form and mirrored back to give the "in" form.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

#include "engine/core/math.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;  // the customary 10 % overshoot of the back eases
constexpr float kElasticPeriod = 0.3f;      // of the normalised duration

// Four parabolas of equal steepness. Since d * d equals n, the first reaches 1 at t = 1/d, about
// 0.364. Each later piece is shifted to its own low point and raised so that it meets its
// neighbours at 1: at t = 2/d the second gives 0.25 + 0.75.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float outElastic(float t) {
    // The ends are returned exactly; at t = 1 the formula would give about 1.0005.
    if (t <= 0 || t >= 1) return t;
    // The quarter-period shift starts the sine at -1, so the curve leaves from 0; the power of two
    // then shrinks the swings around 1.
    return std::pow(2.0f, -10 * t) * std::sin((t - kElasticPeriod / 4) * 2 * kPi / kElasticPeriod) +
           1;
}

// Mirrors an "in" ease into its "out" form and joins both halves for "in-out".
template <class In>
float out(In in, float t) {
    // With quad, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    return 1 - in(1 - t);
}
template <class In>
float inOut(In in, float t) {
    // Each half runs the whole "in" curve at half height, so they meet at 0.5 when in(1) is 1.
    // With quad, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float inSine(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float inExpo(float t) {
    // The power alone would start at 2^-10, about 0.001, instead of 0.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
}
float inBack(float t) {
    // The bracket is negative until t is about 0.63, so the curve first dips below 0, then climbs
    // to 1.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
float inElastic(float t) {
    return 1 - outElastic(1 - t);
}
float inBounce(float t) {
    return 1 - outBounce(1 - t);
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    t = clamp01(t);
    auto quad = [](float x) { return power(x, 2); };
    auto cubic = [](float x) { return power(x, 3); };
    auto quart = [](float x) { return power(x, 4); };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return inSine(t);
        case Ease::OutSine:
            return out(inSine, t);
        case Ease::InOutSine:
            return inOut(inSine, t);
        case Ease::InQuad:
            return quad(t);
        case Ease::OutQuad:
            return out(quad, t);
        case Ease::InOutQuad:
            return inOut(quad, t);
        case Ease::InCubic:
            return cubic(t);
        case Ease::OutCubic:
            return out(cubic, t);
        case Ease::InOutCubic:
            return inOut(cubic, t);
        case Ease::InQuart:
            return quart(t);
        case Ease::OutQuart:
            return out(quart, t);
        case Ease::InOutQuart:
            return inOut(quart, t);
        case Ease::InExpo:
            return inExpo(t);
        case Ease::OutExpo:
            return out(inExpo, t);
        case Ease::InOutExpo:
            return inOut(inExpo, t);
        case Ease::InBack:
            return inBack(t);
        case Ease::OutBack:
            return out(inBack, t);
        case Ease::InOutBack:
            return inOut(inBack, t);
        case Ease::InElastic:
            return inElastic(t);
        case Ease::OutElastic:
            return outElastic(t);
        case Ease::InOutElastic:
            return inOut(inElastic, t);
        case Ease::InBounce:
            return inBounce(t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return inOut(inBounce, t);
    }
    // Reached only by a value that is none of the enumerators, which is then treated as linear.
    return t;
}

}  // namespace engine
