#include "game/flow/PauseInfo.hpp"

#include <string>

#include "engine/core/Error.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Timer.hpp"
#include "game/interactables/Inventory.hpp"

void PauseInfo::OnEnable() { UpdateGameInfo(); }

void PauseInfo::UpdateGameInfo() {
  // A level without an inventory (a tool's, a bare test level) has found
  // nothing.
  const int found = Inventory::instance != nullptr ? Inventory::instance->CandiesCount : 0;
  candiesCount->text = std::to_string(found) + "/5";
  if (Timer::instance == nullptr) throw engine::MissingReference("PauseInfo needs the escape timer.");
  gameTime->text = Timer::instance->CurrentTime();
  if (difficulty && GameManager::instance) difficulty->text = DifficultyTitle(GameManager::instance->difficulty);
}
