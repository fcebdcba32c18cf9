/*
 * Deals the level's candies, cabinets and clocks at random, and runs the pop-up that carries a
 * found candy into the inventory. The deal draws without replacement: what is taken leaves its
 * list, so later steps see only what remains. Cabinets switched off in one step become the places
 * for clocks in a later one. Pop-ups run as separate routines that wait, show, hide and then fly
 * the icon before the item is added.
 */
#include "game/interactables/ItemManager.hpp"
#include "game/flow/TestKeys.hpp"

#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/ui/UIImage.hpp"

ItemManager* ItemManager::instance = nullptr;

namespace {

// An integer in [0, n) from the shared generator. An empty list is a level
// short of items: the deal raises an error naming what ran out.
std::size_t Draw(std::size_t n, const char* what) {
  if (n == 0) throw engine::IndexOutOfRange(std::string("The item deal ran out of ") + what + ".");
  return static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(n)));
}

template <class T>
void EraseAt(std::vector<T>& v, std::size_t i) {
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

void ItemManager::Awake() { instance = this; }

void ItemManager::OnDestroy() {
  // Clears the pointer only while it is still this object, so a manager that woke later stays
  // reachable.
  if (instance == this) instance = nullptr;
}

void ItemManager::Start() { StartRoutine(Deal()); }

// The order matters: clocks read the time values dealt first, and both candies and clocks need the
// cabinets already split into active and switched off. An error in a step leaves dealt unset.
engine::Routine ItemManager::Deal() {
  InitializeCandies();
  co_await engine::NextFrame();
  InitializeCabines();
  co_await engine::NextFrame();
  PlaceCandies();
  co_await engine::NextFrame();
  InitializeClocks();
  dealt = true;
}

void ItemManager::InitializeCandies() {
  for (auto& candy : candies) {
    const std::size_t i = Draw(timeValues.size(), "time values");
    candy->timeIndex = timeValues[i];
    EraseAt(timeValues, i);
  }
}

void ItemManager::InitializeCabines() {
  // The cast to int lets the difference go negative, in which case no cabinet is switched off.
  // With 10 cabinets and a maximum of 6, four are.
  const int n = static_cast<int>(cabines.size()) - maxCabineCount;
  for (int k = 0; k < n; ++k) {
    const std::size_t i = Draw(cabines.size(), "cabinets");
    cabines[i]->sceneObject().SetActive(false);
    disabledCabines.push_back(cabines[i]);
    EraseAt(cabines, i);
  }
}

void ItemManager::PlaceCandies() {
  for (auto& candy : candies) {
    const std::size_t i = Draw(cabines.size(), "active cabinets for the candies");
    cabines[i]->candy = candy;
    // A cabinet leaves the list with its candy, so none is dealt two.
    EraseAt(cabines, i);
  }
}

void ItemManager::InitializeClocks() {
  for (auto& candy : candies) {
    const std::size_t i = Draw(clocks.size(), "clocks");
    Clock& c = *clocks[i];
    c.SetCandyTime(*candy);
    const std::size_t j = Draw(disabledCabines.size(), "switched-off cabinets for the clocks");
    Cabinet& k = *disabledCabines[j];
    c.SetPosition(k);
    // Parented after placing, with the world pose kept, so the clock stays where SetPosition put
    // it. The root lies outside the switched-off object, which would otherwise hide the clock too.
    c.transform().SetParent(k.root.Get(), true);
    EraseAt(disabledCabines, j);
    EraseAt(clocks, i);
  }
}

void ItemManager::DrawPopUp(float delay, float time, Candy* candy) {
  engine::Ref<UIImage> popup = candy ? candyPopUp : emptyPopUp;
  StartRoutine(DrawMessage(popup, engine::Ref<Candy>(candy), delay, time));
}

// With delay 1 and time 2 the pop-up shows at 1 second and starts hiding at 3; a candy then flies
// for about 0.3 seconds before it is added. The empty pop-up ends at the hiding.
engine::Routine ItemManager::DrawMessage(engine::Ref<UIImage> popup, engine::Ref<Candy> candy, float delay, float time) {
  co_await engine::Seconds(delay);
  popup->Draw(true, 0.25f, candy.Get());
  co_await engine::Seconds(time);
  popup->Draw(false, 0.1f, candy.Get());
  if (!candy) co_return;
  co_await StartRoutine(MoveToInventory(popup, candy, 0.3f));
  Inventory::instance->AddItem(*candy);
}

engine::Routine ItemManager::MoveToInventory(engine::Ref<UIImage> popup, engine::Ref<Candy>, float duration) {
  engine::RectTransform& icon = engine::RectTransform::Of(popup->icon->sceneObject());
  icon.transform().SetParent(&Inventory::instance->rect->transform(), true);
  // Read after the change of parent, since the flight to (0, 0) is measured within the inventory's
  // rectangle.
  const engine::Vec2 startPosition = icon.AnchoredPosition();
  const engine::Vec3 startScale = icon.transform().LocalScale();
  const engine::Vec2 goalPosition{0, 0};
  const engine::Vec3 goalScale{0.35f, 0.35f, 0.35f};
  float elapsed = 0;
  while (true) {
    const engine::Vec2 d = icon.AnchoredPosition() - goalPosition;
    // A squared distance, so the icon counts as arrived within about 0.00001 units. At f = 1 the
    // position is the goal itself, and the next pass ends the routine.
    if (d.x * d.x + d.y * d.y < 9.9999994e-11f) {
      popup->ResetContent();
      co_return;
    }
    elapsed += engine::Time::DeltaTime();
    const float f = engine::math::Clamp01(elapsed / duration);
    icon.SetAnchoredPosition(startPosition + (goalPosition - startPosition) * f);
    icon.transform().SetLocalScale(engine::math::Lerp(startScale, goalScale, f));
    icon.transform().Rotate({0, 0, -800 * engine::Time::DeltaTime()});
    co_await engine::NextFrame();
  }
}

void ItemManager::Update() {
  if (!TestKeys::Pressed(engine::Key::P)) return;
  for (auto& candy : candies) {
    // The test key hands over every candy directly, with no cabinet or pop-up involved.
    Inventory::instance->AddItem(*candy);
    engine::Log::Info(candy->objectTransform->sceneObject().Name() + " : " + std::to_string(candy->timeIndex));
  }
}
