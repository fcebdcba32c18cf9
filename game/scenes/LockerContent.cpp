#include "game/scenes/LockerContent.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/art/Layers.hpp"
#include "game/art/MeshPart.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/enemy/RipperRoomDetector.hpp"
#include "game/interactables/HideSpot.hpp"
#include "game/interactables/Interactable.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;
using engine::World;

namespace {

// The cupboard, in its own frame: origin on the floor at its centre, the
// door on the +z face. Its back stands against the cell's wall, whose inner
// face lies 0.45 from the cell's centre.
constexpr float kWidth = 0.5f;
constexpr float kDepth = 0.34f;
constexpr float kHeight = 0.88f;
constexpr float kPanel = 0.03f;
constexpr float kFromCentre = 0.45f - kDepth * 0.5f;  // the locker's centre from the cell's

engine::SceneObject& Part(World& w, const char* name, engine::Transform& parent, Vec3 at, Vec3 size,
                          std::shared_ptr<engine::Material> material, int layer, bool solid) {
  auto& o = MeshPart(w, name, parent, engine::PrimitiveType::Box, at, size, std::move(material), layer);
  if (solid) o.AddComponent<engine::BoxCollider>();
  return o;
}

Vec3 Step(MazeDirection d) {
  const IntVector2 v = MazeDirections::ToIntVector2(d);
  return {static_cast<float>(v.x), 0, static_cast<float>(v.z)};
}

Locker& BuildLocker(World& w, const LockerValues& values) {
  // Painted sheet metal on a dark wooden plinth; from above the roof with
  // its vent slats and the door's edge and handle tell it is a locker.
  static const auto body = engine::Material::Create({0.2f, 0.27f, 0.24f}, "locker body");
  static const auto door = engine::Material::Create({0.26f, 0.34f, 0.3f}, "locker door");
  static const auto roof = engine::Material::Create({0.16f, 0.21f, 0.19f}, "locker roof");
  static const auto slot = engine::Material::Create({0.03f, 0.03f, 0.03f}, "locker vents");
  static const auto wood = engine::Material::Create({0.2f, 0.12f, 0.06f}, "locker plinth");
  static const auto brass = [] {
    auto m = engine::Material::Create({0.75f, 0.6f, 0.3f}, "locker handle");
    m->emission = engine::Color(0.08f, 0.06f, 0.02f);
    return m;
  }();

  auto& root = w.CreateObject("Locker");
  engine::Transform& t = root.transform();
  const float half = kWidth * 0.5f;
  const float halfDepth = kDepth * 0.5f;
  // Back and sides block the player and carve the enemy's mesh; the front
  // is the door.
  Part(w, "Back", t, {0, kHeight * 0.5f, -halfDepth + kPanel * 0.5f}, {kWidth, kHeight, kPanel}, body,
       layers::Walls, true);
  for (float side : {-1.0f, 1.0f}) {
    Part(w, side < 0 ? "Left Side" : "Right Side", t, {side * (half - kPanel * 0.5f), kHeight * 0.5f, 0},
         {kPanel, kHeight, kDepth}, body, layers::Walls, true);
  }
  Part(w, "Roof", t, {0, kHeight - kPanel * 0.5f, 0}, {kWidth, kPanel, kDepth}, roof, layers::Walls, false);
  for (int i = 0; i < 3; ++i) {
    Part(w, "Vent", t, {0, kHeight + 0.002f, -0.08f + 0.07f * static_cast<float>(i)}, {kWidth * 0.6f, 0.004f, 0.02f},
         slot, layers::Walls, false);
  }
  Part(w, "Plinth", t, {0, 0.02f, -0.01f}, {kWidth - 0.02f, 0.04f, kDepth - 0.02f}, wood, layers::Walls, false);

  // The door swings out on a hinge at its right front edge.
  auto& hinge = w.CreateObject("Hinge", &t);
  hinge.transform().SetLocalPosition({half - 0.01f, 0, halfDepth - 0.0125f});
  const float leafWidth = kWidth - 0.02f;
  Part(w, "Door", hinge.transform(), {-leafWidth * 0.5f, kHeight * 0.5f, 0}, {leafWidth, kHeight - 0.04f, 0.025f},
       door, layers::DoorLeaves, true);
  // Slits at eye height, to look out through.
  for (int i = 0; i < 3; ++i) {
    Part(w, "Slit", hinge.transform(), {-leafWidth * 0.5f, 0.58f + 0.05f * static_cast<float>(i), 0.0135f},
         {leafWidth * 0.55f, 0.012f, 0.002f}, slot, layers::DoorLeaves, false);
  }
  Part(w, "Handle", hinge.transform(), {-leafWidth + 0.05f, 0.48f, 0.03f}, {0.03f, 0.12f, 0.035f}, brass,
       layers::DoorLeaves, false);

  // In front, where entering starts, and inside; the walk between them
  // crosses only the open doorway.
  auto& front = w.CreateObject("Enter Position", &t);
  front.transform().SetLocalPosition({0, 0, halfDepth + 0.28f});
  auto& inside = w.CreateObject("In Position", &t);
  inside.transform().SetLocalPosition({0, 0, 0});

  // Holds both standing points: a hidden player stays registered.
  root.SetLayer(layers::IgnoreRaycast);
  auto& trigger = root.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  trigger.center = {0, 0.4f, 0.17f};
  trigger.size = {0.4f, 0.8f, 0.74f};

  auto& sound = w.CreateObject("Sound", &t);
  sound.transform().SetLocalPosition({0, 0.5f, halfDepth});

  Locker& locker = root.AddComponent<Locker>();
  locker.hinge = hinge.transform();
  locker.enterPosition = front.transform();
  locker.inPosition = inside.transform();
  locker.openAngle = values.openAngle;
  locker.closeAngle = values.closeAngle;
  locker.hideDuration = values.hideDuration;
  locker.unhideDuration = values.unhideDuration;
  locker.hearDistance = values.hearDistance;
  locker.source = sound.AddComponent<engine::AudioSource>();
  locker.openSFX.clip = sounds::LockerOpen();
  locker.openSFX.volume = 0.8f;
  locker.closeSFX.clip = sounds::LockerClose();
  locker.closeSFX.volume = 0.9f;
  hinge.transform().SetLocalEulerAngles({0, values.closeAngle, 0});
  return locker;
}

bool IsWall(const MazeCell& cell, MazeDirection d) { return dynamic_cast<MazeWall*>(cell.GetEdge(d)) != nullptr; }

// The first corner of the room with nothing in its cell (no locker,
// cabinet or lock): the spot sits in it, looking out across the room.
void AddHideSpot(MazeRoom& room) {
  for (const auto& c : room.cells) {
    MazeCell& cell = *c;
    if (cell.sceneObject().GetComponentInChildren<Interactable>(true)) continue;
    for (int d = 0; d < MazeDirections::Count; ++d) {
      const auto a = static_cast<MazeDirection>(d);
      const auto b = static_cast<MazeDirection>((d + 1) % MazeDirections::Count);
      if (!IsWall(cell, a) || !IsWall(cell, b)) continue;
      const Vec3 corner = Step(a) + Step(b);
      auto& o = World::Current().CreateObject("Hide Spot", &cell.transform());
      o.transform().SetLocalPosition(corner * 0.2f);
      HideSpot& spot = o.AddComponent<HideSpot>();
      spot.normal = -engine::math::Normalized(corner);
      room.hideSpots.push_back(spot);
      return;
    }
  }
}

}  // namespace

void AddHideSpots(Maze& maze) {
  World::BuildScope build(World::Current());
  for (const auto& r : maze.rooms) AddHideSpot(*r);
}

engine::Template<Maze> WithHideSpots(const engine::Template<Maze>& maze) {
  return engine::Template<Maze>([maze](World& w) -> Maze& {
    Maze& m = maze.Build(w);
    auto before = m.furnish;
    m.furnish = [before](Maze& grown) {
      if (before) before(grown);
      AddHideSpots(grown);
    };
    return m;
  });
}

Locker& PlaceLocker(const LockerValues& values, MazeCell& cell, MazeDirection side) {
  const engine::Template<Locker> locker([values](World& w) -> Locker& { return BuildLocker(w, values); });
  Locker& l = engine::Instantiate(locker, &cell.transform());
  // Back to the wall, door towards the cell's centre.
  l.transform().SetLocalPosition(Step(side) * kFromCentre);
  l.transform().SetRotation(MazeDirections::ToRotation(MazeDirections::GetOpposite(side)));
  cell.locker = l;
  return l;
}

void FurnishLaidOutMaze(Maze& maze, const LevelData& level) {
  for (const LevelLayout::WallSpot& p : level.layout->lockers) {
    for (MazeCell* cell : maze.sceneObject().GetComponentsInChildren<MazeCell>(true)) {
      if (cell->coordinates == p.cell) PlaceLocker(level.locker, *cell, p.side);
    }
  }
}

engine::Template<Maze> FurnishedWhenGrown(const engine::Template<Maze>& maze, const LockerValues& values,
                                          Vec3 keepClear) {
  return engine::Template<Maze>([maze, values, keepClear](World& w) -> Maze& {
    Maze& m = maze.Build(w);
    auto before = m.furnish;
    m.furnish = [before, values, keepClear](Maze& grown) {
      if (before) before(grown);
      for (const auto& r : grown.rooms) {
        if (r->cells.size() < 3) continue;
        MazeCell* best = nullptr;
        int bestWalls = 0;
        for (const auto& c : r->cells) {
          MazeCell& cell = *c;
          const Vec3 offset = cell.Position() - keepClear;
          if (std::fabs(offset.x) < 0.5f && std::fabs(offset.z) < 0.5f) continue;
          // A cabinet or the lock has the cell already.
          if (cell.sceneObject().GetComponentInChildren<Interactable>(true)) continue;
          int walls = 0;
          bool door = false;
          for (int d = 0; d < MazeDirections::Count; ++d) {
            const auto side = static_cast<MazeDirection>(d);
            walls += IsWall(cell, side) ? 1 : 0;
            door = door || dynamic_cast<MazeDoor*>(cell.GetEdge(side)) != nullptr;
          }
          // A swinging door leaf would hit it.
          if (door) continue;
          if (walls > bestWalls) {
            best = &cell;
            bestWalls = walls;
          }
        }
        if (!best) continue;
        // Against a wall that faces an opening, so the door opens into the room.
        int side = -1;
        for (int d = 0; d < MazeDirections::Count && side < 0; ++d) {
          const auto s = static_cast<MazeDirection>(d);
          if (IsWall(*best, s) && !IsWall(*best, MazeDirections::GetOpposite(s))) side = d;
        }
        for (int d = 0; d < MazeDirections::Count && side < 0; ++d) {
          if (IsWall(*best, static_cast<MazeDirection>(d))) side = d;
        }
        PlaceLocker(values, *best, static_cast<MazeDirection>(side));
      }
    };
    return m;
  });
}

namespace {

// Follows the player's hiding: the view darkens in a third of a second and
// clears as fast when the player steps out.
class HidingView : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  float fadeSeconds = 0.3f;
  void Update() override {
    const PlayerMovement* p = PlayerMovement::instance;
    const float target = p && p->IsHidden ? 1.0f : 0.0f;
    engine::Image& i = *image;
    const float stepBy = engine::Time::UnscaledDeltaTime() / fadeSeconds;
    const float a = i.color.a;
    i.color.a = a < target ? std::min(target, a + stepBy) : std::max(target, a - stepBy);
  }
};

// Black, clear in an oval around the middle and dark towards the edges,
// with a few darker bands across the middle: the slits of the door.
std::shared_ptr<engine::Texture> HidingPicture() {
  constexpr int kSize = 128;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
      const float v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      float a = 0.45f + 0.55f * std::clamp((r - 0.35f) / 0.6f, 0.0f, 1.0f);
      // Three slits of light across the middle, the rest of the door dark.
      const float band = std::fabs(v);
      const bool slit = band < 0.3f && std::fmod(band + 0.05f, 0.2f) < 0.1f;
      if (!slit) a = std::max(a, 0.72f);
      rgba[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
    }
  }
  auto texture = std::make_shared<engine::Texture>(kSize, kSize, std::move(rgba));
  texture->name = "hiding view";
  return texture;
}

}  // namespace

void BuildHidingView(World& w, engine::Transform& canvas) {
  auto& o = w.CreateObject("Hiding View", &canvas);
  auto& rect = engine::RectTransform::Of(o);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  auto& image = o.AddComponent<engine::Image>();
  static const auto sprite = engine::Sprite::Create(HidingPicture(), "hiding view");
  image.sprite = sprite;
  image.color = engine::Color(0, 0, 0, 0);
  image.raycastTarget = false;
  o.AddComponent<HidingView>().image = image;
}

void AddRoomDetector(World& w, RipperAI& ai) {
  auto& o = w.CreateObject("Room Detector", &ai.transform());
  // Half-way up the body: well within the 2 that the floor ray reaches.
  o.transform().SetLocalPosition({0, 0.5f, 0});
  RipperRoomDetector& detector = o.AddComponent<RipperRoomDetector>();
  detector.AI = ai;
  std::vector<engine::MeshRenderer*> meshes = ai.sceneObject().GetComponentsInChildren<engine::MeshRenderer>(true);
  for (engine::MeshRenderer* m : meshes) {
    if (!detector.mainRenderer) {
      detector.mainRenderer = *m;
    } else {
      detector.otherRenderers.push_back(*m);
    }
  }
  for (engine::Light* l : ai.sceneObject().GetComponentsInChildren<engine::Light>(true)) detector.lights.push_back(*l);
}
