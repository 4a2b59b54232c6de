/*
 * Runs a particle effect on the CPU, from emission to the finishing event. Play only raises flags;
 * Simulate, called each frame, first ages and moves the live particles, then emits new ones, then
 * checks whether the effect is over. Three flags steer it: emitting_ while particles are still
 * due, pendingBurst_ until the opening burst is out, and running_ until the finish is reported.
 * Active bursts also sit in a process-wide list, from which CollectActive picks those of one
 * scene.
 */
#include "engine/anim/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
uint32_t gNextSeed = 0x2545F491u;

// Scrambles the consecutive seeds into unrelated starting states. Zero is replaced by 1 because
// xorshift would stay at zero for good.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x ? x : 1u;
}
}  // namespace

void ParticleBurst::Describe(ClassBuilder<ParticleBurst>& b) {
  b.Name("ParticleBurst")
      .Field("playOnActivate", &ParticleBurst::playOnActivate)
      .Field("loop", &ParticleBurst::loop)
      .Field("duration", &ParticleBurst::duration)
      .Field("burstCount", &ParticleBurst::burstCount)
      .Field("rate", &ParticleBurst::rate)
      .Field("lifetimeMin", &ParticleBurst::lifetimeMin)
      .Field("lifetimeMax", &ParticleBurst::lifetimeMax)
      .Field("speedMin", &ParticleBurst::speedMin)
      .Field("speedMax", &ParticleBurst::speedMax)
      .Field("direction", &ParticleBurst::direction)
      .Field("spread", &ParticleBurst::spread)
      .Field("sizeStart", &ParticleBurst::sizeStart)
      .Field("sizeEnd", &ParticleBurst::sizeEnd)
      .Field("colorStart", &ParticleBurst::colorStart)
      .Field("colorEnd", &ParticleBurst::colorEnd)
      .Field("gravityScale", &ParticleBurst::gravityScale)
      .Field("maxParticles", &ParticleBurst::maxParticles)
      .Field("boxes", &ParticleBurst::boxes)
      .Field("destroyWhenDone", &ParticleBurst::destroyWhenDone)
      .Field("onFinished", &ParticleBurst::onFinished)
      .Method("Play", &ParticleBurst::Play)
      .Method("Stop", &ParticleBurst::Stop)
      .Method("Clear", &ParticleBurst::Clear);
}

static std::vector<ParticleBurst*>& ActiveBursts() {
  static std::vector<ParticleBurst*> list;
  return list;
}

ParticleBurst::ParticleBurst() : random_(Mix(gNextSeed++)) {}
// The list holds raw pointers, so a burst must leave it before its memory goes.
ParticleBurst::~ParticleBurst() { std::erase(ActiveBursts(), this); }

void ParticleBurst::CollectActive(const Scene* scene, std::vector<ParticleBurst*>& out) {
  out.clear();
  for (ParticleBurst* b : ActiveBursts())
    if (b->GetScene() == scene && b->IsActiveAndEnabled() && !b->IsDestroyed()) out.push_back(b);
}

void ParticleBurst::OnActivated() {
  if (std::find(ActiveBursts().begin(), ActiveBursts().end(), this) == ActiveBursts().end())
    ActiveBursts().push_back(this);
  if (playOnActivate) Play();
}

void ParticleBurst::OnDeactivated() {
  std::erase(ActiveBursts(), this);
  Clear();
}

void ParticleBurst::OnFrame() { Simulate(Time::deltaTime); }

void ParticleBurst::Play() {
  running_ = true;
  // A repeated call while emitting neither restarts the clock nor queues a second burst.
  if (emitting_) return;
  emitting_ = true;
  pendingBurst_ = true;
}

void ParticleBurst::Stop() {
  emitting_ = false;
  pendingBurst_ = false;
}

void ParticleBurst::Clear() {
  Stop();
  running_ = false;
  particles_.clear();
}

float ParticleBurst::NextFloat() {
  // xorshift32: small, fast and separate from the game's stream.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits divided by their largest value, so both 0 and 1 can occur.
  return static_cast<float>(random_ >> 8) / 16777215.f;
}

float ParticleBurst::SizeOf(const Particle& p) const {
  return Mathf::Lerp(sizeStart, sizeEnd, p.LifeFraction());
}

Color ParticleBurst::ColorOf(const Particle& p) const { return Color::Lerp(colorStart, colorEnd, p.LifeFraction()); }

void ParticleBurst::Emit(int count) {
  // Particles over the limit are dropped, not postponed: with 495 alive of 500, a request for 10
  // adds 5.
  int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  if (count <= 0) return;
  Transform& t = GetTransform();
  Vector3 origin = t.Position();
  Vector3 axis = (t.Rotation() * direction).Normalized();
  if (axis.SqrMagnitude() == 0.f) axis = Vector3::Up();
  // Up is no use as a helper when the axis is nearly vertical, since the cross product would
  // shrink towards zero; Right takes over there.
  Vector3 side = Vector3::Cross(axis, std::fabs(axis.y) < 0.99f ? Vector3::Up() : Vector3::Right()).Normalized();
  Vector3 other = Vector3::Cross(axis, side);
  // At 180 degrees this is -1, so cosTheta spans 1 to -1 and directions cover the whole sphere; at
  // 90 it is 0, a hemisphere.
  float cosSpread = std::cos(Mathf::Clamp(spread, 0.f, 180.f) * Mathf::Deg2Rad);
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    p.lifetime = std::max(0.f, Mathf::LerpUnclamped(lifetimeMin, lifetimeMax, NextFloat()));
    float speed = Mathf::LerpUnclamped(speedMin, speedMax, NextFloat());
    // Uniform over the cap of the cone.
    float cosTheta = 1.f - NextFloat() * (1.f - cosSpread);
    float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    float phi = 2.f * Mathf::PI * NextFloat();
    Vector3 dir = axis * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
    p.velocity = dir * speed;
    particles_.push_back(p);
  }
}

void ParticleBurst::Simulate(float dt) {
  if (!running_ && particles_.empty()) return;
  // A negative or non-finite step counts as zero, so it cannot corrupt ages and positions.
  dt = std::isfinite(dt) ? std::max(dt, 0.f) : 0.f;
  Vector3 gravity = PhysicsWorld::gravity * gravityScale;
  size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    // Survivors are packed towards the front in order; kept never passes the particle being read,
    // so no unread one is overwritten.
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (emitting_) {
    // The opening burst takes a step of its own, and the stream's clock starts with the next one.
    if (pendingBurst_) {
      pendingBurst_ = false;
      emitTime_ = 0.f;
      emitDebt_ = 0.f;
      Emit(burstCount);
    } else {
      float window = std::max(duration, 0.f);
      float before = emitTime_;
      emitTime_ += dt;
      // Only time inside the window earns particles: at rate 10 and duration 1, a step from 0.9 to
      // 1.2 earns 1, not 3.
      emitDebt_ += std::max(rate, 0.f) * (std::min(emitTime_, window) - std::min(before, window));
      int due = static_cast<int>(std::min(emitDebt_, 1e6f));
      // The fraction is carried over, so rate 30 at 1/60 s steps emits one particle every second
      // step.
      emitDebt_ -= static_cast<float>(due);
      Emit(due);
      if (emitTime_ >= window) {
        if (loop && window > 0.f) {
          // Keeps the overshoot, so 1.05 s in a 1 s window restarts at 0.05. A step spanning
          // several windows still gives one burst.
          emitTime_ = std::fmod(emitTime_, window);
          Emit(burstCount);
        } else {
          emitting_ = false;
        }
      }
    }
  }

  if (running_ && !emitting_ && particles_.empty()) {
    // Cleared before the event, so a handler that calls Play starts a new run that can finish in
    // its turn.
    running_ = false;
    onFinished.Invoke();
    if (destroyWhenDone) GetScene()->Destroy(Owner());
  }
}

}  // namespace engine
