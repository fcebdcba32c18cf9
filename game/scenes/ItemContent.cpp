#include "game/scenes/ItemContent.hpp"
#include "game/scenes/ItemParts.hpp"

#include <algorithm>
#include <deque>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/art/ItemArt.hpp"
#include "game/art/Layers.hpp"
#include "game/screens/LevelScreens.hpp"
#include "game/screens/UiKit.hpp"
#include "game/art/MeshPart.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/CandyLockChecker.hpp"
#include "game/interactables/CandyLockSlot.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/ExitDoor.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeCellEdge.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/player/ViewCamera.hpp"
#include "game/ui/IconFX.hpp"
#include "game/ui/UIButton.hpp"

using engine::PrimitiveType;
using engine::Vec3;
using engine::World;
using namespace item_parts;

// ---------------------------------------------------------------- cabinet

Cabinet& BuildCabinet(World& w, engine::Transform& parent, Vec3 cellCentre, MazeDirection side,
                      const ItemValues& values) {
  static const auto body = Paint({0.3f, 0.2f, 0.12f}, "cabinet body");
  static const auto top = Paint({0.4f, 0.28f, 0.17f}, "cabinet top");
  static const auto door = Paint({0.5f, 0.36f, 0.22f}, "cabinet door");
  static const auto inside = Paint({0.06f, 0.04f, 0.03f}, "cabinet inside");
  static const auto brass = Paint({0.8f, 0.62f, 0.25f}, "cabinet knob", 0.3f);

  auto& spot = w.CreateObject("Cabinet Spot", &parent);
  spot.transform().SetPosition(cellCentre + Step(side) * (kWallFace - kCabinetDepth * 0.5f));
  spot.transform().SetRotation(MazeDirections::ToRotation(side));
  auto& root = w.CreateObject("Root", &spot.transform());

  auto& o = w.CreateObject("Cabinet", &spot.transform());
  // The front faces -z: the trigger lies before it, where the player stands.
  Trigger(o, {0, 0.3f, -0.3f}, {0.5f, 0.6f, 0.36f});
  const float h = kCabinetHeight, d = kCabinetDepth, wd = kCabinetWidth;
  auto& carcass = Part(w, "Body", o.transform(), PrimitiveType::Box, {0, h * 0.5f, 0.01f}, {wd, h, d - 0.02f}, body);
  carcass.AddComponent<engine::BoxCollider>();
  Part(w, "Top", o.transform(), PrimitiveType::Box, {0, h + 0.015f, 0}, {wd + 0.04f, 0.03f, d + 0.02f}, top);
  Part(w, "Inside", o.transform(), PrimitiveType::Box, {0, h * 0.5f, -d * 0.5f + 0.005f}, {wd - 0.06f, h - 0.06f, 0.01f},
       inside);
  Part(w, "Shelf", o.transform(), PrimitiveType::Box, {0, h * 0.5f, -d * 0.5f + 0.02f}, {wd - 0.06f, 0.02f, 0.03f},
       top);

  Cabinet& cabinet = o.AddComponent<Cabinet>();
  cabinet.root = root.transform();
  cabinet.openAngle = values.cabinetOpenAngle;
  cabinet.openTime = values.cabinetOpenTime;
  // Two doors meeting in the middle, hinged at the outer edges.
  for (int k = 0; k < 2; ++k) {
    const float sign = k == 0 ? -1.0f : 1.0f;
    auto& hinge = w.CreateObject(k == 0 ? "Door Left" : "Door Right", &o.transform());
    hinge.transform().SetLocalPosition({sign * wd * 0.5f, 0, -d * 0.5f - 0.012f});
    Part(w, "Leaf", hinge.transform(), PrimitiveType::Box, {-sign * wd * 0.25f, h * 0.5f, 0},
         {wd * 0.5f - 0.01f, h - 0.04f, 0.02f}, door);
    Part(w, "Knob", hinge.transform(), PrimitiveType::Sphere, {-sign * (wd * 0.5f - 0.05f), h * 0.55f, -0.02f},
         Vec3(0.035f), brass);
    (k == 0 ? cabinet.doorLeft : cabinet.doorRight) = hinge.transform();
  }
  auto& sound = w.CreateObject("Sound", &o.transform());
  sound.transform().SetLocalPosition({0, h * 0.5f, -d * 0.5f});
  cabinet.source = sound.AddComponent<engine::AudioSource>();
  cabinet.openSFX.clip = {sounds::CabinetOpen()};
  cabinet.openSFX.volume = 0.8f;
  cabinet.closeSFX.clip = {sounds::CabinetClose()};
  cabinet.closeSFX.volume = 0.8f;
  return cabinet;
}

// ---------------------------------------------------------------- candies

Candy& BuildCandy(World& w, engine::Transform& holder, int index) {
  const CandyLook& look = CandyLooks()[static_cast<std::size_t>(index)];
  auto& o = w.CreateObject(look.name, &holder);
  o.SetLayer(layers::Default);
  // The lock's rays find the candy by this collider.
  o.AddComponent<engine::SphereCollider>().radius = kCandyRadius;
  BuildCandyShape(w, o.transform(), look.shape, CandyMaterial(index), 0.1f, layers::Default);
  Candy& candy = o.AddComponent<Candy>();
  candy.icon = CandyIcon(index);
  candy.objectTransform = o.transform();
  candy.material = CandyMaterial(index);
  candy.description = look.description;
  return candy;
}

// ---------------------------------------------------------------- clocks

namespace {

// Shows, beside the hint arrow, the shape of the candy whose colour the
// arrow wears, so the hint does not rest on colour alone.
class HintMarks : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> arrow;
  std::vector<engine::Ref<engine::SceneObject>> marks;  // by candy

  void Update() override {
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const bool mine = arrow->material() == CandyMaterial(static_cast<int>(i));
      if (marks[i]->ActiveSelf() != mine) marks[i]->SetActive(mine);
    }
    // The deal paints each arrow once: after it there is nothing to follow.
    if (ItemManager::instance && ItemManager::instance->IsDealt()) SetEnabled(false);
  }
};

}  // namespace

// A pedestal clock, its face on top where the camera above reads it. Its
// forward direction points from the player to the clock; twelve o'clock
// lies that way.
Clock& BuildClock(World& w, engine::Transform& holder, int number, const ItemValues& values) {
  static const auto wood = Paint({0.22f, 0.14f, 0.09f}, "clock case");
  static const auto face = Paint({0.82f, 0.78f, 0.66f}, "clock face", 0.25f);
  static const auto ink = Paint({0.05f, 0.04f, 0.04f}, "clock ink");
  static const auto brass = Paint({0.78f, 0.6f, 0.24f}, "clock hand", 0.2f);
  static const auto unlit = Paint({0.3f, 0.3f, 0.3f}, "hint arrow unset");

  auto& o = w.CreateObject("Clock " + std::to_string(number), &holder);
  o.transform().SetLocalPosition(kParked);
  Trigger(o, {0, 0.2f, -0.45f}, {0.5f, 0.6f, 0.36f});
  // The clock stands 0.1 above its cabinet's place: the case reaches down.
  // Its back a hair off the wall; the hint lies on top before the dial.
  auto& caseBody = Part(w, "Case", o.transform(), PrimitiveType::Box, {0, 0.1f, -0.065f}, {0.34f, 0.4f, 0.37f}, wood);
  caseBody.AddComponent<engine::BoxCollider>();
  Part(w, "Face", o.transform(), PrimitiveType::Cylinder, {0, 0.31f, 0}, {0.25f, 0.01f, 0.25f}, face);
  for (int k = 0; k < 12; ++k) {
    const float a = static_cast<float>(k) * 30.0f * 3.14159265f / 180.0f;
    const float r = 0.105f;
    const float size = k == 0 ? 0.026f : 0.014f;
    Part(w, "Mark", o.transform(), PrimitiveType::Box, {r * std::sin(a), 0.322f, r * std::cos(a)},
         {size, 0.006f, size}, ink);
  }
  Clock& clock = o.AddComponent<Clock>();
  clock.hintDegrees = values.hintDegrees;
  auto& hours = w.CreateObject("Hours", &o.transform());
  hours.transform().SetLocalPosition({0, 0.325f, 0});
  Part(w, "Hand", hours.transform(), PrimitiveType::Box, {0, 0, 0.025f}, {0.018f, 0.008f, 0.055f}, ink);
  auto& minutes = w.CreateObject("Minutes", &o.transform());
  minutes.transform().SetLocalPosition({0, 0.332f, 0});
  Part(w, "Hand", minutes.transform(), PrimitiveType::Box, {0, 0, 0.045f}, {0.012f, 0.008f, 0.095f}, brass);
  Part(w, "Hub", minutes.transform(), PrimitiveType::Sphere, {0, 0, 0}, Vec3(0.022f), brass);
  clock.hours = hours.transform();
  clock.minutes = minutes.transform();
  // The hint arrow, a bar on top before the dial pointing at it; the
  // deal paints it (one renderer, so one material paints all of it).
  auto& arrow = Part(w, "Hint Arrow", o.transform(), PrimitiveType::Box, {-0.06f, 0.31f, -0.19f},
                     {0.035f, 0.02f, 0.09f}, unlit);
  clock.hintArrow = *arrow.GetComponent<engine::MeshRenderer>();
  auto& marks = o.AddComponent<HintMarks>();
  marks.arrow = clock.hintArrow;
  for (int i = 0; i < kCandyCount; ++i) {
    auto& mark = w.CreateObject("Hint Mark", &o.transform());
    mark.transform().SetLocalPosition({0.07f, 0.35f, -0.19f});
    mark.transform().SetLocalRotation(engine::math::Euler(90, 0, 0));
    BuildCandyShape(w, mark.transform(), CandyLooks()[static_cast<std::size_t>(i)].shape, CandyMaterial(i), 0.09f,
                    layers::Walls);
    mark.SetActive(false);
    marks.marks.push_back(mark);
  }
  // The close-up from above, twelve o'clock at the top of the picture,
  // ticking while it is on.
  auto& cam = CloseUp(w, "Clock Camera", o.transform(), {0, 0.95f, -0.1f}, {0, 0.31f, -0.07f}, {0, 0, 1}, 40,
                      engine::LayerToMask(layers::FloorArt));
  auto& tick = cam.AddComponent<engine::AudioSource>();
  tick.clip = sounds::ClockTick();
  tick.loop = true;
  tick.playOnAwake = true;
  tick.volume = 0.6f;
  clock.viewCamera = cam;
  return clock;
}

// ---------------------------------------------------------------- exit

namespace {

// When the exit door starts to swing, the view cuts to it, wherever the
// player is, and stays until the player walks: the way out is seen open.
class WatchTheDoorOpen : public engine::Component {
 public:
  engine::Ref<ExitDoor> door;
  engine::Ref<engine::SceneObject> view;
  // The room behind the door, shown if the level still hides it.
  engine::Ref<MazeRoom> room;

  void Update() override {
    if (done_) return;
    const PlayerMovement* p = PlayerMovement::instance;
    if (!view->ActiveSelf()) {
      if (door->Angle() == 0) return;
      if (room && room->IsHidden()) room->Show(false);
      view->SetActive(true);
      return;
    }
    if (p && p->InputSpeed() > 0.1f) {
      view->SetActive(false);
      done_ = true;
    }
  }

 private:
  bool done_ = false;
};

}  // namespace

ExitDoor& BuildExitDoor(World& w, engine::Transform& parent, Vec3 cellCentre, MazeDirection side,
                        const ItemValues& values) {
  static const auto wood = Paint({0.16f, 0.09f, 0.06f}, "exit door");
  static const auto frame = Paint({0.1f, 0.08f, 0.07f}, "exit frame");
  static const auto iron = Paint({0.35f, 0.32f, 0.3f}, "exit iron");
  auto& o = w.CreateObject("Exit Door", &parent);
  o.transform().SetPosition(cellCentre + Step(side) * 0.475f);
  o.transform().SetRotation(MazeDirections::ToRotation(side));
  for (float x : {-0.44f, 0.44f}) {
    Part(w, "Post", o.transform(), PrimitiveType::Box, {x, 0.5f, 0}, {0.12f, 1.0f, 0.05f}, frame)
        .AddComponent<engine::BoxCollider>();
  }
  Part(w, "Lintel", o.transform(), PrimitiveType::Box, {0, 0.94f, 0}, {0.76f, 0.12f, 0.05f}, frame);
  // Hinged at the east post and turned about, so a positive angle swings
  // the leaf out over the pit, away from the player.
  auto& hinge = w.CreateObject("Hinge", &o.transform());
  hinge.transform().SetLocalPosition({0.38f, 0, 0});
  hinge.transform().SetLocalRotation(engine::math::Euler(0, 180, 0));
  auto& leaf = Part(w, "Leaf", hinge.transform(), PrimitiveType::Box, {0.38f, 0.44f, 0}, {0.76f, 0.88f, 0.04f}, wood,
                    layers::DoorLeaves);
  leaf.AddComponent<engine::BoxCollider>();
  for (float y : {0.2f, 0.68f}) {
    Part(w, "Band", leaf.transform(), PrimitiveType::Box, {0, (y - 0.44f) / 0.88f, 0}, {1.02f, 0.05f, 1.3f}, iron,
         layers::DoorLeaves);
  }
  ExitDoor& door = o.AddComponent<ExitDoor>();
  door.hinge = hinge.transform();
  door.openAngle = values.exitOpenAngle;
  door.openSFX.clip = {sounds::ExitDoorOpen()};
  // From inside the exit cell, above head height, looking at the doorway.
  auto& view = w.CreateObject("Exit Door View", &o.transform());
  view.transform().SetLocalPosition({0.35f, 1.7f, -1.25f});
  view.transform().SetLocalRotation(engine::math::LookRotation(Vec3(0, 0.35f, 0.3f) - Vec3(0.35f, 1.7f, -1.25f)));
  auto& cam = view.AddComponent<engine::Camera>();
  cam.fieldOfView = 55;
  cam.nearClipPlane = 0.05f;
  cam.farClipPlane = 20;
  cam.depth = 3;
  cam.backgroundColor = engine::Color(0.005f, 0.005f, 0.01f);
  // The player's lantern may be far off: a lamp of the view's own.
  auto& lamp = w.CreateObject("Exit Door Lamp", &view.transform());
  lamp.transform().SetPosition(o.transform().TransformPoint({0.2f, 1.1f, -0.6f}));
  auto& light = lamp.AddComponent<engine::Light>();
  light.type = engine::LightType::Point;
  light.color = engine::Color(1.0f, 0.75f, 0.5f);
  light.intensity = 1.3f;
  light.range = 2.5f;
  view.SetActive(false);
  auto& watch = o.AddComponent<WatchTheDoorOpen>();
  watch.door = door;
  watch.view = view;
  return door;
}


void BuildExitPit(World& w, Vec3 cellCentre, MazeDirection side) {
  auto& root = w.CreateObject("Exit");
  root.transform().SetPosition(cellCentre + Step(side));
  root.transform().SetRotation(MazeDirections::ToRotation(side));
  static const auto black = engine::Material::Create({0, 0, 0}, "pit");
  static const auto rim = Paint({0.2f, 0.02f, 0.02f}, "exit rim", 1.0f);
  auto& pit = w.CreateObject("Pit", &root.transform());
  pit.transform().SetLocalPosition({0, -0.06f, 0});
  pit.transform().SetLocalScale({0.8f, 0.1f, 0.8f});
  pit.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(PrimitiveType::Box), black);
  auto& ring = w.CreateObject("Rim", &root.transform());
  ring.transform().SetLocalPosition({0, 0.005f, 0});
  ring.transform().SetLocalScale({0.95f, 1, 0.95f});
  ring.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(PrimitiveType::Ring), rim);
  auto& volume = w.CreateObject("Exit Volume", &root.transform());
  volume.SetTag("Exit");
  volume.SetLayer(layers::IgnoreRaycast);
  volume.transform().SetLocalPosition({0, -0.2f, 0});
  auto& trigger = volume.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  trigger.size = {0.7f, 0.6f, 0.7f};
}


namespace {

// A child's drawing of how the lock works, with no words: a clock whose
// hand points at three, a red candy beside it, and an arrow to the third
// of five cups, where the red candy sits.
std::shared_ptr<engine::Texture> HintDrawing() {
  constexpr int kSize = 256;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4));
  auto put = [&](int x, int y, engine::Color c) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    uint8_t* p = &rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
    p[0] = static_cast<uint8_t>(c.r * 255);
    p[1] = static_cast<uint8_t>(c.g * 255);
    p[2] = static_cast<uint8_t>(c.b * 255);
    p[3] = 255;
  };
  auto disc = [&](float cx, float cy, float r, engine::Color c, float inner = -1) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
        const float d = std::hypot(x - cx, y - cy);
        if (d <= r && d >= inner) put(x, y, c);
      }
    }
  };
  auto line = [&](float x0, float y0, float x1, float y1, float width, engine::Color c) {
    const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) + 1;
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width, c);
    }
  };
  const engine::Color paper(0.86f, 0.8f, 0.66f), ink(0.15f, 0.1f, 0.08f), red = CandyLooks()[0].colour;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) put(x, y, paper * (0.92f + 0.08f * std::sin(x * 0.21f + y * 0.13f)));
  }
  // The clock, top left (y grows down the picture), its hand at three.
  disc(70, 70, 46, ink, 42);
  for (int k = 0; k < 12; ++k) {
    const float a = static_cast<float>(k) * 0.5235988f;
    disc(70 + 36 * std::sin(a), 70 - 36 * std::cos(a), k % 3 == 0 ? 4.0f : 2.5f, ink);
  }
  line(70, 70, 104, 70, 3, ink);
  line(70, 70, 70, 48, 4, ink);
  // Its candy beside it, and the arrow down to the cups.
  disc(170, 70, 22, red);
  line(150, 112, 150, 160, 3, ink);
  line(150, 160, 140, 148, 3, ink);
  line(150, 160, 160, 148, 3, ink);
  for (int i = 0; i < 5; ++i) {
    const float cx = 30 + 49.0f * static_cast<float>(i);
    disc(cx, 200, 20, ink, 16);
    for (int k = 0; k <= i; ++k) disc(cx - 4.0f * static_cast<float>(i) + 8.0f * static_cast<float>(k), 232, 3, ink);
  }
  disc(30 + 49.0f * 2, 200, 14, red);
  auto texture = std::make_shared<engine::Texture>(kSize, kSize, std::move(rgba));
  texture->name = "hint drawing";
  return texture;
}

}  // namespace

void BuildProps(World& w, engine::Transform& parent, Vec3 start) {
  // The drawing lies on the floor by the player's feet, its top to the
  // north; the look button comes up at once.
  auto& note = w.CreateObject("Drawing", &parent);
  note.transform().SetPosition(start + Vec3(0.18f, 0, 0.22f));
  Trigger(note, {0, 0.2f, -0.1f}, {0.5f, 0.4f, 0.5f});
  static const auto drawing = [] {
    auto m = engine::Material::Create(engine::Color::White(), "hint drawing");
    m->texture = HintDrawing();
    m->emission = engine::Color(0.25f, 0.23f, 0.2f);
    return m;
  }();
  auto& sheet = Part(w, "Sheet", note.transform(), PrimitiveType::Quad, {0, 0.004f, 0}, {0.26f, 0.26f, 1}, drawing,
                     layers::FloorArt);
  // The quad faces -z: laid face up, its top edge to the north.
  sheet.transform().SetLocalRotation(engine::math::Euler(90, 0, 0));
  auto& look = note.AddComponent<ViewObject>();
  // Looked at from a little east of its centre, so the sheet sits left of
  // the LOOK button (bottom right) and under the timer.
  look.viewCamera =
      CloseUp(w, "Drawing Camera", note.transform(), {0.08f, 0.46f, 0}, {0.08f, 0, 0.0001f}, {0, 0, 1}, 40);

  // A red balloon tied to the floor in a corner of the start.
  auto& tie = w.CreateObject("Balloon", &parent);
  tie.transform().SetPosition(start + Vec3(-0.3f, 1.0f, 0.3f));
  static const auto rubber = Paint({0.8f, 0.08f, 0.1f}, "balloon", 0.2f);
  auto& body = Part(w, "Body", tie.transform(), PrimitiveType::Sphere, {0.03f, 0, 0}, {0.2f, 0.24f, 0.2f}, rubber,
                    layers::Default);
  auto& string = tie.AddComponent<engine::LineRenderer>();
  string.width = 0.006f;
  string.color = engine::Color(0.85f, 0.85f, 0.8f);
  auto& balloon = tie.AddComponent<Balloon>();
  balloon.baloon = body.transform();
  balloon.lineRenderer = string;
  balloon.ropeLength = 1.0f;
}

engine::Template<Maze> FurnishedWithItems(const engine::Template<Maze>& maze, const LevelData& level,
                                          IntVector2 start, engine::Ref<PlayerMovement> player, ItemHud hud) {
  return engine::Template<Maze>([maze, level, start, player, hud](World& w) -> Maze& {
    Maze& m = maze.Build(w);
    auto before = m.furnish;
    m.furnish = [before, level, start, player, hud](Maze& grown) {
      if (before) before(grown);
      World& world = grown.world();
      World::BuildScope build(world);
      const int cabinets = level.items.maxCabineCount + kCandyCount;
      ItemPlacement plan = PlanGrownItems(grown, start, cabinets);
      BuildItems(world, grown, level, plan, *player, hud);
    };
    return m;
  });
}

BuiltItems BuildItems(World& w, Maze& maze, const LevelData& level, const ItemPlacement& placement,
                      PlayerMovement& player, const ItemHud& hud) {
  const ItemValues& values = level.items;
  BuiltItems built;
  auto& managerObject = w.CreateObject("Item Manager");
  ItemManager& manager = managerObject.AddComponent<ItemManager>();
  manager.maxCabineCount = values.maxCabineCount;
  manager.timeValues.assign(values.timeValues.begin(), values.timeValues.end());
  manager.emptyPopUp = hud.emptyPopUp;
  manager.candyPopUp = hud.candyPopUp;
  for (const auto& spot : placement.cabinets) {
    MazeCell& cell = CellAt(maze, spot.cell);
    Cabinet& cabinet = BuildCabinet(w, cell.transform(), cell.Position(), spot.side, values);
    cell.room->roomCabinets.push_back(cabinet);
    manager.cabines.push_back(cabinet);
  }
  auto& candies = w.CreateObject("Candies");
  candies.transform().SetPosition(kParked);
  for (int i = 0; i < kCandyCount; ++i) manager.candies.push_back(BuildCandy(w, candies.transform(), i));
  auto& clocks = w.CreateObject("Clocks");
  for (int i = 0; i < kCandyCount; ++i) manager.clocks.push_back(BuildClock(w, clocks.transform(), i + 1, values));

  MazeCell& exitCell = CellAt(maze, placement.exit.cell);
  BuildExitPit(w, exitCell.Position(), placement.exit.side);
  // The outer wall gives way to the doorway.
  if (auto* wall = dynamic_cast<MazeWall*>(exitCell.GetEdge(placement.exit.side))) {
    if (wall->wall) wall->wall->sceneObject().SetActive(false);
  }
  // On the maze, not the cell: the door answers its key and its lock even
  // while the level hides its room.
  ExitDoor& door = BuildExitDoor(w, maze.transform(), exitCell.Position(), placement.exit.side, values);
  door.GetComponent<WatchTheDoorOpen>()->room = exitCell.room;
  CandyLock& lock = BuildLock(w, exitCell.transform(), exitCell.Position(), placement.lock.side, values, *hud.hud, player);
  lock.door = door;
  engine::Ref<ExitDoor> doorRef = door;
  const float openTime = values.exitOpenTime;
  lock.OnUnlocked.AddListener([doorRef, openTime] { doorRef->Open(openTime); });
  BuildProps(w, CellAt(maze, placement.start).transform(), CellAt(maze, placement.start).Position());
  built.manager = manager;
  built.lock = lock;
  built.door = door;
  return built;
}
