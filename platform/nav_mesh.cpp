/*
 * Turns map triangles into a navigation mesh and answers nearest-point and route queries on it.
 * build() checks the input, repairs the settings, lets buildRecast() voxelise the map and trace
 * polygons, packs those for Detour and hands the result to fromTile(). toBytes() saves that packed
 * form and fromBytes() re-enters at fromTile(), which skips the costly Recast stage; buildKey()
 * hashes what the stored polygons depend on. The settings kept with the mesh are the ones really
 * used, so later queries read their search box and limits from there.
 */
#include "platform/nav_mesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourStatus.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/build_cache.hpp"
#include <limits>
#include <ostream>

// Sections: settings checks · Recast build · Detour mesh · queries.

namespace engine {

namespace {

// Every polygon we make is ground; the query filter only visits polygons carrying it.
constexpr unsigned short kWalkFlag = 0x01;

// Points and whole vectors of points are passed on as the address of their first x, so padding
// inside Vec3 would shift every later coordinate.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Detour reads points as packed float triples");

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Recast reports through a context; ours forwards warnings and errors to the caller's
// stream and keeps its timers off (no clock reads during a scene load).
class BuildLog : public rcContext {
public:
    // Passing false to the base turns off both logging and timers, so logging alone is switched on
    // again.
    explicit BuildLog(std::ostream& err) : rcContext(false), m_err(err) { enableLog(true); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category != RC_LOG_PROGRESS) m_err << "nav mesh: " << msg << '\n';
    }

private:
    // Only a reference is held, so the stream must outlive the log; buildRecast() keeps the log as
    // a local.
    std::ostream& m_err;
};

// --- settings checks -------------------------------------------------------------------

// A value out of range falls back to the default so one bad number in a scene file
// does not leave the bots without routes.
template <class T, class Ok>
void keepOrDefault(T& value, T fallback, Ok ok, const char* name, std::ostream& err) {
    // The test must be written so that NaN fails it; comparisons with NaN are false, which makes
    // the range checks below do so.
    if (ok(value)) return;
    err << "nav mesh: setting " << name << " = " << value << " is not usable, using " << fallback << '\n';
    value = fallback;
}

// Works on a copy, so the caller's settings do not change. Each bad value is reported and replaced
// on its own while the good ones are kept.
NavBuildSettings checked(NavBuildSettings s, std::ostream& err) {
    const NavBuildSettings d;
    // The finite test is needed for infinity, which would pass v > 0.
    auto positive = [](float v) { return std::isfinite(v) && v > 0.f; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.f; };
    keepOrDefault(s.cellSize, d.cellSize, positive, "cellSize", err);
    keepOrDefault(s.cellHeight, d.cellHeight, positive, "cellHeight", err);
    keepOrDefault(s.agentRadius, d.agentRadius, nonNegative, "agentRadius", err);
    keepOrDefault(s.agentHeight, d.agentHeight, positive, "agentHeight", err);
    keepOrDefault(s.agentMaxClimb, d.agentMaxClimb, nonNegative, "agentMaxClimb", err);
    // Below 90 degrees the cosine used in walkableAreas() stays above 0, so walls never count as
    // ground.
    keepOrDefault(s.agentMaxSlope, d.agentMaxSlope, [](float v) { return std::isfinite(v) && v >= 0.f && v < 90.f; },
                  "agentMaxSlope", err);
    keepOrDefault(s.regionMinSize, d.regionMinSize, nonNegative, "regionMinSize", err);
    keepOrDefault(s.regionMergeSize, d.regionMergeSize, nonNegative, "regionMergeSize", err);
    keepOrDefault(s.edgeMaxLength, d.edgeMaxLength, nonNegative, "edgeMaxLength", err);
    keepOrDefault(s.edgeMaxError, d.edgeMaxError, nonNegative, "edgeMaxError", err);
    // A polygon needs 3 corners, and Detour stores polygons in arrays with a fixed upper limit.
    keepOrDefault(s.vertsPerPoly, d.vertsPerPoly, [](int v) { return v >= 3 && v <= DT_VERTS_PER_POLYGON; },
                  "vertsPerPoly", err);
    keepOrDefault(s.detailSampleDistance, d.detailSampleDistance, nonNegative, "detailSampleDistance", err);
    keepOrDefault(s.detailSampleMaxError, d.detailSampleMaxError, nonNegative, "detailSampleMaxError", err);
    // Detour numbers its search nodes with 16 bits, so a larger pool would make the query's init
    // fail.
    keepOrDefault(s.maxSearchNodes, d.maxSearchNodes, [](int v) { return v > 0 && v <= 65535; }, "maxSearchNodes",
                  err);
    keepOrDefault(s.maxPathPolygons, d.maxPathPolygons, [](int v) { return v > 0; }, "maxPathPolygons", err);
    // The limit is a divisor in buildRecast(), so it must not be 0.
    keepOrDefault(s.maxGridCells, d.maxGridCells, [](std::int64_t v) { return v > 0; }, "maxGridCells", err);
    // One bad axis resets all three, so the box keeps the proportions of the default.
    if (!positive(s.searchExtents.x) || !positive(s.searchExtents.y) || !positive(s.searchExtents.z)) {
        err << "nav mesh: setting searchExtents must be positive on every axis, using (4, 8, 4)\n";
        s.searchExtents = d.searchExtents;
    }
    return s;
}

// --- Recast build ----------------------------------------------------------------------

struct RecastDeleter {
    // Recast objects come from its own allocator and must go back through the matching free
    // function. The overloads let one deleter type serve them all, and early returns in
    // buildRecast() release whatever was built so far.
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Ground is any face whose normal leans less than the slope limit from straight up (or,
// for two-sided faces, from straight down).
std::vector<unsigned char> walkableAreas(std::span<const Vec3> vertices, std::span<const int> tris,
                                         const NavBuildSettings& s) {
    // Comparing cosines avoids an acos per triangle: a limit of 45 degrees becomes about 0.707,
    // and a flat floor has up = 1.
    const float minUp = std::cos(glm::radians(s.agentMaxSlope));
    // Everything starts as not walkable. Such triangles are still rasterised, so they act as
    // obstacles and not as holes.
    std::vector<unsigned char> areas(tris.size() / 3, RC_NULL_AREA);
    for (std::size_t t = 0; t < areas.size(); ++t) {
        const Vec3 a = vertices[tris[t * 3]], b = vertices[tris[t * 3 + 1]], c = vertices[tris[t * 3 + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // Written as a negated test so that a NaN length is skipped as well.
        if (!(len > 0.f)) continue;  // degenerate sliver
        const float up = n.y / len;
        // A face exactly at the limit is not ground. The corners (0,0,0), (0,0,1), (1,0,0) give up
        // = 1; in the opposite order they give -1, which counts only with twoSidedTriangles.
        if (up > minUp || (s.twoSidedTriangles && -up > minUp)) areas[t] = RC_WALKABLE_AREA;
    }
    return areas;
}

// Voxelises the triangles and traces the walkable polygons; nullptr (with a message) on failure.
struct RecastResult {
    // The polygons are the flat outlines used for searching; the detail mesh adds the finer
    // surface heights on top of them.
    RecastPtr<rcPolyMesh> poly;
    RecastPtr<rcPolyMeshDetail> detail;
};

// The settings are taken by reference because the cell size may be enlarged here, and the caller
// must store the value that was used.
std::optional<RecastResult> buildRecast(std::span<const Vec3> vertices, std::span<const int> tris, Vec3 bmin,
                                        Vec3 bmax, NavBuildSettings& s, std::ostream& err) {
    BuildLog log(err);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    // Pad the box so the agent's clearance around the outer rim still fits in the grid.
    const float pad = s.agentRadius + s.cellSize;
    bmin -= Vec3(pad, 0.f, pad);
    bmax += Vec3(pad, s.agentHeight, pad);
    // The product is taken in double because a fine grid over a large map can exceed an int:
    // 100000 by 100000 cells is ten thousand million.
    const double cells = double((bmax.x - bmin.x) / cfg.cs) * double((bmax.z - bmin.z) / cfg.cs);
    if (cells > double(s.maxGridCells)) {
        // The number of cells falls with the square of the cell size, so four times too many cells
        // doubles the size. This has to come before the conversions below, which divide by cfg.cs.
        cfg.cs = float(cfg.cs * std::sqrt(cells / double(s.maxGridCells)));
        err << "nav mesh: map too large for cell size " << s.cellSize << ", using " << cfg.cs << '\n';
        s.cellSize = cfg.cs;
    }
    // Recast stores span heights in a limited number of bits. This only warns, and the build goes
    // on.
    if ((bmax.y - bmin.y) / cfg.ch > float(RC_SPAN_MAX_HEIGHT))
        err << "nav mesh: map taller than " << RC_SPAN_MAX_HEIGHT * cfg.ch << " m, its top is clipped\n";
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // World sizes become whole voxels, rounded to the cautious side: height and radius up, climb
    // down. A height of 2 with voxels of 0.3 gives 7, while a climb of 0.5 with voxels of 0.2
    // gives 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    // Recast expects this in cells, and 0 means edges are not split by length.
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The setting is the side of a square in cells and Recast wants an area, so 8 becomes 64.
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    // Recast takes either 0, for no extra samples, or at least 0.9 cells. A distance of 6 with
    // cells of 0.3 becomes 1.8 world units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcVcopy(cfg.bmin, &bmin.x);
    rcVcopy(cfg.bmax, &bmax.x);
    // Needs the padded bounds and the final cell size, both set above.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&log, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        err << "nav mesh: could not allocate a " << cfg.width << " x " << cfg.height << " voxel grid\n";
        return std::nullopt;
    }
    const std::vector<unsigned char> areas = walkableAreas(vertices, tris, s);
    // Taking the address of the first vertex requires a non-empty list; build() ensures that by
    // rejecting empty index lists and indices past the end.
    if (!rcRasterizeTriangles(&log, &vertices[0].x, int(vertices.size()), tris.data(), areas.data(),
                              int(areas.size()), *solid, cfg.walkableClimb)) {
        err << "nav mesh: could not rasterise the map triangles\n";
        return std::nullopt;
    }
    // The order of the filters matters. This one makes low steps such as kerbs walkable, and the
    // next two then remove ledges and spots without enough headroom; run later, it could bring
    // some of those back.
    rcFilterLowHangingWalkableObstacles(&log, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&log, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&log, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&log, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        err << "nav mesh: could not build the compact heightfield\n";
        return std::nullopt;
    }
    // The compact form replaces the voxel grid, so the grid is freed now to keep peak memory down.
    solid.reset();
    // Shrinking the area by the agent's radius lets routes treat the vehicle as a point. The
    // distance field must follow, as it measures the shrunken area, and the regions are grown from
    // it.
    if (!rcErodeWalkableArea(&log, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&log, *chf) ||
        !rcBuildRegions(&log, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        err << "nav mesh: could not split the walkable area into regions\n";
        return std::nullopt;
    }
    // Each region's outline is simplified to within the allowed error before it is cut into
    // polygons.
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&log, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        err << "nav mesh: could not trace the region outlines\n";
        return std::nullopt;
    }
    RecastResult out;
    out.poly.reset(rcAllocPolyMesh());
    // Recast indexes polygon vertices with 16 bits, so a large and detailed map can fail at this
    // step.
    if (!out.poly || !rcBuildPolyMesh(&log, *contours, cfg.maxVertsPerPoly, *out.poly)) {
        err << "nav mesh: could not build polygons (too many vertices for one mesh?)\n";
        return std::nullopt;
    }
    out.detail.reset(rcAllocPolyMeshDetail());
    // Heights are sampled from the compact heightfield, which is why it stays alive until here
    // while the voxel grid does not.
    if (!out.detail ||
        !rcBuildPolyMeshDetail(&log, *out.poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *out.detail)) {
        err << "nav mesh: could not build the height detail\n";
        return std::nullopt;
    }
    return out;
}

} // namespace

// --- Detour mesh -----------------------------------------------------------------------

struct NavMesh::Impl {
    NavBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;
    // The query points into the mesh, so it goes first. Both free functions accept null, which
    // covers an Impl that was only partly set up.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because destroying the pointer to Impl needs its full definition, which the header
// does not have.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::build(std::span<const Vec3> vertices, std::span<const uint32_t> indices,
                                        const NavBuildSettings& settings, std::ostream& err) {
    if (indices.empty()) {
        err << "nav mesh: the map has no triangles\n";
        return nullptr;
    }
    if (indices.size() % 3 != 0) {
        err << "nav mesh: " << indices.size() << " indices do not make whole triangles\n";
        return nullptr;
    }
    // Recast and Detour count in int, so larger sizes would overflow in the casts below.
    if (vertices.size() > std::size_t(std::numeric_limits<int>::max()) ||
        indices.size() > std::size_t(std::numeric_limits<int>::max())) {
        err << "nav mesh: the map has too many triangles for one mesh\n";
        return nullptr;
    }
    std::vector<int> tris(indices.size());
    // The box starts inside out, so the first point sets both corners.
    Vec3 bmin(std::numeric_limits<float>::max()), bmax(std::numeric_limits<float>::lowest());
    // Only vertices that a triangle uses are checked and measured, so a stray unused point neither
    // fails the build nor stretches the grid.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const uint32_t index = indices[i];
        if (index >= vertices.size()) {
            err << "nav mesh: index " << index << " at " << i << " is past the " << vertices.size() << " vertices\n";
            return nullptr;
        }
        const Vec3 v = vertices[index];
        if (!finite(v)) {
            err << "nav mesh: vertex " << index << " is not a finite point\n";
            return nullptr;
        }
        tris[i] = int(index);
        bmin = glm::min(bmin, v);
        bmax = glm::max(bmax, v);
    }

    // This copy travels on to fromTile(), carrying both the repaired values and any enlarged cell
    // size.
    NavBuildSettings s = checked(settings, err);
    std::optional<RecastResult> rc = buildRecast(vertices, tris, bmin, bmax, s, err);
    if (!rc) return nullptr;
    rcPolyMesh& pm = *rc->poly;
    // Finding no ground is a success for Recast, so it has to be caught separately.
    if (pm.npolys == 0) {
        err << "nav mesh: the map has no ground a vehicle can drive on\n";
        return nullptr;
    }
    // Recast leaves the flags for its user to fill in. Without this step the query filter would
    // reject every polygon and no search would find anything.
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // Zeroing leaves the optional parts, such as off-mesh links, empty. The pointers set below
    // only borrow the Recast arrays, so rc must live until the data is packed.
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = rc->detail->meshes;
    params.detailVerts = rc->detail->verts;
    params.detailVertsCount = rc->detail->nverts;
    params.detailTris = rc->detail->tris;
    params.detailTriCount = rc->detail->ntris;
    // Detour wants these in world units, unlike the voxel counts given to Recast.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // The polygon vertices are stored as whole cells from this corner, so it must be sent along
    // with the cell sizes for Detour to place them.
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = pm.cs;
    params.ch = pm.ch;
    // The tree over polygon bounds speeds up finding the polygons near a point.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        err << "nav mesh: could not pack the polygons for the route search (" << pm.nverts << " vertices)\n";
        return nullptr;
    }
    // From here on fromTile() owns data, whether it succeeds or not.
    return fromTile(data, dataSize, s, pm.npolys, err);
}

// Takes the packed polygons (freed here on failure) into a mesh with its route search.
std::unique_ptr<NavMesh> NavMesh::fromTile(unsigned char* data, int dataSize, const NavBuildSettings& s, int polygons,
                                           std::ostream& err) {
    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    impl->polygons = polygons;
    impl->mesh = dtAllocNavMesh();
    // With this flag a loaded mesh owns the bytes and frees them itself; only when loading fails
    // are they still ours to free.
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // a tile that failed to load is not kept by the mesh
        err << "nav mesh: could not load the polygons into the route search\n";
        return nullptr;
    }
    impl->query = dtAllocNavMeshQuery();
    // No dtFree here: the mesh has taken the bytes, and leaving the function destroys impl, which
    // frees them with it.
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, s.maxSearchNodes))) {
        err << "nav mesh: could not set up the route search\n";
        return nullptr;
    }
    // A polygon passes if it has at least one included flag and no excluded one.
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

// --- keeping a built mesh ----------------------------------------------------------------
// The bytes: the cell size it was built with (a huge map coarsens it), the polygon count, then
// Detour's own tile data (which carries its magic number and version).

namespace {
// The two fields are written back to back without padding, 4 + 4 = 8 bytes.
constexpr std::size_t kKeptHeader = sizeof(float) + sizeof(std::int32_t);
}

uint64_t NavMesh::buildKey(std::span<const Vec3> vertices, std::span<const uint32_t> indices,
                          const NavBuildSettings& st) {
    // A mesh kept by another build of this file is not taken: the way it is built may differ.
    Hasher h;
    // The counts go in before the contents, so the point where vertices end and indices begin is
    // part of the key.
    h.text(__DATE__ " " __TIME__).value(DT_NAVMESH_VERSION).value(uint64_t(vertices.size())).value(uint64_t(indices.size()));
    h.bytes(vertices.data(), vertices.size_bytes()).bytes(indices.data(), indices.size_bytes());
    // Settings are hashed as given, before checked() or a coarser grid changes them, so the key
    // can be computed without building. The search extents, node limit and path limit are left out
    // because they affect queries and not the stored polygons.
    for (float f : {st.cellSize, st.cellHeight, st.agentRadius, st.agentHeight, st.agentMaxClimb, st.agentMaxSlope,
                    st.regionMinSize, st.regionMergeSize, st.edgeMaxLength, st.edgeMaxError, st.detailSampleDistance,
                    st.detailSampleMaxError})
        h.value(f);
    // Widening to a fixed type gives the flag and the cell limit the same number of bytes
    // everywhere.
    h.value(st.vertsPerPoly).value(uint64_t(st.twoSidedTriangles)).value(uint64_t(st.maxGridCells));
    return h.digest();
}

std::vector<uint8_t> NavMesh::toBytes() const {
    const dtNavMesh& mesh = *m_impl->mesh;
    // The mesh is always made from a single tile, so slot 0 holds all of it.
    const dtMeshTile* tile = mesh.getTile(0);
    // An empty result means there was nothing to save; fromBytes() rejects it as too short.
    if (!tile || !tile->data || tile->dataSize <= 0) return {};
    std::vector<uint8_t> out(kKeptHeader + std::size_t(tile->dataSize));
    // This is the size after any coarsening, which the caller's own settings would not reveal.
    const float cell = m_impl->settings.cellSize;
    const std::int32_t polygons = m_impl->polygons;
    // Copied byte by byte because a byte buffer promises no alignment for wider types.
    std::memcpy(out.data(), &cell, sizeof cell);
    std::memcpy(out.data() + sizeof cell, &polygons, sizeof polygons);
    std::memcpy(out.data() + kKeptHeader, tile->data, std::size_t(tile->dataSize));
    return out;
}

std::unique_ptr<NavMesh> NavMesh::fromBytes(std::span<const uint8_t> bytes, const NavBuildSettings& settings,
                                            std::ostream& err) {
    // There must be room for our fields and a full Detour header, since Detour reads that header
    // when it loads the tile. It checks the magic number and version itself.
    if (bytes.size() < kKeptHeader + sizeof(dtMeshHeader) ||
        bytes.size() - kKeptHeader > std::size_t(std::numeric_limits<int>::max())) {
        err << "nav mesh: kept bytes are no navigation mesh\n";
        return nullptr;
    }
    // Runs before the stored cell size is copied in, so that value replaces the requested one and
    // settings() reports what the polygons were built with.
    NavBuildSettings s = checked(settings, err);
    std::int32_t polygons = 0;
    std::memcpy(&s.cellSize, bytes.data(), sizeof s.cellSize);
    std::memcpy(&polygons, bytes.data() + sizeof s.cellSize, sizeof polygons);
    const int size = int(bytes.size() - kKeptHeader);
    // Must come from Detour's allocator, because the mesh or fromTile() later releases it with
    // dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(std::size_t(size), DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, bytes.data() + kKeptHeader, std::size_t(size));
    return fromTile(data, size, s, polygons, err);
}

// --- queries ---------------------------------------------------------------------------

int NavMesh::polygonCount() const { return m_impl->polygons; }

// These can differ from what was passed in: unusable values were replaced, and the cell size may
// be larger.
const NavBuildSettings& NavMesh::settings() const { return m_impl->settings; }

// The extents reach that far to each side of the point, so (4,8,4) searches a box of 8 by 16 by 8.
std::optional<Vec3> NavMesh::nearestPoint(Vec3 point, Vec3 extents) const {
    if (!finite(point) || !finite(extents) || extents.x <= 0.f || extents.y <= 0.f || extents.z <= 0.f)
        return std::nullopt;
    dtPolyRef ref = 0;
    Vec3 nearest = point;
    const dtStatus status = m_impl->query->findNearestPoly(&point.x, &extents.x, &m_impl->filter, &ref, &nearest.x);
    // Finding nothing in the box is not an error for Detour; it succeeds with a reference of 0, so
    // both cases are tested.
    if (dtStatusFailed(status) || ref == 0) return std::nullopt;
    return nearest;
}

// There are three outcomes: no value when an end is not finite or has no ground within the search
// box, an empty list when both ends are on the mesh but no complete route was found, and otherwise
// the corners from start to goal. The search writes to the query's node pool even though the
// method is const, so calls on one mesh must not overlap.
std::optional<std::vector<Vec3>> NavMesh::findPath(Vec3 from, Vec3 to) const {
    const Impl& m = *m_impl;
    if (!finite(from) || !finite(to)) return std::nullopt;
    const Vec3 ext = m.settings.searchExtents;
    dtPolyRef startRef = 0, endRef = 0;
    // The ends are moved onto the mesh, so the route starts and finishes at these points rather
    // than at exactly from and to.
    Vec3 start = from, end = to;
    if (dtStatusFailed(m.query->findNearestPoly(&from.x, &ext.x, &m.filter, &startRef, &start.x)) || startRef == 0)
        return std::nullopt;
    if (dtStatusFailed(m.query->findNearestPoly(&to.x, &ext.x, &m.filter, &endRef, &end.x)) || endRef == 0)
        return std::nullopt;

    // A route crossing more polygons than this is cut off; its last polygon is then not the
    // goal's, and the check below reports it as no route.
    std::vector<dtPolyRef> corridor(std::size_t(m.settings.maxPathPolygons));
    int corridorSize = 0;
    const dtStatus found = m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, corridor.data(),
                                             &corridorSize, int(corridor.size()));
    // A partial corridor ends at the reachable spot nearest the goal: that is no route.
    if (dtStatusFailed(found) || dtStatusDetail(found, DT_PARTIAL_RESULT) || corridorSize == 0 ||
        corridor[std::size_t(corridorSize - 1)] != endRef)
        return std::vector<Vec3>{};

    // A corridor of n polygons has n - 1 portals, so at most n + 1 corners.
    std::vector<Vec3> corners(std::size_t(corridorSize) + 2);
    int cornerCount = 0;
    // Pulls the route tight through the corridor, keeping only the turning points. The two nulls
    // skip the per-corner flags and polygon references, which are not needed here.
    const dtStatus straight = m.query->findStraightPath(&start.x, &end.x, corridor.data(), corridorSize,
                                                        &corners[0].x, nullptr, nullptr, &cornerCount,
                                                        int(corners.size()));
    if (dtStatusFailed(straight) || cornerCount == 0) return std::vector<Vec3>{};
    corners.resize(std::size_t(cornerCount));
    // The last corner can differ slightly from the goal through rounding, so anything within a
    // thousandth of a unit counts as reached and adds no duplicate point.
    if (glm::distance(corners.back(), end) > 1e-3f) corners.push_back(end);  // never cut short of the goal
    return corners;
}

} // namespace engine
