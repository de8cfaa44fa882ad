#pragma once
// Particle effects described by XML property lists (the usual emitter keys:
// maxParticles, duration, particleLifespan, angle, speed, gravityx/y,
// emitterType with its radial keys, start/finish size and colour with
// variances, sourcePositionVariancex/y, blendFuncSource/Destination,
// textureFileName relative to the file's folder). Randomness comes from the
// effect's own generator, so it never disturbs the game's random orders.

#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.hpp"

namespace engine {

class ParticleSystem : public Node {
public:
  ParticleSystem(); // use create()
  ~ParticleSystem() override;

  // No effect holds more particles than this, whatever its file asks for.
  static constexpr size_t kMostParticles = 20000;

  // None when the file is missing or is not a usable property list (nothing logged here).
  static std::shared_ptr<ParticleSystem> create(const std::string& plistPath);

  // The effect removes itself from its parent once it has stopped emitting and its last particle
  // died.
  void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
  bool isActive() const { return active_; }
  void stopSystem();
  void resetSystem();
  size_t particleCount() const;
  float duration() const { return duration_; } // negative: emits for ever

  void onEnter() override;
  void draw(Renderer& renderer, const Transform& nodeToWorld, float opacity) override;

  struct Config; // the parsed file

private:
  struct Particle;
  void update(float dt);
  void addParticle();
  void moveParticle(Particle& particle, float dt) const;
  float random01();
  float randomMinus1To1();

  std::shared_ptr<const Config> config_;
  TexturePtr texture_;
  std::vector<Particle> particles_;
  float duration_ = -1;
  float elapsed_ = 0;
  float emitCounter_ = 0;
  bool active_ = true;
  bool autoRemoveOnFinish_ = false;
  uint64_t randomState_ = 1;
};
using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

} // namespace engine
