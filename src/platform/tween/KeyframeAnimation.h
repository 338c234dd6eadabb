// tween/KeyframeAnimation.h — a designer-placed animation of its object's local position and
// rotation through keyframes (a path for a traffic car, a looping sign). Play starts from the
// first key, Pause holds where it is, Resume goes on from there. Runs on scaled time.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace tv {

class ReflectionRegistry;

struct Keyframe {
    float time = 0;               // seconds from the start
    glm::vec3 position{0};        // local
    glm::vec3 rotation{0};        // local Euler degrees
};

class KeyframeAnimation : public Component {
public:
    std::vector<Keyframe> keys;
    bool loop = false;
    bool playOnStart = true;
    bool animateRotation = true;
    // When set, the object turns to face along the path instead of using the keys' rotation.
    bool faceAlongPath = false;
    float speed = 1;

    void Play();
    void Pause();
    void Resume();
    void Stop();
    bool isPlaying() const { return playing_; }
    float playTime() const { return t_; }
    float length() const { return keys.empty() ? 0 : keys.back().time; }

    void start() override;
    void update() override;

    static void registerType(ReflectionRegistry& reg);

private:
    void apply();
    float t_ = 0;
    bool playing_ = false;
};

void registerTweenTypes(ReflectionRegistry& reg);

}  // namespace tv
