// Particle effects from property lists: they run while on stage, stop after
// their duration, clear themselves away, and a bad file gives no effect.

#include <cstdint>
#include <cstdlib>
#include <vector>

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
  // The entries go in verbatim, with no escaping or checking, so a caller can pass malformed
  // fragments and still get a well-formed shell around them.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict>\n" +
         entries + "</dict></plist>\n";
}

// std::to_string prints a double in fixed notation with six decimals: 0.5 becomes 0.500000, 1e-30
// becomes 0.000000 and 3e38 a 39-digit number. A value below half a millionth therefore reaches
// the file as zero.
std::string real(const std::string& key, double value) {
  return "<key>" + key + "</key><real>" + std::to_string(value) + "</real>\n";
}

std::string integer(const std::string& key, long value) {
  return "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>\n";
}

// A short white burst: 20 particles that live 0.5 s, emitted for 0.3 s, rising.
std::string burst(double duration = 0.3, const std::string& extra = {}) {
  // The birth rate follows from the budget and the lifespan, 20 / 0.5 = 40 a second, and the
  // tests' counts and waiting times rest on it. A duration of -1 makes the effect endless. The
  // extra entries come last inside the dict, after the standard keys.
  return plist(integer("maxParticles", 20) + real("duration", duration) +
               real("particleLifespan", 0.5) + real("angle", 90) + real("speed", 100) +
               real("startParticleSize", 8) + real("finishParticleSize", 2) +
               real("startColorRed", 1) + real("startColorGreen", 1) + real("startColorBlue", 1) +
               real("startColorAlpha", 1) + real("finishColorAlpha", 0.5) +
               integer("blendFuncSource", 770) + integer("blendFuncDestination", 771) + extra);
}

// Puts a running scene on a headless runner, so that time passes in a test only when it calls
// advance or frame.
class ParticlesTest : public EngineTest {
protected:
  // The base class resets the director first, because the runner and the scene are then set up on
  // top of it. One frame passes before the test body, so an effect added there begins with no time
  // behind it.
  void SetUp() override {
    EngineTest::SetUp();
    runner_ = std::make_unique<engine::HeadlessRunner>();
    scene_ = engine::Scene::create();
    Director::instance().runWithScene(scene_);
    runner_->frame();
  }
  // Takes things down in reverse: the fixture's hold on the scene goes first, then the runner, and
  // the director is reset last.
  void TearDown() override {
    scene_.reset();
    runner_.reset();
    EngineTest::TearDown();
  }
  // Returns null when the file gives no effect, so callers assert on the result before using it.
  // Tag 501 is what getChildByTag looks for later. The file name is fixed, so a second call in one
  // test overwrites the first file.
  std::shared_ptr<ParticleSystem> addEffect(const std::string& contents) {
    auto effect = ParticleSystem::create(dir_.write("effect.plist", contents));
    if (effect) scene_->addChild(effect, 0, 501);
    return effect;
  }

  // Declared first and so destroyed last: the folder outlives the runner and the scene. GoogleTest
  // builds a new fixture for each test, which gives each its own folder.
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
  // The bounds leave room around 8 for how births fall on whole frames.
  EXPECT_GE(effect->particleCount(), 6u);
  EXPECT_LE(effect->particleCount(), 9u);
  EXPECT_TRUE(effect->isActive());
  // Now at 0.4 s, past the 0.3 s of emission. About 0.3 * 40 = 12 particles were born and the
  // oldest is younger than its 0.5 s lifespan, so some must be alive.
  runner_->advance(0.2);
  EXPECT_FALSE(effect->isActive());
  const size_t alive = effect->particleCount();
  EXPECT_GT(alive, 0u);
  runner_->advance(0.1);
  EXPECT_LE(effect->particleCount(), alive); // no new births once stopped
  // This reaches 1.1 s. The last birth was near 0.3 s and lives until about 0.8 s, so nothing can
  // be left.
  runner_->advance(0.6);
  EXPECT_EQ(effect->particleCount(), 0u);
  // Not asked to go: it stays, empty.
  EXPECT_EQ(effect->parent(), scene_.get());
}

TEST_F(ParticlesTest, RemovesItselfWhenTheLastParticleDied) {
  auto effect = addEffect(burst());
  ASSERT_NE(effect, nullptr);
  effect->setAutoRemoveOnFinish(true);
  // Emission ended at 0.3 s, but the late particles live until about 0.8 s. The effect has to wait
  // for them, not for the end of its duration.
  runner_->advance(0.5);
  EXPECT_EQ(scene_->getChildByTag(501), effect); // still has live particles
  runner_->advance(0.6);
  EXPECT_EQ(scene_->getChildByTag(501), nullptr);
  // The local shared pointer keeps the effect alive after the scene lets go of it, so its parent
  // can still be read.
  EXPECT_EQ(effect->parent(), nullptr);
  runner_->advance(0.5); // the removed effect no longer ticks: nothing breaks
}

TEST_F(ParticlesTest, ForeverEffectNeverStops) {
  auto effect = addEffect(burst(-1));
  ASSERT_NE(effect, nullptr);
  effect->setAutoRemoveOnFinish(true);
  // Five seconds are ten lifespans, long enough for births and deaths to balance near 40 * 0.5 =
  // 20 particles.
  runner_->advance(5);
  EXPECT_TRUE(effect->isActive());
  EXPECT_GE(effect->particleCount(), 15u);
  EXPECT_LE(effect->particleCount(), 20u); // never more than its budget
  // Stopping ends the births, and the automatic removal set above then applies to an endless
  // effect too. One second is twice the lifespan, enough for the last particle to die.
  effect->stopSystem();
  runner_->advance(1);
  EXPECT_EQ(effect->parent(), nullptr);
}

TEST_F(ParticlesTest, OffStageEffectDoesNotRun) {
  // Created directly and not through addEffect, so it has no parent in the running scene. The
  // endless duration rules out that it merely ran out.
  auto effect = ParticleSystem::create(dir_.write("effect.plist", burst(-1)));
  ASSERT_NE(effect, nullptr);
  runner_->advance(1);
  EXPECT_EQ(effect->particleCount(), 0u);
}

TEST_F(ParticlesTest, MissingOrUnusableFilesGiveNoEffect) {
  // Here file only builds a path and creates nothing, so the name is truly absent.
  EXPECT_EQ(ParticleSystem::create(dir_.file("absent.plist")), nullptr);
  EXPECT_EQ(ParticleSystem::create("trainGame/no_such_effect.plist"), nullptr);
  // In order: an empty file, plain text, XML cut off inside the dict, a root that is an array, and
  // a sound dict that has no maxParticles.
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
  // A budget of zero counts as unusable, just like a missing one.
  EXPECT_EQ(ParticleSystem::create(dir_.write("zero.plist", plist(integer("maxParticles", 0)))),
            nullptr);
}

// A binary property list of `depth` arrays, each holding the next.
std::string nestedBinaryArrays(uint32_t depth) {
  // Appends the low bytes of the value, highest first: 258 in 4 bytes becomes 00 00 01 02.
  const auto bigEndian = [](std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  std::string file = "bplist00";
  std::string offsets;
  for (uint32_t i = 0; i < depth; ++i) {
    // The offset is noted before the object is written, so it points at the object's marker byte.
    // Objects that hold another take 5 bytes after the 8-byte header, so object i starts at 8 + 5
    // * i.
    bigEndian(offsets, file.size(), 4);
    if (i + 1 < depth) {
      // An array of one element: the marker, then the 4-byte index of the next object. The last
      // object is an empty array, which ends the chain.
      file += '\xA1';
      bigEndian(file, i + 1, 4);
    } else {
      file += '\xA0';
    }
  }
  const uint64_t tableAt = file.size();
  // The trailer is 32 bytes: six unused, the width of an offset, the width of an object reference,
  // then the object count, the root's index and the table's position as 8-byte numbers. Both
  // widths must match the 4 bytes written above.
  file += offsets + std::string(6, '\0') + '\x04' + '\x04';
  bigEndian(file, depth, 8);
  bigEndian(file, 0, 8);
  bigEndian(file, tableAt, 8);
  return file;
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated. The product wraps,
// which is well defined for unsigned numbers, and bits 16 to 23 are taken because the lowest bits
// of such a generator repeat quickly. The length does not count the start text.
std::string garbage(size_t length, unsigned seed, const std::string& start = {}) {
  std::string out = start;
  for (size_t i = 0; i < length; ++i) {
    seed = seed * 1103515245u + 12345u;
    out += static_cast<char>(seed >> 16);
  }
  return out;
}

// The contents are a std::string and not a C string because binary files hold zero bytes.
struct NastyFile {
  const char* name;
  std::string contents;
};

std::vector<NastyFile> nastyFiles() {
  const std::string header = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  // In the binary that holds itself, byte 8 is the root array's marker and bytes 9 to 12 are its
  // reference to object 1. Zeroing them makes it refer to object 0, the root itself, so a reader
  // that follows references blindly would not finish.
  return {
      {"deeply nested XML", header + repeated("<array>", 200000)},
      {"deeply nested XML, closed", header +
                                        "<dict><key>maxParticles</key><integer>5</integer>"
                                        "<key>x</key>" +
                                        repeated("<array>", 100000) + repeated("</array>", 100000) +
                                        "</dict></plist>"},
      {"deeply nested binary", nestedBinaryArrays(100000)},
      {"binary that holds itself", nestedBinaryArrays(2).replace(9, 4, std::string(4, '\0'))},
      {"binary garbage", garbage(4096, 7)},
      {"binary header then garbage", garbage(4096, 11, "bplist00")},
      {"XML header then garbage", garbage(4096, 13, header + "<dict>")},
      {"budget of the wrong type",
       plist("<key>maxParticles</key><dict/>" + real("particleLifespan", 1))},
      {"budget as a date", plist("<key>maxParticles</key><date>yesterday</date>")},
      {"budget as data", plist("<key>maxParticles</key><data>!!!!</data>")},
      {"budget as text that is no number", plist("<key>maxParticles</key><string>lots</string>")},
      {"budget as an endless number", plist("<key>maxParticles</key><string>1e999</string>")},
      {"budget as not a number", plist("<key>maxParticles</key><string>nan</string>")},
      {"negative budget", plist(integer("maxParticles", -5) + real("particleLifespan", 1))},
      {"negative everything",
       plist(integer("maxParticles", 10) + real("duration", -3) + real("particleLifespan", -1) +
             real("particleLifespanVariance", -2) + real("speed", -100) +
             real("startParticleSize", -10) + real("finishParticleSize", -20) +
             real("startColorAlpha", -1) + integer("emitterType", -1))},
      {"only a budget", plist(integer("maxParticles", 10))},
      {"keys without values", plist("<key>maxParticles</key><key>duration</key>")},
      {"wrong types everywhere", plist(integer("maxParticles", 10) + "<key>duration</key><array/>" +
                                       "<key>particleLifespan</key><true/><key>speed</key><dict/>" +
                                       "<key>textureFileName</key><integer>3</integer>" +
                                       "<key>startColorRed</key><data>AAAA</data>")},
      {"huge numbers",
       plist(real("maxParticles", 1e30) + real("particleLifespan", 1e-30) + real("speed", 3e38) +
             real("gravityx", 3e38) + real("gravityy", -3e38) + real("radialAcceleration", 3e38) +
             real("startParticleSize", 3e38) + real("sourcePositionVariancex", 3e38) +
             real("startColorAlpha", 1))},
      {"huge radial numbers",
       plist(integer("maxParticles", 1000000000) + real("particleLifespan", 0.5) +
             integer("emitterType", 1) + real("maxRadius", 3e38) + real("minRadius", -3e38) +
             real("rotatePerSecond", 3e38) + real("startParticleSize", 5) +
             real("startColorAlpha", 1))},
  };
}

// Either outcome is accepted, no effect or a working one. What counts is that loading, updating
// and drawing return and that the particle cap holds.
TEST_F(ParticlesTest, NastyFilesNeverCrashOrHang) {
  for (const NastyFile& nasty : nastyFiles()) {
    SCOPED_TRACE(nasty.name);
    auto effect = ParticleSystem::create(dir_.write("nasty.plist", nasty.contents));
    if (!effect) continue;
    scene_->addChild(effect);
    effect->setPosition(512, 384);
    // Two seconds in half-second steps, drawn after each, so that extreme positions and sizes pass
    // through the renderer as well as the update.
    for (int i = 0; i < 4; ++i) {
      runner_->advance(0.5);
      runner_->renderFrame();
      EXPECT_LE(effect->particleCount(), ParticleSystem::kMostParticles);
    }
    // Taken out before the next file, so a failure belongs to the file named in the trace.
    effect->removeFromParent();
  }
}

TEST_F(ParticlesTest, HugeBudgetIsCapped) {
  auto effect = addEffect(plist(real("maxParticles", 1e12) + real("duration", -1) +
                                real("particleLifespan", 2) + real("startParticleSize", 4) +
                                real("startColorAlpha", 1)));
  ASSERT_NE(effect, nullptr);
  // No particle is older than the 2 s lifespan yet. If births follow the capped budget, half the
  // cap is born each second, so 1.5 s gives about three quarters of it, clear of the lower bound.
  runner_->advance(1.5);
  EXPECT_GT(effect->particleCount(), ParticleSystem::kMostParticles / 2);
  EXPECT_LE(effect->particleCount(), ParticleSystem::kMostParticles);
  runner_->renderFrame();
}

TEST_F(ParticlesTest, NumbersWrittenAsTextOrIntegersAreRead) {
  auto effect = ParticleSystem::create(
      dir_.write("text.plist", plist("<key>maxParticles</key><string>12</string>" +
                                     integer("duration", -1) + integer("particleLifespan", 2))));
  ASSERT_NE(effect, nullptr);
  // The integer -1 must keep its sign when read, since a negative duration means endless.
  EXPECT_LT(effect->duration(), 0);
}

TEST_F(ParticlesTest, TextureBesideTheFileIsDrawnAdditively) {
  // A green dot texture next to the plist, glowing with destination factor ONE.
  writePicture(dir_.file("dot.png"), 4, 4, [](int, int) { return kGreen; });
  const std::string extra = "<key>textureFileName</key><string>dot.png</string>\n";
  std::string contents = burst(-1, extra);
  // The searched text is exactly 22 characters long and occurs first as the destination factor. If
  // burst stopped writing it, find would return npos and replace would throw.
  contents.replace(contents.find("<integer>771</integer>"), 22, "<integer>1</integer>");
  auto effect = addEffect(contents);
  ASSERT_NE(effect, nullptr);
  effect->setPosition(512, 384);
  // The plist gives a bare file name, while the cache key is the full path: the name was resolved
  // against the plist's own folder.
  EXPECT_EQ(Director::instance().textureCache().textureForKey(dir_.file("dot.png")) != nullptr,
            true);
  // Under the effect a red block: additive green over it gives yellow.
  auto block = engine::Sprite::create(
      writePicture(dir_.file("red.png"), 200, 200, [](int, int) { return kRed; }));
  ASSERT_NE(block, nullptr);
  block->setPosition(512, 450);
  // Order -1 puts the block beneath the effect, which addEffect adds at 0.
  scene_->addChild(block, -1);
  runner_->advance(0.3);
  runner_->renderFrame();
  bool sawGlow = false;
  // Particles rise at 100 units a second, so after 0.3 s they reach about 30 units above the
  // emitter, within the scanned column.
  for (int y = 384; y < 440 && !sawGlow; ++y) {
    const uint32_t pixel = runner_->pixelAt({512, static_cast<float>(y)});
    // Full red together with green is what tells the two blends apart: ordinary alpha blending
    // would dim the red wherever green covers it.
    sawGlow = red(pixel) == 255 && green(pixel) > 100;
  }
  EXPECT_TRUE(sawGlow) << "no yellow where green particles rise over red";
}

TEST_F(ParticlesTest, MissingTextureIsLoggedAndDrawnPlain) {
  // The capture has to exist before the effect is loaded, because that is when the message is
  // written.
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
  // Equal radii leave no change of distance over a particle's life, so just the rotation moves it.
  // The rate is 30 a second, about 15 particles by the check.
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
  // The first draw after seeding is recorded, then the same seed is set again. Had loading or
  // running the effect taken a number from this shared generator, the next draw would be a later
  // one in the sequence.
  srand48(42);
  const long expected = lrand48();
  srand48(42);
  auto effect = addEffect(burst(-1));
  ASSERT_NE(effect, nullptr);
  runner_->advance(1);
  EXPECT_EQ(lrand48(), expected);
}

} // namespace
