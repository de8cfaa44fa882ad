// Particle effects from property lists: they run while on stage, stop after
// their duration, clear themselves away, and a bad file gives no effect.

#include <cstdlib>

#include "engine/headless.hpp"
#include "engine/particles.hpp"
#include "engine/scene.hpp"
#include "platform_support.hpp"

namespace {

using namespace platform_test;
using engine::Director;
using engine::ParticleSystem;

// A plist with the given entries inside its dict.
std::string plist(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict>\n" +
         entries + "</dict></plist>\n";
}

std::string real(const std::string& key, double value) {
  return "<key>" + key + "</key><real>" + std::to_string(value) + "</real>\n";
}

std::string integer(const std::string& key, long value) {
  return "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>\n";
}

// A short white burst: 20 particles that live 0.5 s, emitted for 0.3 s, rising.
std::string burst(double duration = 0.3, const std::string& extra = {}) {
  return plist(integer("maxParticles", 20) + real("duration", duration) +
               real("particleLifespan", 0.5) + real("angle", 90) + real("speed", 100) +
               real("startParticleSize", 8) + real("finishParticleSize", 2) +
               real("startColorRed", 1) + real("startColorGreen", 1) + real("startColorBlue", 1) +
               real("startColorAlpha", 1) + real("finishColorAlpha", 0.5) +
               integer("blendFuncSource", 770) + integer("blendFuncDestination", 771) + extra);
}

class ParticlesTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    runner_ = std::make_unique<engine::HeadlessRunner>();
    scene_ = engine::Scene::create();
    Director::instance().runWithScene(scene_);
    runner_->frame();
  }
  void TearDown() override {
    scene_.reset();
    runner_.reset();
    EngineTest::TearDown();
  }
  std::shared_ptr<ParticleSystem> addEffect(const std::string& contents) {
    auto effect = ParticleSystem::create(dir_.write("effect.plist", contents));
    if (effect) scene_->addChild(effect, 0, 501);
    return effect;
  }

  TempDir dir_;
  std::unique_ptr<engine::HeadlessRunner> runner_;
  engine::ScenePtr scene_;
};

TEST_F(ParticlesTest, EmitsAtMaxOverLifespanAndStopsAfterItsDuration) {
  auto effect = addEffect(burst());
  ASSERT_NE(effect, nullptr);
  EXPECT_FLOAT_EQ(effect->duration(), 0.3f);
  EXPECT_EQ(effect->particleCount(), 0u); // nothing before it ticks on stage
  // 20 particles over 0.5 s: 40 a second, so about 8 after 0.2 s.
  runner_->advance(0.2);
  EXPECT_GE(effect->particleCount(), 6u);
  EXPECT_LE(effect->particleCount(), 9u);
  EXPECT_TRUE(effect->isActive());
  runner_->advance(0.2);
  EXPECT_FALSE(effect->isActive());
  const size_t alive = effect->particleCount();
  EXPECT_GT(alive, 0u);
  runner_->advance(0.1);
  EXPECT_LE(effect->particleCount(), alive); // no new births once stopped
  runner_->advance(0.6);
  EXPECT_EQ(effect->particleCount(), 0u);
  // Not asked to go: it stays, empty.
  EXPECT_EQ(effect->parent(), scene_.get());
}

TEST_F(ParticlesTest, RemovesItselfWhenTheLastParticleDied) {
  auto effect = addEffect(burst());
  ASSERT_NE(effect, nullptr);
  effect->setAutoRemoveOnFinish(true);
  runner_->advance(0.5);
  EXPECT_EQ(scene_->getChildByTag(501), effect); // still has live particles
  runner_->advance(0.6);
  EXPECT_EQ(scene_->getChildByTag(501), nullptr);
  EXPECT_EQ(effect->parent(), nullptr);
  runner_->advance(0.5); // the removed effect no longer ticks: nothing breaks
}

TEST_F(ParticlesTest, ForeverEffectNeverStops) {
  auto effect = addEffect(burst(-1));
  ASSERT_NE(effect, nullptr);
  effect->setAutoRemoveOnFinish(true);
  runner_->advance(5);
  EXPECT_TRUE(effect->isActive());
  EXPECT_GE(effect->particleCount(), 15u);
  EXPECT_LE(effect->particleCount(), 20u); // never more than its budget
  effect->stopSystem();
  runner_->advance(1);
  EXPECT_EQ(effect->parent(), nullptr);
}

TEST_F(ParticlesTest, OffStageEffectDoesNotRun) {
  auto effect = ParticleSystem::create(dir_.write("effect.plist", burst(-1)));
  ASSERT_NE(effect, nullptr);
  runner_->advance(1);
  EXPECT_EQ(effect->particleCount(), 0u);
}

TEST_F(ParticlesTest, MissingOrUnusableFilesGiveNoEffect) {
  EXPECT_EQ(ParticleSystem::create(dir_.file("absent.plist")), nullptr);
  EXPECT_EQ(ParticleSystem::create("trainGame/no_such_effect.plist"), nullptr);
  const char* unusable[] = {
      "",
      "not a property list at all",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>duration</key><real>1</real>"
      "</dict></plist>",
  };
  for (const char* contents : unusable)
    EXPECT_EQ(ParticleSystem::create(dir_.write("bad.plist", contents)), nullptr) << contents;
  EXPECT_EQ(ParticleSystem::create(dir_.write("zero.plist", plist(integer("maxParticles", 0)))),
            nullptr);
}

TEST_F(ParticlesTest, NumbersWrittenAsTextOrIntegersAreRead) {
  auto effect = ParticleSystem::create(
      dir_.write("text.plist", plist("<key>maxParticles</key><string>12</string>" +
                                     integer("duration", -1) + integer("particleLifespan", 2))));
  ASSERT_NE(effect, nullptr);
  EXPECT_LT(effect->duration(), 0);
}

TEST_F(ParticlesTest, TextureBesideTheFileIsDrawnAdditively) {
  // A green dot texture next to the plist, glowing with destination factor ONE.
  writePicture(dir_.file("dot.png"), 4, 4, [](int, int) { return kGreen; });
  const std::string extra = "<key>textureFileName</key><string>dot.png</string>\n";
  std::string contents = burst(-1, extra);
  contents.replace(contents.find("<integer>771</integer>"), 22, "<integer>1</integer>");
  auto effect = addEffect(contents);
  ASSERT_NE(effect, nullptr);
  effect->setPosition(512, 384);
  EXPECT_EQ(Director::instance().textureCache().textureForKey(dir_.file("dot.png")) != nullptr,
            true);
  // Under the effect a red block: additive green over it gives yellow.
  auto block = engine::Sprite::create(
      writePicture(dir_.file("red.png"), 200, 200, [](int, int) { return kRed; }));
  ASSERT_NE(block, nullptr);
  block->setPosition(512, 450);
  scene_->addChild(block, -1);
  runner_->advance(0.3);
  runner_->renderFrame();
  bool sawGlow = false;
  for (int y = 384; y < 440 && !sawGlow; ++y) {
    const uint32_t pixel = runner_->pixelAt({512, static_cast<float>(y)});
    sawGlow = red(pixel) == 255 && green(pixel) > 100;
  }
  EXPECT_TRUE(sawGlow) << "no yellow where green particles rise over red";
}

TEST_F(ParticlesTest, MissingTextureIsLoggedAndDrawnPlain) {
  engine::LogCapture log;
  auto effect = addEffect(burst(-1, "<key>textureFileName</key><string>gone.png</string>\n"));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(log.count("image not found :" + dir_.file("gone.png")), 1u);
  effect->setPosition(512, 384);
  runner_->advance(0.3);
  runner_->renderFrame();
  bool sawParticle = false;
  for (int y = 384; y < 440 && !sawParticle; ++y)
    sawParticle = red(runner_->pixelAt({512, static_cast<float>(y)})) > 100;
  EXPECT_TRUE(sawParticle);
}

TEST_F(ParticlesTest, RadialEffectCirclesItsEmitter) {
  auto effect = addEffect(plist(
      integer("maxParticles", 30) + real("duration", -1) + real("particleLifespan", 1) +
      integer("emitterType", 1) + real("maxRadius", 100) + real("minRadius", 100) +
      real("rotatePerSecond", 90) + real("startParticleSize", 4) + real("startColorAlpha", 1)));
  ASSERT_NE(effect, nullptr);
  runner_->advance(0.5);
  EXPECT_GT(effect->particleCount(), 0u);
  runner_->renderFrame(); // particles are drawn on a circle of radius 100: nothing to crash
}

TEST_F(ParticlesTest, EffectsLeaveTheGamesRandomNumbersAlone) {
  srand48(42);
  const long expected = lrand48();
  srand48(42);
  auto effect = addEffect(burst(-1));
  ASSERT_NE(effect, nullptr);
  runner_->advance(1);
  EXPECT_EQ(lrand48(), expected);
}

} // namespace
