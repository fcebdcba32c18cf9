/*
 * Turns the world into text and folds that text into one 64-bit number. The text begins with the
 * engine's dump, followed by lines for the clock, the shared random generator, whichever game
 * singletons exist and each lock found. The hash and its hexadecimal form both derive from this
 * text, so when two hashes differ, comparing the texts shows where. Field names and their order
 * count too: renaming or moving one changes the hash.
 */
#include "app/StateHash.hpp"

#include <cstdio>

#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/StateDump.hpp"
#include "engine/core/World.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Timer.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/CandyLockSlot.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"

namespace app {
namespace {

// Appends " name value" pairs, floats in %a so they are exact.
class Line {
 public:
  Line(std::string& out, const char* what) : out_(out) { out_ += what; }
  // The newline comes from the destructor: an unnamed Line ends at its statement's semicolon, a
  // named one at the end of its block, so loops can keep adding pairs.
  ~Line() { out_ += '\n'; }
  Line& operator()(const char* name, double v) {
    // A double in %a takes at most 24 characters, so names of up to 21 fit; a longer one would cut
    // the value short. As an example, 0.5 is written as 0x1p-1.
    char buf[48];
    std::snprintf(buf, sizeof buf, " %s %a", name, v);
    out_ += buf;
    return *this;
  }
  Line& operator()(const char* name, long long v) {
    out_ += ' ';
    out_ += name;
    out_ += ' ';
    out_ += std::to_string(v);
    return *this;
  }
  // Without the bool and int overloads such arguments would be ambiguous between double and long
  // long.
  Line& operator()(const char* name, bool v) { return (*this)(name, static_cast<long long>(v)); }
  Line& operator()(const char* name, int v) { return (*this)(name, static_cast<long long>(v)); }
  Line& operator()(const char* name, const std::string& v) {
    out_ += ' ';
    out_ += name;
    out_ += " \"" + v + "\"";
    return *this;
  }

 private:
  std::string& out_;
};

}  // namespace

std::string StateHashText(const engine::World& world) {
  std::string out = engine::DumpWorldState(world);
  const engine::Clock& clock = world.clock();
  Line(out, "clock")("frame", static_cast<long long>(clock.frameCount))("game", clock.gameTime)(
      "scale", static_cast<double>(clock.timeScale));
  {
    const auto s = engine::Random::Shared().State();
    Line(out, "random")("s0", static_cast<long long>(s[0]))("s1", static_cast<long long>(s[1]))(
        "s2", static_cast<long long>(s[2]))("s3", static_cast<long long>(s[3]));
  }
  // A singleton that does not exist adds no line, so its absence changes the hash as well.
  if (const GameManager* gm = GameManager::instance) {
    Line(out, "level")("time", gm->GameTime())("lives", gm->PlayerLifes())("paused", gm->IsPaused())("seed",
                                                                                                    gm->randomSeed);
  }
  if (const PlayerMovement* p = PlayerMovement::instance) {
    Line(out, "player")("control", p->canControl)("hidden", p->IsHidden)("caught", p->IsCatched)("blind", p->IsBlind)(
        "speed", static_cast<double>(p->SpeedFactor()))("input", static_cast<double>(p->InputSpeed()))(
        "at", p->InteractableObject ? p->InteractableObject->sceneObject().Name() : std::string());
  }
  if (const RipperAI* e = RipperAI::instance) {
    Line(out, "enemy")("chasing", e->isChasing)("hiding", e->IsHiding)("door", e->IsDoorZone)("shifting", e->IsShifting)(
        "speed", static_cast<double>(e->currentSpeed))("target", static_cast<double>(e->speed))(
        "checks", e->roomChecksCounter)("seen", static_cast<double>(e->playerSeeTime))(
        "lost", static_cast<double>(e->lostTime))("idle", static_cast<double>(e->idleTimer))(
        "detect", static_cast<double>(e->curDetectTime))("lockerCatches", static_cast<double>(e->lockerCatchTimes))(
        "room", e->curRoom ? e->curRoom->sceneObject().Name() : std::string());
  }
  if (const Inventory* inv = Inventory::instance) {
    // Named, so that the items collected land on the same line, in the order they were collected
    // into the list.
    Line line(out, "inventory");
    line("count", inv->CandiesCount)("open", inv->IsOpen());
    for (const auto& item : inv->collectedItems) line("item", item ? item->sceneObject().Name() : std::string());
  }
  for (const CandyLock* lock : world.FindObjectsOfType<CandyLock>(true)) {
    Line line(out, "lock");
    line("unlocked", lock->IsUnlocked())("interacting", lock->Interacting)("flipping", lock->isFlipping)(
        "candies", static_cast<int>(lock->candies.size()));
    // An empty slot is written as -1 rather than left out, which keeps the later slots in their
    // positions.
    for (const auto& slot : lock->slots) line("slot", slot ? static_cast<double>(slot->Angle()) : -1.0);
  }
  if (Timer* t = Timer::instance) {
    Line(out, "timer")("time", static_cast<double>(t->Time()))("running", t->IsRunning())("shown", t->TimeToString());
  }
  return out;
}

uint64_t StateHash(const engine::World& world) {
  uint64_t h = 1469598103934665603ull;
  // Read as unsigned char so that bytes above 127 are not sign-extended into the upper bits of h.
  // The multiplication wraps modulo 2^64, and doing it after every byte makes the order of the
  // text matter.
  for (unsigned char c : StateHashText(world)) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string StateHashHex(const engine::World& world) {
  char buf[24];
  // Padded with zeros to a fixed width: a hash of 255 gives 00000000000000ff. The 16 digits and
  // the terminator fit in buf.
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(StateHash(world)));
  return buf;
}

}  // namespace app
