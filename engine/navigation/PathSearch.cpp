/*
 * Finds a chain of polygons between two points of a Detour mesh by A*, working on a flat copy of
 * the mesh's links instead of its tiles. FindPath checks its input, has Rebuild flatten the mesh
 * when the mesh or its revision differs from the last build, and repeats the last answer when the
 * same question comes again. Otherwise it searches with nodes handed out by NodeFor and an open
 * list kept by BubbleUp and TrickleDown, then walks the parents back into the caller's array.
 * Nodes, slots, heap and last answer are members, so two searches on one object must not overlap.
 */
#include "engine/navigation/PathSearch.hpp"

#include <DetourCommon.h>
#include <DetourNode.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Detour's search heuristic scale.
constexpr float kHeuristicScale = 0.999f;

// Written as Detour writes it, so the sums round the same way.
inline float Distance(const float* a, const float* b) {
  const float dx = b[0] - a[0];
  const float dy = b[1] - a[1];
  const float dz = b[2] - a[2];
  return dtMathSqrtf(dx * dx + dy * dy + dz * dz);
}

// The portal from `fromPoly` to the polygon `to` as Detour finds it: through
// the first of the owner's links to it, clamped to the link's share of the
// edge at a tile boundary.
void PortalMidpoint(const dtMeshTile& fromTile, const dtPoly& fromPoly, dtPolyRef to, const dtNavMesh& mesh,
                    float* mid) {
  // The link must exist, since its edge is read below without a test; Rebuild ensures this by
  // passing targets taken from this polygon's own links.
  const dtLink* link = nullptr;
  for (unsigned int i = fromPoly.firstLink; i != DT_NULL_LINK; i = fromTile.links[i].next) {
    if (fromTile.links[i].ref == to) {
      link = &fromTile.links[i];
      break;
    }
  }
  float left[3], right[3];
  const dtMeshTile* toTile = nullptr;
  const dtPoly* toPoly = nullptr;
  mesh.getTileAndPolyByRefUnsafe(to, &toTile, &toPoly);
  // An off-mesh connection is entered or left at a single vertex, so both portal ends, and with
  // them the midpoint, are that vertex.
  if (fromPoly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
    const float* v = &fromTile.verts[fromPoly.verts[link->edge] * 3];
    dtVcopy(left, v);
    dtVcopy(right, v);
  } else if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
    dtVset(left, 0, 0, 0);
    dtVset(right, 0, 0, 0);
    for (unsigned int i = toPoly->firstLink; i != DT_NULL_LINK; i = toTile->links[i].next) {
      // The connection's link back to this polygon tells which of its two end vertices lies here.
      if (toTile->links[i].ref != mesh.getPolyRefBase(&fromTile) + static_cast<dtPolyRef>(&fromPoly - fromTile.polys))
        continue;
      const float* v = &toTile->verts[toPoly->verts[toTile->links[i].edge] * 3];
      dtVcopy(left, v);
      dtVcopy(right, v);
      break;
    }
  } else {
    const int v0 = fromPoly.verts[link->edge];
    // The last edge closes the polygon: with 5 vertices, edge 4 runs from vertex 4 to vertex 0.
    const int v1 = fromPoly.verts[(link->edge + 1) % static_cast<int>(fromPoly.vertCount)];
    dtVcopy(left, &fromTile.verts[v0 * 3]);
    dtVcopy(right, &fromTile.verts[v1 * 3]);
    // Side 0xff marks a link inside a tile, which uses the whole edge. Across tiles, bmin and bmax
    // are fractions of the edge in 255ths: 51 and 153 give 0.2 and 0.6, so the midpoint lies 0.4
    // along it.
    if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
      const float s = 1.0f / 255.0f;
      const float tmin = link->bmin * s;
      const float tmax = link->bmax * s;
      dtVlerp(left, &fromTile.verts[v0 * 3], &fromTile.verts[v1 * 3], tmin);
      dtVlerp(right, &fromTile.verts[v0 * 3], &fromTile.verts[v1 * 3], tmax);
    }
  }
  mid[0] = (left[0] + right[0]) * 0.5f;
  mid[1] = (left[1] + right[1]) * 0.5f;
  mid[2] = (left[2] + right[2]) * 0.5f;
}

}  // namespace

// Maps a reference to its place in polys_. The salt is ignored, so a stale reference must be
// rejected before it gets here.
int32_t PathSearch::IndexOf(const dtNavMesh& mesh, dtPolyRef ref) const {
  unsigned int salt = 0, it = 0, ip = 0;
  mesh.decodePolyId(ref, salt, it, ip);
  return static_cast<int32_t>(tileBase_[it] + ip);
}

// Flattens the mesh in two passes. All tile bases must be known before links are resolved, because
// a link may lead into a later tile. Tiles of 40, 0 and 25 polygons get bases 0, 40 and 40, so
// polygon 3 of the third tile has index 43. The caller records the revision.
void PathSearch::Rebuild(const dtNavMesh& mesh) {
  const int maxTiles = mesh.getMaxTiles();
  tileBase_.assign(static_cast<size_t>(maxTiles), 0);
  uint32_t count = 0;
  for (int t = 0; t < maxTiles; ++t) {
    tileBase_[static_cast<size_t>(t)] = count;
    const dtMeshTile* tile = mesh.getTile(t);
    if (tile && tile->header) count += static_cast<uint32_t>(tile->header->polyCount);
  }
  polys_.assign(count, Poly{});
  links_.clear();
  for (int t = 0; t < maxTiles; ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      Poly& out = polys_[tileBase_[static_cast<size_t>(t)] + static_cast<uint32_t>(p)];
      out.ref = base | static_cast<dtPolyRef>(p);
      out.firstLink = static_cast<uint32_t>(links_.size());
      for (unsigned int i = poly.firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
        const dtLink& l = tile->links[i];
        Link link{};
        // A link without a target keeps its place as -1, which the search skips.
        link.to = l.ref ? IndexOf(mesh, l.ref) : -1;
        if (l.ref) {
          const dtMeshTile* nt = nullptr;
          const dtPoly* np = nullptr;
          mesh.getTileAndPolyByRefUnsafe(l.ref, &nt, &np);
          // The flags are copied, so a flag changed on the mesh reaches the search only after
          // another rebuild.
          link.toFlags = np->flags;
        }
        // The eight tile sides fold into four states (side 6 gives 3), letting a polygon entered
        // across different tile borders have separate nodes with their own positions and costs.
        link.crossSide = l.side != 0xff ? static_cast<uint8_t>(l.side >> 1) : 0;
        if (l.ref) PortalMidpoint(*tile, poly, l.ref, mesh, link.mid);
        links_.push_back(link);
      }
      out.linkCount = static_cast<uint32_t>(links_.size()) - out.firstLink;
    }
  }
  slots_.assign(static_cast<size_t>(count) * DT_MAX_STATES_PER_NODE, Slot{});
  stamp_ = 0;
  builtFor_ = &mesh;
}

// Returns the node of a polygon and state, creating it on first use in this search. A slot counts
// as used only when its stamp matches the current one. With maxNodes nodes in use the result is -1
// for new pairs, while existing ones are still found.
int32_t PathSearch::NodeFor(int32_t poly, uint8_t state, int maxNodes) {
  Slot& s = slots_[static_cast<size_t>(poly) * DT_MAX_STATES_PER_NODE + state];
  if (s.stamp == stamp_) return s.node;
  if (static_cast<int>(nodes_.size()) >= maxNodes) return -1;
  Node n{};
  n.poly = poly;
  nodes_.push_back(n);
  s.stamp = stamp_;
  s.node = static_cast<int32_t>(nodes_.size()) - 1;
  return s.node;
}

// The open list keeps Detour's heap moves exactly (its order settles ties);
// each node knows its place so an update needs no scan.
void PathSearch::BubbleUp(int32_t i, Entry e) {
  Entry* heap = heap_.data();
  int32_t parent = (i - 1) / 2;
  // Larger parents slide down into the hole until the entry fits. Equal totals stop the climb, so
  // an earlier entry stays above a later one. For an insertion, the caller has already raised
  // heapSize_.
  while (i > 0 && heap[parent].total > e.total) {
    heap[i] = heap[parent];
    heapIndex_[static_cast<size_t>(heap[i].node)] = i;
    i = parent;
    parent = (i - 1) / 2;
  }
  heap[i] = e;
  heapIndex_[static_cast<size_t>(e.node)] = i;
}

void PathSearch::TrickleDown(int32_t i, Entry e) {
  Entry* heap = heap_.data();
  int32_t child = i * 2 + 1;
  // The heap's pop walks to a leaf; choosing the child without a branch
  // saves the mispredictions of near-equal totals.
  while (child + 1 < heapSize_) {
    // On equal totals the left child moves up.
    child += heap[child].total > heap[child + 1].total ? 1 : 0;
    heap[i] = heap[child];
    heapIndex_[static_cast<size_t>(heap[i].node)] = i;
    i = child;
    child = i * 2 + 1;
  }
  // The last parent may have a left child alone, which the loop above does not handle.
  if (child < heapSize_) {
    heap[i] = heap[child];
    heapIndex_[static_cast<size_t>(heap[i].node)] = i;
    i = child;
  }
  // The hole is now at a leaf, and the entry may be smaller than those just pulled up, so it
  // climbs back to its place.
  BubbleUp(i, e);
}

// Writes the polygons from start to end into path. The revision must change whenever the tiles do,
// or old links and answers are reused. maxNodes must be at least 1, as the start takes a node.
dtStatus PathSearch::FindPath(const dtNavMesh& mesh, uint64_t revision, int maxNodes, dtPolyRef startRef,
                              dtPolyRef endRef, const float* startPos, const float* endPos,
                              unsigned short includeFlags, dtPolyRef* path, int* pathCount, int maxPath) {
  *pathCount = 0;
  if (!mesh.isValidPolyRef(startRef) || !mesh.isValidPolyRef(endRef) || !dtVisfinite(startPos) ||
      !dtVisfinite(endPos) || !path || maxPath <= 0)
    return DT_FAILURE | DT_INVALID_PARAM;
  if (startRef == endRef) {
    path[0] = startRef;
    *pathCount = 1;
    return DT_SUCCESS;
  }
  if (builtFor_ != &mesh || builtRevision_ != revision || polys_.empty()) {
    Rebuild(mesh);
    builtRevision_ = revision;
    last_.valid = false;
  }
  // The comparison is bitwise, so 0.0 and -0.0 count as different and merely cost a new search.
  if (last_.valid && last_.mesh == &mesh && last_.revision == revision && last_.maxNodes == maxNodes &&
      last_.startRef == startRef && last_.endRef == endRef && last_.includeFlags == includeFlags &&
      last_.maxPath == maxPath && std::memcmp(last_.startPos, startPos, sizeof last_.startPos) == 0 &&
      std::memcmp(last_.endPos, endPos, sizeof last_.endPos) == 0) {
    std::copy(last_.path.begin(), last_.path.end(), path);
    *pathCount = static_cast<int>(last_.path.size());
    return last_.status;
  }

  // Advancing the stamp forgets all slots without clearing them. When the counter wraps to 0, old
  // stamps could match again, so the slots are wiped.
  if (++stamp_ == 0) {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    stamp_ = 1;
  }
  nodes_.clear();
  nodes_.reserve(static_cast<size_t>(maxNodes));
  if (heap_.size() < static_cast<size_t>(maxNodes) + 1) heap_.resize(static_cast<size_t>(maxNodes) + 1);
  if (heapIndex_.size() < static_cast<size_t>(maxNodes)) heapIndex_.resize(static_cast<size_t>(maxNodes));
  heapSize_ = 0;

  const int32_t startPoly = IndexOf(mesh, startRef);
  const int32_t endPoly = IndexOf(mesh, endRef);
  const int32_t start = NodeFor(startPoly, 0, maxNodes);
  {
    Node& n = nodes_[static_cast<size_t>(start)];
    dtVcopy(n.pos, startPos);
    // Parents are stored as node index plus one, leaving 0 to mean no parent; it ends the walk
    // back.
    n.parent = 0;
    n.cost = 0;
    n.total = Distance(startPos, endPos) * kHeuristicScale;
    n.flags = DT_NODE_OPEN;
  }
  ++heapSize_;
  BubbleUp(heapSize_ - 1, Entry{nodes_[static_cast<size_t>(start)].total, start});

  // Tracks the node with the smallest heuristic, where a partial path ends. If nothing gets nearer
  // than the start, the path is the start polygon alone.
  int32_t lastBest = start;
  float lastBestCost = nodes_[static_cast<size_t>(start)].total;
  bool outOfNodes = false;

  while (heapSize_ > 0) {
    const int32_t best = heap_[0].node;
    --heapSize_;
    TrickleDown(0, heap_[static_cast<size_t>(heapSize_)]);
    nodes_[static_cast<size_t>(best)].flags =
        static_cast<uint8_t>((nodes_[static_cast<size_t>(best)].flags & ~DT_NODE_OPEN) | DT_NODE_CLOSED);
    const int32_t bestPoly = nodes_[static_cast<size_t>(best)].poly;
    // The goal is tested when taken from the heap, not when first reached, so a cheaper way in can
    // still replace its parent.
    if (bestPoly == endPoly) {
      lastBest = best;
      break;
    }
    const uint32_t parentNode = nodes_[static_cast<size_t>(best)].parent;
    const int32_t parentPoly = parentNode ? nodes_[parentNode - 1].poly : -1;
    const Poly& bp = polys_[static_cast<size_t>(bestPoly)];
    for (uint32_t li = bp.firstLink; li < bp.firstLink + bp.linkCount; ++li) {
      const Link& link = links_[li];
      if (link.to < 0 || link.to == parentPoly) continue;
      // Flags are tested on link targets; those of the start polygon are not.
      if ((link.toFlags & includeFlags) == 0) continue;
      const int32_t neighbour = NodeFor(link.to, link.crossSide, maxNodes);
      if (neighbour < 0) {
        // The search goes on with the nodes it has, and the status reports the shortage.
        outOfNodes = true;
        continue;
      }
      // The vector may not grow during a search (reserved), so these stay put.
      Node& nn = nodes_[static_cast<size_t>(neighbour)];
      const Node& bn = nodes_[static_cast<size_t>(best)];
      // The position is fixed by the first portal that reaches the node; a cheaper parent found
      // later changes the cost but not the point.
      if (nn.flags == 0) dtVcopy(nn.pos, link.mid);
      float cost = 0;
      float heuristic = 0;
      if (link.to == endPoly) {
        const float curCost = Distance(bn.pos, nn.pos);
        const float endCost = Distance(nn.pos, endPos);
        // The last leg to the target is part of the cost here: 10 so far, 3 to the portal and 2 to
        // the target make 15.
        cost = bn.cost + curCost + endCost;
        heuristic = 0;
      } else {
        const float curCost = Distance(bn.pos, nn.pos);
        cost = bn.cost + curCost;
        heuristic = Distance(nn.pos, endPos) * kHeuristicScale;
      }
      const float total = cost + heuristic;
      if ((nn.flags & DT_NODE_OPEN) && total >= nn.total) continue;
      if ((nn.flags & DT_NODE_CLOSED) && total >= nn.total) continue;
      nn.parent = static_cast<uint32_t>(best) + 1;
      // A closed node reached more cheaply is opened again.
      nn.flags = static_cast<uint8_t>(nn.flags & ~DT_NODE_CLOSED);
      nn.cost = cost;
      nn.total = total;
      if (nn.flags & DT_NODE_OPEN) {
        // A total can only have dropped here, so moving up is enough to restore the heap.
        BubbleUp(heapIndex_[static_cast<size_t>(neighbour)], Entry{total, neighbour});
      } else {
        nn.flags |= DT_NODE_OPEN;
        ++heapSize_;
        BubbleUp(heapSize_ - 1, Entry{total, neighbour});
      }
      if (heuristic < lastBestCost) {
        lastBestCost = heuristic;
        lastBest = neighbour;
      }
    }
  }

  // The path back from the last best node, cut to maxPath from its start.
  int length = 0;
  for (uint32_t n = static_cast<uint32_t>(lastBest) + 1; n; n = nodes_[n - 1].parent) ++length;
  uint32_t cur = static_cast<uint32_t>(lastBest) + 1;
  int writeCount = length;
  // Cutting drops polygons at the far end: with a length of 5 and maxPath 3, two steps back leave
  // the first three.
  for (; writeCount > maxPath; --writeCount) cur = nodes_[cur - 1].parent;
  for (int i = writeCount - 1; i >= 0; --i) {
    path[i] = polys_[static_cast<size_t>(nodes_[cur - 1].poly)].ref;
    cur = nodes_[cur - 1].parent;
  }
  *pathCount = std::min(length, maxPath);
  dtStatus status = DT_SUCCESS;
  if (length > maxPath) status |= DT_BUFFER_TOO_SMALL;
  // Judged by the uncut chain, so a path that reaches the end but was cut is reported as too small
  // a buffer, not as partial.
  if (nodes_[static_cast<size_t>(lastBest)].poly != endPoly) status |= DT_PARTIAL_RESULT;
  if (outOfNodes) status |= DT_OUT_OF_NODES;

  last_.valid = true;
  last_.mesh = &mesh;
  last_.revision = revision;
  last_.maxNodes = maxNodes;
  last_.startRef = startRef;
  last_.endRef = endRef;
  dtVcopy(last_.startPos, startPos);
  dtVcopy(last_.endPos, endPos);
  last_.includeFlags = includeFlags;
  last_.maxPath = maxPath;
  last_.status = status;
  // The stored path is already cut, which is why maxPath belongs to the comparison above. Rejected
  // input and equal references return earlier and leave the stored answer as it was.
  last_.path.assign(path, path + *pathCount);
  return status;
}

}  // namespace engine
