/*
 * Turns a property-list effect file into emitter settings, then simulates its particles and draws
 * them as quads. create() checks and parses the file, seeds the effect's own random stream and
 * finds a texture; onEnter() schedules update(). That call gives birth to particles while the
 * effect is active, then ages, moves and discards them, and finally may take a finished effect off
 * its parent. draw() only reads the particles update() left behind. Positions and sizes stay in
 * the emitter's own points until draw() applies the node's transform.
 */
#include "engine/particles.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"

namespace engine {

// A field ending in Variance is the reach to either side of its base value: a lifespan of 2 with a
// variance of 0.5 gives lives from 1.5 to 2.5 seconds. Gravity emitters use speed, gravity and the
// accelerations; radial ones use the radii and rotatePerSecond.
struct ParticleSystem::Config {
  enum class Emitter { Gravity, Radial };

  int maxParticles = 0;
  // Seconds of emission; a negative value means the effect emits until stopSystem() is called.
  float duration = -1;
  float lifespan = 0, lifespanVariance = 0;
  float angle = 0, angleVariance = 0; // degrees
  float speed = 0, speedVariance = 0;
  Vec2 gravity;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
  Emitter emitter = Emitter::Gravity;
  float maxRadius = 0, maxRadiusVariance = 0;
  float minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0; // degrees
  float startSize = 0, startSizeVariance = 0;
  float finishSize = -1, finishSizeVariance = 0; // -1: keeps its start size
  Color4F startColor, startColorVariance{0, 0, 0, 0};
  Color4F finishColor, finishColorVariance{0, 0, 0, 0};
  Vec2 sourcePositionVariance;
  BlendMode blend = BlendMode::Alpha;
  std::string texturePath; // as the texture cache knows it
};

// The PerSecond rates are worked out once, at birth, from the particle's own lifetime, so moving
// it is a plain step by rate times dt.
struct ParticleSystem::Particle {
  Vec2 position; // emitter's own points
  Vec2 velocity;
  float radialAcceleration = 0, tangentialAcceleration = 0;
  // Both angle and degreesPerSecond hold radians: addParticle() converts them before storing, and
  // moveParticle() passes the angle straight to cos and sin.
  float angle = 0, degreesPerSecond = 0, radius = 0, radiusPerSecond = 0; // radial emitters
  Color4F color, colorPerSecond;
  float size = 0, sizePerSecond = 0;
  float timeToLive = 0;
};

namespace {

// Also keeps the byte count well within the uint32_t that parse() hands to the plist library.
constexpr uint32_t kLargestPlist = 16 * 1024 * 1024;

// Property lists from effect editors write numbers as reals, integers or even strings.
bool readNumber(plist_t node, double& value) {
  // A missing key arrives here as a null node, so callers need no check of their own before asking
  // for a number.
  if (node == nullptr) return false;
  switch (plist_get_node_type(node)) {
  case PLIST_REAL:
    plist_get_real_val(node, &value);
    return std::isfinite(value);
  case PLIST_UINT: {
    uint64_t raw = 0;
    plist_get_uint_val(node, &raw);
    // Negative integers (duration -1) come back in two's complement.
    value = static_cast<double>(static_cast<int64_t>(raw));
    return true;
  }
  case PLIST_BOOLEAN: {
    uint8_t flag = 0;
    plist_get_bool_val(node, &flag);
    value = flag ? 1 : 0;
    return true;
  }
  case PLIST_STRING: {
    const char* text = plist_get_string_ptr(node, nullptr);
    if (text == nullptr) return false;
    char* end = nullptr;
    value = std::strtod(text, &end);
    // Text after the number is ignored: "12px" reads as 12, while "px" fails because strtod
    // consumed nothing.
    return end != text && std::isfinite(value);
  }
  default:
    return false;
  }
}

// Borrows the node without owning it, so it may be used only until parse() frees the root.
class Dict {
public:
  explicit Dict(plist_t dict) : dict_(dict) {}
  // The fallback covers a key that is absent and one whose value cannot be read as a finite number
  // alike.
  float number(const char* key, float fallback = 0) const {
    double value = 0;
    return readNumber(plist_dict_get_item(dict_, key), value) ? static_cast<float>(value)
                                                              : fallback;
  }
  bool has(const char* key) const {
    double value = 0;
    return readNumber(plist_dict_get_item(dict_, key), value);
  }
  // Returns a copy, since the characters belong to the node and go when the tree is freed. A
  // missing key or a value of another type gives an empty string.
  std::string text(const char* key) const {
    plist_t node = plist_dict_get_item(dict_, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return {};
    const char* value = plist_get_string_ptr(node, nullptr);
    return value ? value : "";
  }
  Color4F color(const std::string& prefix) const {
    return {number((prefix + "Red").c_str()), number((prefix + "Green").c_str()),
            number((prefix + "Blue").c_str()), number((prefix + "Alpha").c_str())};
  }

private:
  plist_t dict_;
};

// Gives nothing for a missing, empty or oversized file. The size is checked before reading, so a
// huge file is never pulled into memory.
std::optional<std::string> readFile(const std::string& fullPath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fullPath, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(fullPath, error);
  if (error || size == 0 || size > kLargestPlist) return std::nullopt;
  std::ifstream in(fullPath, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read the buffer directly, so this mainly catches a file that could not be
  // opened: that sets the fail state without end-of-file.
  if (!in && !in.eof()) return std::nullopt;
  return bytes;
}

// The plist library parses nested elements by recursion and runs out of stack on a file
// nested a hundred thousand deep, so only shallow, well-nested XML goes to it. An effect
// file is a dict of numbers and strings: three levels, counting <plist>. Binary property
// lists have the same weakness and effect editors write XML, so they are not read.
constexpr int kDeepestNesting = 32;

// Walks the tags with a stack of open element names instead of recursion, so its own stack use
// does not grow with the nesting. The names are views into `bytes`, not copies.
bool isShallowXml(const std::string& bytes) {
  if (bytes.compare(0, 6, "bplist") == 0) return false;
  std::vector<std::string_view> open;
  const std::string_view text(bytes);
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    // Comments, character data, the declaration and the doctype hold no elements.
    const auto skipPast = [&](std::string_view end) {
      const size_t found = text.find(end, at);
      if (found == std::string_view::npos) return false;
      at = found + end.size();
      return true;
    };
    // Comments and character data must be tested before the general "<!" case, which they also
    // match. That case ends at the first '>', so "<!-- a > b -->" would be left halfway and the
    // rest scanned as markup.
    if (rest.starts_with("<!--")) {
      if (!skipPast("-->")) return false;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      if (!skipPast("]]>")) return false;
      continue;
    }
    if (rest.starts_with("<?") || rest.starts_with("<!")) {
      if (!skipPast(">")) return false;
      continue;
    }
    const size_t end = text.find('>', at);
    if (end == std::string_view::npos) return false;
    std::string_view tag = text.substr(at + 1, end - at - 1);
    at = end + 1;
    const bool closing = tag.starts_with('/');
    const bool empty = tag.ends_with('/');
    if (closing) tag.remove_prefix(1);
    // Cuts off attributes, so <plist version="1.0"> is pushed as "plist" and matches its closing
    // tag. A self-closing tag such as <dict/> is never pushed and adds no depth.
    const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    if (closing) {
      if (open.empty() || open.back() != name) return false;
      open.pop_back();
    } else if (!empty) {
      open.push_back(name);
      // Checked after the push: 32 open elements pass and the 33rd is refused.
      if (open.size() > kDeepestNesting) return false;
    }
  }
  return true;
}

// The texture sits beside the effect file, unless the file names an absolute path.
std::string textureBeside(const std::string& plistPath, const std::string& textureFile) {
  // With "fx/star.plist" and "star.png" the result is "fx/star.png". An empty name stays empty,
  // which create() takes to mean that no image was named.
  if (textureFile.empty() || textureFile.front() == '/') return textureFile;
  const auto slash = plistPath.find_last_of('/');
  if (slash == std::string::npos) return textureFile;
  return plistPath.substr(0, slash + 1) + textureFile;
}

// Returns null if the file cannot be read, is nested too deeply, does not parse, has no dict at
// its root or allows less than one particle. Other missing keys fall back to defaults. Everything
// is copied into the Config, so nothing points into the tree once it is freed.
std::shared_ptr<ParticleSystem::Config> parse(const std::string& plistPath) {
  FileUtils::instance().artAsked(plistPath);
  const auto bytes = readFile(FileUtils::instance().fullPathForFilename(plistPath));
  if (!bytes || !isShallowXml(*bytes)) return nullptr;
  plist_t root = nullptr;
  plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &root);
  if (root == nullptr) return nullptr;
  std::shared_ptr<ParticleSystem::Config> config;
  if (plist_get_node_type(root) == PLIST_DICT) {
    const Dict dict(root);
    // Without a particle budget the file is not an emitter at all.
    if (dict.has("maxParticles") && dict.number("maxParticles") >= 1) {
      config = std::make_shared<ParticleSystem::Config>();
      auto& c = *config;
      // The cap is applied while the value is still a float, so a number too large for an int is
      // cut down before the cast. Fractions are dropped: 1.9 allows one particle.
      c.maxParticles = static_cast<int>(
          std::min<float>(dict.number("maxParticles"), ParticleSystem::kMostParticles));
      c.duration = dict.number("duration", -1);
      c.lifespan = dict.number("particleLifespan");
      c.lifespanVariance = dict.number("particleLifespanVariance");
      c.angle = dict.number("angle");
      c.angleVariance = dict.number("angleVariance");
      c.speed = dict.number("speed");
      c.speedVariance = dict.number("speedVariance");
      c.gravity = {dict.number("gravityx"), dict.number("gravityy")};
      c.radialAcceleration = dict.number("radialAcceleration");
      c.radialAccelerationVariance = dict.number("radialAccelVariance");
      c.tangentialAcceleration = dict.number("tangentialAcceleration");
      c.tangentialAccelerationVariance = dict.number("tangentialAccelVariance");
      // Just the value 1 selects a radial emitter; a missing key or another number means gravity.
      c.emitter = dict.number("emitterType") == 1 ? ParticleSystem::Config::Emitter::Radial
                                                  : ParticleSystem::Config::Emitter::Gravity;
      c.maxRadius = dict.number("maxRadius");
      c.maxRadiusVariance = dict.number("maxRadiusVariance");
      c.minRadius = dict.number("minRadius");
      c.minRadiusVariance = dict.number("minRadiusVariance");
      c.rotatePerSecond = dict.number("rotatePerSecond");
      c.rotatePerSecondVariance = dict.number("rotatePerSecondVariance");
      c.startSize = dict.number("startParticleSize");
      c.startSizeVariance = dict.number("startParticleSizeVariance");
      // The fallback must stay negative: addParticle() takes zero or more as a real target size,
      // so 0 here would shrink particles that should keep their size.
      c.finishSize = dict.number("finishParticleSize", -1);
      c.finishSizeVariance = dict.number("finishParticleSizeVariance");
      // A channel absent from the file reads as 0, replacing the Config's default. That includes
      // alpha, and draw() skips a particle whose alpha is 0.
      c.startColor = dict.color("startColor");
      c.startColorVariance = dict.color("startColorVariance");
      c.finishColor = dict.color("finishColor");
      c.finishColorVariance = dict.color("finishColorVariance");
      c.sourcePositionVariance = {dict.number("sourcePositionVariancex"),
                                  dict.number("sourcePositionVariancey")};
      // Destination factor ONE adds light: the sparkles of the star bursts.
      c.blend =
          dict.number("blendFuncDestination", 771) == 1 ? BlendMode::Additive : BlendMode::Alpha;
      c.texturePath = textureBeside(plistPath, dict.text("textureFileName"));
    }
  }
  plist_free(root);
  return config;
}

// Each effect gets its own stream, fixed by the order effects are made, so runs repeat.
uint64_t nextSeed() {
  static uint64_t effectsMade = 0;
  uint64_t z = (++effectsMade) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  // The lowest bit is forced on because a xorshift generator started from zero would return zero
  // for ever.
  return (z ^ (z >> 31)) | 1;
}

float clampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

} // namespace

// Constructor and destructor are defined here, where Particle is a complete type, as the particle
// vector needs that to destroy its elements.
ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

// Returns null only when parse() does. A missing image is logged and replaced by a blank 8 by 8
// texture, so the effect still runs.
std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistPath) {
  auto config = parse(plistPath);
  if (!config) return nullptr;
  auto system = std::make_shared<ParticleSystem>();
  system->config_ = config;
  system->duration_ = config->duration;
  system->randomState_ = nextSeed();
  // update() adds no particle beyond this count, so the vector does not reallocate while the
  // effect runs.
  system->particles_.reserve(static_cast<size_t>(config->maxParticles));
  if (!config->texturePath.empty()) {
    system->texture_ = Director::instance().textureCache().addImage(config->texturePath);
    if (!system->texture_) log("image not found :%s", config->texturePath.c_str());
  }
  if (!system->texture_) system->texture_ = Texture::blank(8, 8);
  return system;
}

float ParticleSystem::random01() {
  // xorshift64*: the effect's own numbers, apart from the game's srand48 stream.
  randomState_ ^= randomState_ >> 12;
  randomState_ ^= randomState_ << 25;
  randomState_ ^= randomState_ >> 27;
  // A float holds 24 bits exactly, so the largest result is 16777215/16777216, just below 1. With
  // more bits the conversion could round up to 1.
  const uint64_t bits = (randomState_ * 0x2545F4914F6CDD1Dull) >> 40; // 24 bits
  return static_cast<float>(bits) / static_cast<float>(1u << 24);
}

float ParticleSystem::randomMinus1To1() { return random01() * 2 - 1; }

size_t ParticleSystem::particleCount() const { return particles_.size(); }

void ParticleSystem::onEnter() {
  Node::onEnter();
  // The call-back captures a plain `this` and does not keep the effect alive; update() takes its
  // own reference before removing the node.
  schedule("particles", 0, [this](float dt) { update(dt); });
}

// Ends births only. Particles already alive run out their time in update(), and automatic removal
// waits for the last of them.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0;
}

// Unlike stopSystem(), this drops living particles at once. The random state is left as it is, so
// a replay continues the stream rather than repeating the first run.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

// The order of the random draws is part of how an effect looks: adding, removing or moving one
// changes every value drawn after it, for this particle and the later ones.
void ParticleSystem::addParticle() {
  const Config& c = *config_;
  Particle p;
  p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * randomMinus1To1());
  p.position = {c.sourcePositionVariance.x * randomMinus1To1(),
                c.sourcePositionVariance.y * randomMinus1To1()};

  const auto vary = [this](const Color4F& base, const Color4F& variance) {
    return Color4F{clampUnit(base.r + variance.r * randomMinus1To1()),
                   clampUnit(base.g + variance.g * randomMinus1To1()),
                   clampUnit(base.b + variance.b * randomMinus1To1()),
                   clampUnit(base.a + variance.a * randomMinus1To1())};
  };
  const Color4F start = vary(c.startColor, c.startColorVariance);
  const Color4F finish = vary(c.finishColor, c.finishColorVariance);
  p.color = start;
  // Keeps the divisions below from dividing by zero. A particle born with no time left is removed
  // in the same update(), before it can be drawn.
  const float life = p.timeToLive > 0 ? p.timeToLive : 1;
  p.colorPerSecond = {(finish.r - start.r) / life, (finish.g - start.g) / life,
                      (finish.b - start.b) / life, (finish.a - start.a) / life};

  const float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
  p.size = startSize;
  if (c.finishSize >= 0) {
    const float finishSize =
        std::max(0.0f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
    // From size 30 to 10 over a life of 2 seconds gives -10 per second.
    p.sizePerSecond = (finishSize - startSize) / life;
  }

  const float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kRadiansPerDegree;
  if (c.emitter == Config::Emitter::Gravity) {
    const float speed = c.speed + c.speedVariance * randomMinus1To1();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * randomMinus1To1();
    p.tangentialAcceleration =
        c.tangentialAcceleration + c.tangentialAccelerationVariance * randomMinus1To1();
  } else {
    // Radial particles travel from the maximum radius to the minimum: 100 to 20 in 2 seconds is
    // -40 per second. If the minimum is the larger, they move outwards.
    const float startRadius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
    const float endRadius = c.minRadius + c.minRadiusVariance * randomMinus1To1();
    p.radius = startRadius;
    p.radiusPerSecond = (endRadius - startRadius) / life;
    p.angle = angle;
    p.degreesPerSecond =
        (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1()) * kRadiansPerDegree;
    p.position = p.position + Vec2{std::cos(angle) * p.radius, std::sin(angle) * p.radius};
  }
  particles_.push_back(p);
}

void ParticleSystem::moveParticle(Particle& p, float dt) const {
  const Config& c = *config_;
  if (c.emitter == Config::Emitter::Gravity) {
    // Radial acceleration pushes away from the emitter, tangential turns around it.
    Vec2 radial;
    const float length = std::hypot(p.position.x, p.position.y);
    // A particle exactly on the emitter has no outward direction; skipping the division avoids
    // NaN, which would then stay in its position and velocity.
    if (length > 0) radial = {p.position.x / length, p.position.y / length};
    // The outward direction turned by a quarter: (1, 0) becomes (0, 1).
    const Vec2 tangential{-radial.y, radial.x};
    const Vec2 acceleration =
        c.gravity + radial * p.radialAcceleration + tangential * p.tangentialAcceleration;
    // Velocity is stepped first, so the position already moves with this frame's acceleration.
    p.velocity = p.velocity + acceleration * dt;
    p.position = p.position + p.velocity * dt;
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius = std::max(0.0f, p.radius + p.radiusPerSecond * dt);
    p.position = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
  }
  // The clamp stops a long last step from overshooting, and draw() relies on the range when it
  // converts channels to bytes.
  p.color = {clampUnit(p.color.r + p.colorPerSecond.r * dt),
             clampUnit(p.color.g + p.colorPerSecond.g * dt),
             clampUnit(p.color.b + p.colorPerSecond.b * dt),
             clampUnit(p.color.a + p.colorPerSecond.a * dt)};
  p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
}

// Births come before ageing, so a new particle is aged and moved by the full dt in the frame it
// appears. An effect made without create() has no config and does nothing.
void ParticleSystem::update(float dt) {
  if (!config_ || dt <= 0) return;
  const Config& c = *config_;
  if (active_) {
    // As many particles are born each second as live at once when the effect is full.
    const float rate = c.lifespan > 0 ? static_cast<float>(c.maxParticles) / c.lifespan : 0;
    if (rate > 0) {
      // With 100 particles and a lifespan of 2 seconds, 50 are born each second, 0.02 apart. A
      // frame of 0.016 gives none; the next brings the counter to 0.032, gives one and carries
      // 0.012 over.
      const float gap = 1 / rate;
      emitCounter_ += dt;
      while (emitCounter_ >= gap && particles_.size() < static_cast<size_t>(c.maxParticles)) {
        addParticle();
        emitCounter_ -= gap;
      }
      // A full effect does not save up births for later.
      emitCounter_ = std::min(emitCounter_, gap);
    }
    elapsed_ += dt;
    // Tested after this frame's births, so even a duration of 0 can emit during one update.
    if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
  }

  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive > 0) {
      moveParticle(p, dt);
      ++i;
    } else {
      // Fills the hole with the last particle instead of shifting the rest, so the order is not
      // kept. The index stays put because the particle moved in has not been aged yet this frame.
      p = particles_.back();
      particles_.pop_back();
    }
  }

  if (!active_ && particles_.empty() && autoRemoveOnFinish_ && parent() != nullptr) {
    // Keeps this effect alive until its own timer call-back has returned.
    const auto self = shared_from_this();
    // Must remain the last step: the parent may hold the only other reference to this effect.
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer& renderer, const Transform& nodeToWorld, float opacity) {
  if (!texture_) return;
  const Size textureSize = texture_->size();
  for (const Particle& p : particles_) {
    if (p.size <= 0 || p.color.a <= 0) continue;
    const float half = p.size / 2;
    // A particle's position is its centre, so the quad starts half a size before it on both axes.
    const Vec2 corner = nodeToWorld.apply({p.position.x - half, p.position.y - half});
    Quad quad;
    // The quad carries a plain pointer; the texture stays owned by this effect.
    quad.texture = texture_.get();
    quad.source = {0, 0, textureSize.width, textureSize.height};
    quad.destination = {corner.x, corner.y, p.size * nodeToWorld.scaleX,
                        p.size * nodeToWorld.scaleY};
    quad.color = {static_cast<uint8_t>(std::lround(p.color.r * 255)),
                  static_cast<uint8_t>(std::lround(p.color.g * 255)),
                  static_cast<uint8_t>(std::lround(p.color.b * 255))};
    quad.opacity = p.color.a * opacity;
    quad.blend = config_->blend;
    renderer.drawQuad(quad);
  }
}

} // namespace engine
