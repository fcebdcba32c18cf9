/*
 * Samples triangles into a grid of walkable tiles, answers nearest-point and path queries on the
 * result, and carves box obstacles out of it at run time. Build bins the triangles by tile, lets
 * worker threads turn each bin into cache layers and polygons, then hands both to a Detour tile
 * cache and mesh on the calling thread. Obstacle changes queue up until UpdateObstacles makes the
 * cache rebuild the tiles they touch; queries see them only then. Each such update raises the
 * revision, which marks polygon references held elsewhere as stale. Queries share scratch buffers,
 * so calls on one object must not overlap.
 */
#include "engine/navigation/NavMeshData.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/Error.hpp"
#include "engine/navigation/NavMeshAreas.hpp"
#include "engine/navigation/PathSearch.hpp"

namespace engine {

namespace {

constexpr unsigned char kWalkableArea = DT_TILECACHE_WALKABLE_AREA;
// Bit 0, so it equals 1. A query filter accepts a polygon only when their flag bits overlap, so an
// area mask without bit 0 finds nothing.
constexpr unsigned short kWalkableFlag = 1u << NavMeshAreas::Walkable;
// A maze floor has one layer per tile; stairs or bridges may add more.
constexpr int kExpectedLayersPerTile = 4;

// The library ships no compressor. Tiles of a maze are small and memory is
// plentiful, so layers are kept as they are.
struct PassThroughCompressor final : dtTileCacheCompressor {
  // The bound is exact because the bytes are stored unchanged; the library sizes its output buffer
  // from it.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    // The size is checked before the copy, so a short buffer gives a failure status instead of an
    // overrun.
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Walkable layer cells become area 0 with its query flag; anything else
// (carved cells never reach here) gets no flag and is never walked.
struct AreaFlags final : dtTileCacheMeshProcess {
  // Runs for tiles made in BuildNavTile and again whenever the cache rebuilds a tile after
  // carving, so both kinds carry the same areas and flags.
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] == kWalkableArea) {
        polyAreas[i] = NavMeshAreas::Walkable;
        polyFlags[i] = kWalkableFlag;
      } else {
        polyFlags[i] = 0;
      }
    }
  }
};

// Rounds up to a power of two by filling every bit below the highest one. The first decrement
// keeps exact powers as they are: 100 becomes 99, then 127, then 128, while 128 stays 128. Zero
// wraps around and comes back as 0.
unsigned int NextPow2(unsigned int v) {
  v--;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}

// Position of the highest set bit, so the logarithm rounded down: 128 gives 7, and both 1 and 0
// give 0.
unsigned int Log2(unsigned int v) {
  unsigned int r = 0;
  while (v >>= 1) ++r;
  return r;
}

// Grid numbers shared by every tile of one build.
struct Grid {
  float cs = 0, ch = 0;
  int tileSize = 0;
  // Extra cells sampled on each side of a tile, so that erosion at the edge of the sampled field
  // does not eat into the tile itself.
  int border = 0;
  int walkableHeight = 0;
  int walkableClimb = 0;
  int walkableRadius = 0;
  float edgeMaxError = 0;
  float walkableSlopeCos = 0;
  float bmin[3]{}, bmax[3]{};
  int tilesX = 0, tilesZ = 0;
  // Side of a tile in world units without its border: 64 cells of 0.075 make 4.8.
  float TileWorld() const { return static_cast<float>(tileSize) * cs; }
};

// One layer of a built tile, handed from the worker threads to the caches.
struct BuiltLayer {
  // Both buffers are plain owning pointers with no destructor behind them. They belong to this
  // struct until a cache or mesh accepts them; whatever is refused must go through dtFree.
  unsigned char* cacheData = nullptr;
  int cacheSize = 0;
  unsigned char* navData = nullptr;
  int navSize = 0;
};

struct BuiltTile {
  std::vector<BuiltLayer> layers;
  // Empty means success. After a failure `layers` may still hold the layers finished before it,
  // and Build frees those.
  std::string error;
};

// Turns one compressed layer into navigation-tile data, exactly as the tile
// cache does when an obstacle makes it rebuild the tile, so that tiles built
// here and tiles rebuilt later agree. Returns false on failure; leaves
// `navData` null when the layer holds no polygon.
bool BuildNavTile(const Grid& g, dtTileCacheCompressor& comp, dtTileCacheMeshProcess& proc,
                  unsigned char* cacheData, int cacheSize, unsigned char** navData,
                  int* navSize) {
  dtTileCacheAlloc alloc;
  dtTileCacheLayer* layer = nullptr;
  dtTileCacheContourSet* contours = nullptr;
  dtTileCachePolyMesh* polys = nullptr;
  bool ok = false;
  *navData = nullptr;
  *navSize = 0;
  // A loop that runs once: every failure breaks out to the shared frees below, where steps not
  // reached have left their pointers null.
  do {
    if (dtStatusFailed(dtDecompressTileCacheLayer(&alloc, &comp, cacheData, cacheSize, &layer)))
      break;
    if (dtStatusFailed(dtBuildTileCacheRegions(&alloc, *layer, g.walkableClimb))) break;
    contours = dtAllocTileCacheContourSet(&alloc);
    if (!contours ||
        dtStatusFailed(dtBuildTileCacheContours(&alloc, *layer, g.walkableClimb, g.edgeMaxError,
                                                *contours)))
      break;
    polys = dtAllocTileCachePolyMesh(&alloc);
    if (!polys || dtStatusFailed(dtBuildTileCachePolyMesh(&alloc, *contours, *polys))) break;
    // A layer with nothing to walk on is a success without data, so the caller keeps the cache
    // layer and adds no navigation tile.
    if (polys->npolys == 0) {
      ok = true;
      break;
    }
    const dtTileCacheLayerHeader* header = layer->header;
    dtNavMeshCreateParams params;
    // Zeroing leaves the optional inputs, such as the detail mesh and off-mesh links, null, which
    // Detour takes as absent.
    std::memset(&params, 0, sizeof(params));
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    // Converted back from whole cells, so the tile carries the rounded sizes the grid really used
    // rather than the raw settings.
    params.walkableHeight = static_cast<float>(g.walkableHeight) * g.ch;
    params.walkableRadius = static_cast<float>(g.walkableRadius) * g.cs;
    params.walkableClimb = static_cast<float>(g.walkableClimb) * g.ch;
    params.tileX = header->tx;
    params.tileY = header->ty;
    params.tileLayer = header->tlayer;
    params.cs = g.cs;
    params.ch = g.ch;
    // Without the tree, box queries test the polygons of a tile one by one, which is cheap for
    // small tiles.
    params.buildBvTree = false;
    dtVcopy(params.bmin, header->bmin);
    dtVcopy(params.bmax, header->bmax);
    // Must come before dtCreateNavMeshData, which copies areas and flags into the tile; later
    // changes to these arrays would have no effect.
    proc.process(&params, polys->areas, polys->flags);
    ok = dtCreateNavMeshData(&params, navData, navSize);
  } while (false);
  dtFreeTileCachePolyMesh(&alloc, polys);
  dtFreeTileCacheContourSet(&alloc, contours);
  dtFreeTileCacheLayer(&alloc, layer);
  return ok;
}

// Samples the triangles over one tile (and its border) and cuts the result
// into height layers for the tile cache, then builds each layer's polygons.
void BuildTile(const Grid& g, int tx, int tz, const std::vector<int>& tris,
               const NavMeshGeometry& geom, const std::vector<unsigned char>& areas,
               BuiltTile& out) {
  rcContext ctx(false);
  PassThroughCompressor comp;
  AreaFlags proc;
  // With the default settings this is 64 + 2 * 5 = 74 cells a side.
  const int size = g.tileSize + 2 * g.border;
  const float tileWorld = g.TileWorld();
  // The sampled box starts a border's width before the tile. By default tile 1 begins 4.8 from the
  // grid's origin and its box at 4.8 - 0.375 = 4.425.
  float tbmin[3] = {g.bmin[0] + static_cast<float>(tx) * tileWorld -
                        static_cast<float>(g.border) * g.cs,
                    g.bmin[1],
                    g.bmin[2] + static_cast<float>(tz) * tileWorld -
                        static_cast<float>(g.border) * g.cs};
  float tbmax[3] = {tbmin[0] + static_cast<float>(size) * g.cs, g.bmax[1],
                    tbmin[2] + static_cast<float>(size) * g.cs};

  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcHeightfieldLayerSet* lset = nullptr;
  do {
    if (!solid || !rcCreateHeightfield(&ctx, *solid, size, size, tbmin, tbmax, g.cs, g.ch)) {
      out.error = "out of memory for a tile's heightfield";
      break;
    }
    // The vertices are read as one run of floats, three to a vertex, so Vec3 must stay three
    // packed floats. Build calls this only for tiles with triangles, so a first vertex exists.
    const float* v = &geom.vertices[0].x;
    bool rasterOk = true;
    for (int t : tris) {
      const int* idx = &geom.indices[static_cast<size_t>(t) * 3];
      if (!rcRasterizeTriangle(&ctx, v + idx[0] * 3, v + idx[1] * 3, v + idx[2] * 3,
                               areas[static_cast<size_t>(t)], *solid, g.walkableClimb)) {
        rasterOk = false;
        break;
      }
    }
    if (!rasterOk) {
      out.error = "out of memory while sampling triangles";
      break;
    }
    // Makes low obstacles walkable when they rise no more than the climb above walkable ground,
    // such as a kerb. The height filter follows, so that spans gained here also lose their
    // walkability when the headroom is too small.
    rcFilterLowHangingWalkableObstacles(&ctx, g.walkableClimb, *solid);
    // No ledge filter: erosion already keeps the agent a radius away from
    // every drop, and the filter was the costliest pass of the build.
    rcFilterWalkableLowHeightSpans(&ctx, g.walkableHeight, *solid);

    chf = rcAllocCompactHeightfield();
    if (!chf || !rcBuildCompactHeightfield(&ctx, g.walkableHeight, g.walkableClimb, *solid, *chf)) {
      out.error = "could not compact a tile's heightfield";
      break;
    }
    // The compact field replaces this one, so its memory goes back early while other threads hold
    // tiles of their own. The null keeps the free at the end from releasing it twice.
    rcFreeHeightField(solid);
    solid = nullptr;
    // Pulls walkable ground back by the agent radius, so a path for the agent's centre can follow
    // the mesh edge without its body meeting a wall.
    if (!rcErodeWalkableArea(&ctx, g.walkableRadius, *chf)) {
      out.error = "could not erode a tile by the agent radius";
      break;
    }
    lset = rcAllocHeightfieldLayerSet();
    // The border has done its work by now and is cut off here; the layers cover only the tile's
    // own cells.
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, g.border, g.walkableHeight, *lset)) {
      out.error = "could not split a tile into layers";
      break;
    }
    for (int i = 0; i < lset->nlayers; ++i) {
      const rcHeightfieldLayer& layer = lset->layers[i];
      dtTileCacheLayerHeader header;
      header.magic = DT_TILECACHE_MAGIC;
      header.version = DT_TILECACHE_VERSION;
      header.tx = tx;
      header.ty = tz;
      // The layer number tells apart the tiles stacked at one grid position, such as a floor and a
      // bridge over it.
      header.tlayer = i;
      dtVcopy(header.bmin, layer.bmin);
      dtVcopy(header.bmax, layer.bmax);
      // The header stores cell counts in one byte, which Build's 255-cell limit makes wide enough.
      header.width = static_cast<unsigned char>(layer.width);
      header.height = static_cast<unsigned char>(layer.height);
      header.minx = static_cast<unsigned char>(layer.minx);
      header.maxx = static_cast<unsigned char>(layer.maxx);
      header.miny = static_cast<unsigned char>(layer.miny);
      header.maxy = static_cast<unsigned char>(layer.maxy);
      header.hmin = static_cast<unsigned short>(layer.hmin);
      header.hmax = static_cast<unsigned short>(layer.hmax);
      BuiltLayer built;
      if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas,
                                               layer.cons, &built.cacheData, &built.cacheSize))) {
        out.error = "could not store a tile layer";
        // Leaves only the layer loop. Layers already pushed stay in `out` for Build to free, and
        // the fields below are released as usual.
        break;
      }
      if (!BuildNavTile(g, comp, proc, built.cacheData, built.cacheSize, &built.navData,
                        &built.navSize)) {
        // This layer never reaches `out.layers`, so nobody else would free its cache data.
        dtFree(built.cacheData);
        out.error = "could not build a tile's polygons";
        break;
      }
      out.layers.push_back(built);
    }
  } while (false);
  rcFreeHeightfieldLayerSet(lset);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(solid);
}

// Runs fn(0..count-1) on up to `threads` threads, the caller's included.
template <class F>
void ParallelFor(int count, int threads, F&& fn) {
  // At least one thread even when the caller passes 0, and no more threads than items.
  threads = std::max(1, std::min(threads, count));
#ifndef __EMSCRIPTEN__
  // Each thread draws the next index from this counter, so every index is handed out once and slow
  // tiles do not hold up the others. An exception leaving `fn` on a pool thread would end the
  // program, so `fn` has to catch its own.
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) fn(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // After the joins the results of all threads are complete and visible to the caller, which can
  // then read them without locks.
  for (auto& t : pool) t.join();
#else
  // No threads in the browser build: the caller does every tile.
  for (int i = 0; i < count; ++i) fn(i);
#endif
}

float Dist(const float* a, Vec3 b) { return math::Distance(Vec3{a[0], a[1], a[2]}, b); }

}  // namespace

// ------------------------------------------------------------------ state

struct NavMeshData::Impl {
  NavMeshBuildSettings settings;
  Bounds bounds;
  // The tile cache keeps pointers to this compressor, the mesh process and the allocator, so all
  // three must outlive it. They do: the destructor's body frees the cache before the members go.
  PassThroughCompressor compressor;
  AreaFlags process;
  dtTileCacheAlloc alloc;
  dtTileCache* cache = nullptr;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  int tileCount = 0;
  int polygonCount = 0;
  // Goes up once per UpdateObstacles that had work. Agents compare it with the value they saved
  // and look up their polygon again when it differs.
  uint64_t revision = 0;
  bool pending = false;
  int queued = 0;  // changes waiting for UpdateObstacles
  // Scratch for queries.
  std::vector<dtPolyRef> pathPolys;
  std::vector<float> cornerVerts;
  std::vector<unsigned char> cornerFlags;
  std::vector<dtPolyRef> cornerPolys;
  // Search node limit fixed at build time from the polygon count; it also sizes `pathPolys`.
  int maxNodes = 0;
  PathSearch search;

  ~Impl() {
    // The query points into the mesh, so it goes first.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    dtFreeTileCache(cache);
  }

  // Detour flags are 16 bits wide, so only the low half of the mask counts: AllAreas, -1, becomes
  // 0xffff and matches every flagged polygon.
  dtQueryFilter Filter(int areaMask) const {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    return filter;
  }
};

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) {}
NavMeshData::~NavMeshData() = default;

const NavMeshBuildSettings& NavMeshData::settings() const { return impl_->settings; }
const Bounds& NavMeshData::bounds() const { return impl_->bounds; }
int NavMeshData::TileCount() const { return impl_->tileCount; }
int NavMeshData::PolygonCount() const { return impl_->polygonCount; }
uint64_t NavMeshData::Revision() const { return impl_->revision; }
dtNavMesh* NavMeshData::DetourMesh() { return impl_->mesh; }
dtNavMeshQuery* NavMeshData::DetourQuery() { return impl_->query; }

// Half sizes of the search box around a path's ends or an agent: half a unit to each side, and one
// agent height up and down. Points farther from the mesh than this are not mapped onto it.
Vec3 NavMeshData::QueryExtents() const { return Vec3{0.5f, impl_->settings.agentHeight, 0.5f}; }

// ------------------------------------------------------------------ build

std::unique_ptr<NavMeshData> NavMeshData::Build(const NavMeshGeometry& geometry,
                                                const NavMeshBuildSettings& s) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 8)
    throw InvalidOperation("Navigation mesh settings need a positive cell size and tiles of 8 cells or more.");
  if (geometry.indices.size() % 3 != 0)
    throw InvalidOperation("Navigation mesh geometry needs three indices per triangle.");
  // Checked up front because the binning and the worker threads index the vertices without further
  // tests.
  for (int i : geometry.indices) {
    if (i < 0 || static_cast<size_t>(i) >= geometry.vertices.size()) throw IndexOutOfRange();
  }

  // From here on `data` owns every Detour object, so any throw below releases what was already set
  // up.
  std::unique_ptr<NavMeshData> data(new NavMeshData());
  Impl& m = *data->impl_;
  m.settings = s;

  Grid g;
  g.cs = s.cellSize;
  g.ch = s.cellHeight;
  g.tileSize = s.tileSize;
  // Each size rounds towards the cautious side: height and radius up, climb down. The defaults
  // give 40 cells of headroom, 8 of climb and a radius of 2.
  g.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  g.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
  // The small subtraction absorbs rounding in the division: a quotient of 2.00001 would otherwise
  // become 3 cells and narrow every corridor.
  g.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-4f));
  // Erosion treats the edge of the sampled field as a wall and removes a radius of cells there;
  // the border takes that loss, with three cells to spare.
  g.border = g.walkableRadius + 3;
  g.edgeMaxError = s.edgeMaxError;
  g.walkableSlopeCos = std::cos(glm::radians(s.agentSlope));
  if (g.tileSize + 2 * g.border > 255)
    throw InvalidOperation("Navigation tiles are limited to 255 cells with their border.");

  Bounds b = geometry.ComputeBounds();
  // A little room above and below so that surfaces at the very top or
  // bottom of the box still get whole height cells.
  Vec3 lo = b.Min() - Vec3{0, s.cellHeight, 0};
  Vec3 hi = b.Max() + Vec3{0, s.cellHeight, 0};
  m.bounds.SetMinMax(lo, hi);
  g.bmin[0] = lo.x, g.bmin[1] = lo.y, g.bmin[2] = lo.z;
  g.bmax[0] = hi.x, g.bmax[1] = hi.y, g.bmax[2] = hi.z;
  const float tileWorld = g.TileWorld();
  // Rounded up so the last, partly filled tile is included: a width of 20 over tiles of 4.8 gives
  // 4.17, so 5 tiles. A zero width still gets one.
  g.tilesX = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / tileWorld)));
  g.tilesZ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / tileWorld)));

  // Polygon references are 32 bits: tile bits + polygon bits must leave at
  // least 10 bits of salt.
  const unsigned int tileBits = std::min<unsigned int>(
      Log2(NextPow2(static_cast<unsigned int>(g.tilesX * g.tilesZ * kExpectedLayersPerTile))), 14);
  // The two parts share 22 bits. A grid of 5 by 5 expects 100 tile slots, rounded to 128, so 7
  // tile bits leave 15 for polygons: up to 32768 in a tile.
  const unsigned int polyBits = 22 - tileBits;
  // The cap of 14 bits above would otherwise hide an overflow. With four layers expected per
  // position, the limit is 4096 grid positions.
  if (g.tilesX * g.tilesZ * kExpectedLayersPerTile > (1 << 14))
    throw InvalidOperation("The navigation mesh covers too many tiles; raise the tile size.");
  const int maxTiles = 1 << tileBits;

  dtTileCacheParams tcp;
  std::memset(&tcp, 0, sizeof(tcp));
  dtVcopy(tcp.orig, g.bmin);
  tcp.cs = g.cs;
  tcp.ch = g.ch;
  tcp.width = g.tileSize;
  tcp.height = g.tileSize;
  tcp.walkableHeight = static_cast<float>(g.walkableHeight) * g.ch;
  tcp.walkableRadius = static_cast<float>(g.walkableRadius) * g.cs;
  tcp.walkableClimb = static_cast<float>(g.walkableClimb) * g.ch;
  tcp.maxSimplificationError = g.edgeMaxError;
  // The same limit as the mesh gets below, since a layer with polygons takes a slot in both.
  tcp.maxTiles = maxTiles;
  tcp.maxObstacles = std::max(1, s.maxObstacles);
  m.cache = dtAllocTileCache();
  if (!m.cache || dtStatusFailed(m.cache->init(&tcp, &m.alloc, &m.compressor, &m.process)))
    throw InvalidOperation("Could not set up the navigation tile cache.");

  dtNavMeshParams nmp;
  std::memset(&nmp, 0, sizeof(nmp));
  dtVcopy(nmp.orig, g.bmin);
  nmp.tileWidth = tileWorld;
  nmp.tileHeight = tileWorld;
  nmp.maxTiles = maxTiles;
  nmp.maxPolys = 1 << polyBits;
  m.mesh = dtAllocNavMesh();
  if (!m.mesh || dtStatusFailed(m.mesh->init(&nmp)))
    throw InvalidOperation("Could not set up the navigation mesh.");

  // Geometry that reports itself empty still yields a valid object; with no polygons, its queries
  // return false.
  if (!geometry.Empty()) {
    // Walkability once per triangle, either winding.
    const int triCount = geometry.TriangleCount();
    std::vector<unsigned char> areas(static_cast<size_t>(triCount));
    // Bin triangles into the tiles whose bordered box they overlap.
    std::vector<std::vector<int>> bins(static_cast<size_t>(g.tilesX * g.tilesZ));
    // Triangles just outside a tile must be sampled too, or walls there would not erode the ground
    // inside it.
    const float borderWorld = static_cast<float>(g.border) * g.cs;
    for (int t = 0; t < triCount; ++t) {
      const Vec3& a = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3])];
      const Vec3& b1 = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 1])];
      const Vec3& c = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 2])];
      Vec3 n = glm::cross(b1 - a, c - a);
      float len = glm::length(n);
      // The normal's vertical share is the cosine of the slope, so 45 degrees needs at least about
      // 0.707. A triangle without area has no normal and is marked unwalkable, which also avoids
      // dividing by zero.
      areas[static_cast<size_t>(t)] =
          (len > 0 && std::fabs(n.y) / len >= g.walkableSlopeCos) ? RC_WALKABLE_AREA : RC_NULL_AREA;
      Vec3 tlo = glm::min(a, glm::min(b1, c));
      Vec3 thi = glm::max(a, glm::max(b1, c));
      // Floor, not a plain cast, keeps positions before the origin negative. With tiles of 4.8 and
      // a border of 0.375, a triangle from 4.5 to 5.0 spans floor(4.125 / 4.8) = 0 to floor(5.375
      // / 4.8) = 1 and goes into both tiles.
      int x0 = static_cast<int>(std::floor((tlo.x - borderWorld - g.bmin[0]) / tileWorld));
      int x1 = static_cast<int>(std::floor((thi.x + borderWorld - g.bmin[0]) / tileWorld));
      int z0 = static_cast<int>(std::floor((tlo.z - borderWorld - g.bmin[2]) / tileWorld));
      int z1 = static_cast<int>(std::floor((thi.z + borderWorld - g.bmin[2]) / tileWorld));
      // The border can push the range past the grid: a triangle at the origin starts at tile -1.
      x0 = std::max(x0, 0), z0 = std::max(z0, 0);
      x1 = std::min(x1, g.tilesX - 1), z1 = std::min(z1, g.tilesZ - 1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) bins[static_cast<size_t>(z * g.tilesX + x)].push_back(t);
    }

    // One slot per tile, sized before the threads start, so each worker writes only its own
    // element and needs no lock.
    std::vector<BuiltTile> built(bins.size());
    // The hardware count may be reported as 0; ParallelFor turns that into one thread.
    int threads = s.buildThreads > 0 ? s.buildThreads
                                     : static_cast<int>(std::thread::hardware_concurrency());
    ParallelFor(static_cast<int>(bins.size()), threads, [&](int i) {
      if (bins[static_cast<size_t>(i)].empty()) return;
      try {
        // Undoes the bin index z * tilesX + x: with 5 tiles across, bin 7 is x 2, z 1.
        BuildTile(g, i % g.tilesX, i / g.tilesX, bins[static_cast<size_t>(i)], geometry, areas,
                  built[static_cast<size_t>(i)]);
      } catch (const std::exception& e) {
        built[static_cast<size_t>(i)].error = e.what();
      }
    });

    // Hand the tiles over; on the first failure free what is left.
    std::string error;
    for (BuiltTile& tile : built) {
      // Tiles are visited in grid order, so the reported error does not depend on which thread
      // failed first.
      if (error.empty() && !tile.error.empty()) error = tile.error;
      for (BuiltLayer& layer : tile.layers) {
        if (!error.empty()) {
          dtFree(layer.cacheData);
          dtFree(layer.navData);
          continue;
        }
        // The flag passes ownership to the cache, but only on success; after a refusal both
        // buffers are still ours to free.
        if (dtStatusFailed(m.cache->addTile(layer.cacheData, layer.cacheSize,
                                            DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
          dtFree(layer.cacheData);
          dtFree(layer.navData);
          error = "the tile cache is full";
          continue;
        }
        if (layer.navData &&
            dtStatusFailed(m.mesh->addTile(layer.navData, layer.navSize, DT_TILE_FREE_DATA, 0,
                                           nullptr))) {
          // Only the polygon data is freed here, as the cache already owns the layer.
          dtFree(layer.navData);
          error = "the navigation mesh is full";
        }
      }
    }
    if (!error.empty()) throw InvalidOperation("Navigation mesh build failed: " + error + ".");
  }

  const dtNavMesh* cmesh = m.mesh;
  // Walks all slots, used or not; a slot without a header holds no tile.
  for (int i = 0; i < cmesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = cmesh->getTile(i);
    if (tile && tile->header && tile->header->polyCount > 0) {
      ++m.tileCount;
      m.polygonCount += tile->header->polyCount;
    }
  }
  // Carving splits polygons, so leave the search room to grow.
  const int maxNodes = std::clamp(m.polygonCount * 2 + 256, 2048, 65534);
  // Made after the tiles because its node pool depends on the polygon count: 1000 polygons allow
  // 2256 nodes, while 500 would give 1256 and are raised to 2048.
  m.query = dtAllocNavMeshQuery();
  if (!m.query || dtStatusFailed(m.query->init(m.mesh, maxNodes)))
    throw InvalidOperation("Could not set up the navigation query.");
  m.pathPolys.resize(static_cast<size_t>(maxNodes));
  m.maxNodes = maxNodes;
  return data;
}

// ------------------------------------------------------------------ queries

bool NavMeshData::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
  Impl& m = *impl_;
  // Cleared first, so every early return leaves a miss rather than an earlier result.
  hit = NavMeshHit{};
  if (!(maxDistance > 0) || m.polygonCount == 0) return false;
  dtQueryFilter filter = m.Filter(areaMask);
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Success with an empty reference means nothing lies in the box.
  if (dtStatusFailed(m.query->findNearestPoly(&source.x, extents, &filter, &ref, nearest)) ||
      ref == 0)
    return false;
  // The box reaches farther than the sphere asked for.
  const float d = Dist(nearest, source);
  // With a limit of 1, a corner of the box lies about 1.73 away, so a point found there is still
  // refused.
  if (d > maxDistance) return false;
  unsigned char area = 0;
  m.mesh->getPolyArea(ref, &area);
  hit.position = Vec3{nearest[0], nearest[1], nearest[2]};
  hit.distance = d;
  // A mask with the single bit of the polygon's area, in the same form as the area masks queries
  // take.
  hit.mask = 1 << area;
  hit.hit = true;
  return true;
}

// Works in two stages: a search yields the chain of polygons from start to end, then
// findStraightPath pulls a line taut through it and returns its corners. Any failure returns with
// the path as ClearCorners left it.
bool NavMeshData::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
  Impl& m = *impl_;
  path.ClearCorners();
  if (m.polygonCount == 0) return false;
  dtQueryFilter filter = m.Filter(areaMask);
  const Vec3 ext = QueryExtents();
  dtPolyRef startRef = 0, endRef = 0;
  float startPos[3], endPos[3];
  if (dtStatusFailed(m.query->findNearestPoly(&from.x, &ext.x, &filter, &startRef, startPos)) ||
      startRef == 0)
    return false;
  if (dtStatusFailed(m.query->findNearestPoly(&to.x, &ext.x, &filter, &endRef, endPos)) ||
      endRef == 0)
    return false;
  int count = 0;
  dtStatus status = m.search.FindPath(*m.mesh, m.revision, m.maxNodes, startRef, endRef, startPos, endPos,
                                      filter.getIncludeFlags(), m.pathPolys.data(), &count,
                                      static_cast<int>(m.pathPolys.size()));
  if (dtStatusFailed(status) || count == 0) return false;
  // A chain that ends on another polygon than the target's got only part of the way there.
  const bool partial = m.pathPolys[static_cast<size_t>(count - 1)] != endRef;
  if (partial) {
    // Moves the end onto the last polygon reached, so the corners stop where the chain does.
    m.query->closestPointOnPoly(m.pathPolys[static_cast<size_t>(count - 1)], &to.x, endPos,
                                nullptr);
  }
  // The taut line bends at most once per shared edge. Three polygons have two such edges, so two
  // bends and two ends fit the five slots.
  const size_t maxCorners = static_cast<size_t>(count) + 2;
  m.cornerVerts.resize(maxCorners * 3);
  m.cornerFlags.resize(maxCorners);
  m.cornerPolys.resize(maxCorners);
  int cornerCount = 0;
  status = m.query->findStraightPath(startPos, endPos, m.pathPolys.data(), count,
                                     m.cornerVerts.data(), m.cornerFlags.data(),
                                     m.cornerPolys.data(), &cornerCount,
                                     static_cast<int>(maxCorners), 0);
  if (dtStatusFailed(status) || cornerCount == 0) return false;
  path.corners.reserve(static_cast<size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) {
    const float* v = &m.cornerVerts[static_cast<size_t>(i) * 3];
    path.corners.push_back(Vec3{v[0], v[1], v[2]});
  }
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// ------------------------------------------------------------------ carving

uint32_t NavMeshData::AddBoxObstacle(Vec3 center, Vec3 halfExtents, float yawDegrees) {
  Impl& m = *impl_;
  dtObstacleRef ref = 0;
  const float yaw = glm::radians(yawDegrees);
  // Walls were eroded by the agent radius; the box must be too, or agents
  // would brush its sides.
  halfExtents += Vec3{m.settings.agentRadius, 0, m.settings.agentRadius};
  FlushIfFull();
  // Only queues the box. With a radius of 0.15, a half width of 0.5 is carved as 0.65, while the
  // height stays as given. The id 0 reports failure.
  if (dtStatusFailed(m.cache->addBoxObstacle(&center.x, &halfExtents.x, yaw, &ref))) return 0;
  m.pending = true;
  ++m.queued;
  return ref;
}

void NavMeshData::RemoveObstacle(uint32_t id) {
  Impl& m = *impl_;
  // Zero is what a failed AddBoxObstacle returns, so callers may pass its result back unchecked.
  if (id == 0) return;
  FlushIfFull();
  if (dtStatusSucceed(m.cache->removeObstacle(id))) {
    m.pending = true;
    ++m.queued;
  }
}

// Called before a change is queued, so the ninth change first applies the eight waiting ones.
// Adding or removing an obstacle can therefore already raise the revision.
void NavMeshData::FlushIfFull() {
  // The cache rebuilds at most 64 tiles per batch of changes and drops the
  // rest unseen; an obstacle touches at most 8 tiles, so 8 changes always fit.
  if (impl_->queued >= 8) UpdateObstacles();
}

bool NavMeshData::HasPendingObstacleChanges() const { return impl_->pending; }

// Applies all queued changes and returns whether there were any; true also means the revision
// moved.
bool NavMeshData::UpdateObstacles() {
  Impl& m = *impl_;
  if (!m.pending) return false;
  m.pending = false;
  m.queued = 0;
  bool upToDate = false;
  // Each call rebuilds one tile; a bounded loop guards against a cache that
  // never settles.
  for (int i = 0; i < 100000 && !upToDate; ++i) {
    // The time step is 0 because the rebuild does not depend on time. A failure ends the loop, yet
    // the steps below still run, since earlier calls may have replaced tiles.
    if (dtStatusFailed(m.cache->update(0, m.mesh, &upToDate))) break;
  }
  ++m.revision;
  // Polygon counts move with carving; refresh them for the statistics.
  m.tileCount = 0;
  // More than a statistic: at 0, SamplePosition and CalculatePath return false without searching.
  m.polygonCount = 0;
  const dtNavMesh* cmesh = m.mesh;
  for (int i = 0; i < cmesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = cmesh->getTile(i);
    if (tile && tile->header && tile->header->polyCount > 0) {
      ++m.tileCount;
      m.polygonCount += tile->header->polyCount;
    }
  }
  return true;
}

}  // namespace engine
