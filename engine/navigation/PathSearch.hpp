#pragma once
// The polygon search behind a path query: the same A* as Detour's
// dtNavMeshQuery::findPath with a default filter (area costs of 1, no
// excluded flags), answer for answer, over a flat copy of the mesh's links.
//
// Why: Detour walks the mesh's link lists, decodes references and hashes
// nodes at every step, and looks a node up in its open list by a linear
// scan; on a large maze that search is most of a frame. This copy keeps the
// same arithmetic in the same order (the node positions, costs, the open
// list's heap and its ties), so the corridors are identical bit for bit and
// a replay comes out the same. The link copy is made again whenever the
// mesh's tiles are rebuilt (its revision changes).
//
// A repeat of the last query with the same ends on the same revision
// answers from the last result without searching.
#include <cstdint>
#include <vector>

#include <DetourNavMesh.h>

namespace engine {

class PathSearch {
 public:
  // Fills `path` with at most `maxPath` polygons from `startRef` towards
  // `endRef` and returns Detour's status (DT_PARTIAL_RESULT when the end
  // was not reached, DT_OUT_OF_NODES when more than `maxNodes` polygons
  // were visited, DT_BUFFER_TOO_SMALL when the path was cut).
  dtStatus FindPath(const dtNavMesh& mesh, uint64_t revision, int maxNodes, dtPolyRef startRef,
                    dtPolyRef endRef, const float* startPos, const float* endPos,
                    unsigned short includeFlags, dtPolyRef* path, int* pathCount, int maxPath);

 private:
  struct Link {
    int32_t to;         // polygon index, -1 for an empty link
    uint8_t crossSide;  // the node state Detour gives a tile-boundary crossing
    unsigned short toFlags;
    float mid[3];       // midpoint of the portal from the owner to `to`
  };
  struct Poly {
    dtPolyRef ref;
    uint32_t firstLink;
    uint32_t linkCount;
  };
  struct Node {
    float pos[3];
    float cost;
    float total;
    uint32_t parent;  // node index + 1; 0 for none
    int32_t poly;
    uint8_t flags;
  };

  // The open list's entries carry their node's total, so the heap's
  // comparisons stay within the heap.
  struct Entry {
    float total;
    int32_t node;
  };

  void Rebuild(const dtNavMesh& mesh);
  int32_t IndexOf(const dtNavMesh& mesh, dtPolyRef ref) const;
  int32_t NodeFor(int32_t poly, uint8_t state, int maxNodes);
  void BubbleUp(int32_t i, Entry e);
  void TrickleDown(int32_t i, Entry e);

  const dtNavMesh* builtFor_ = nullptr;
  uint64_t builtRevision_ = 0;
  std::vector<uint32_t> tileBase_;  // first polygon index of each tile
  std::vector<Poly> polys_;
  std::vector<Link> links_;

  std::vector<Node> nodes_;
  std::vector<Entry> heap_;
  std::vector<int32_t> heapIndex_;  // each open node's place in heap_
  int32_t heapSize_ = 0;
  // Node of each polygon and state, valid where its stamp is this search's.
  struct Slot {
    uint32_t stamp = 0;
    int32_t node = -1;
  };
  std::vector<Slot> slots_;
  uint32_t stamp_ = 0;

  // The last query and its answer.
  struct Last {
    bool valid = false;
    const dtNavMesh* mesh = nullptr;
    uint64_t revision = 0;
    int maxNodes = 0;
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3] = {}, endPos[3] = {};
    unsigned short includeFlags = 0;
    int maxPath = 0;
    dtStatus status = 0;
    std::vector<dtPolyRef> path;
  } last_;
};

}  // namespace engine
