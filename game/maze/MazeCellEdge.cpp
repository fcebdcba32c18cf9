/*
 * Places an edge in its cell; a wall runs that base placement first, then paints its visible
 * piece.
 */
#include "game/maze/MazeCellEdge.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"

void MazeCellEdge::Initialize(MazeCell& c, MazeCell* other, MazeDirection d) {
  cell = c;
  otherCell = other;
  direction = d;
  c.SetEdge(d, *this);
  transform().SetParent(&c.transform(), false);
  transform().SetLocalPosition(engine::math::kZero);
  transform().SetLocalRotation(MazeDirections::ToRotation(d));
}

void MazeWall::Initialize(MazeCell& c, MazeCell* other, MazeDirection d) {
  MazeCellEdge::Initialize(c, other, d);
  engine::MeshRenderer* r = wall->sceneObject().GetComponent<engine::MeshRenderer>();
  if (!r) throw engine::MissingReference("The wall piece of '" + name() + "' has no renderer.");
  // The material is read through the cell's room, so the cell must have joined its room before its
  // walls are initialised.
  r->SetMaterial(c.room->settings.wallMaterial);
}
