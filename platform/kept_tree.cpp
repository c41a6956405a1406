/*
 * Writes a Bullet triangle tree as bytes and makes a tree from them again, refusing bytes that do
 * not fit the mesh. keyOf() hashes the mesh to name its tree, builtFor() builds one from a shape,
 * bytes() stores it behind a fixed-size header, and read() restores it. read() checks the header
 * and the exact length before it copies anything, then recomputes the quantization from the kept
 * bounds, and last walks the copied nodes and subtrees. It gives up with a null pointer at the
 * first mismatch.
 */
#include "platform/kept_tree.hpp"

#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// The bytes: a header (a mark, the triangle count, the shape's bounds, the tree's quantization
// and sizes), then the tree's nodes and its subtree headers as the library lays them out.
constexpr uint32_t kMark = 0x32657274; // "tre2"
// Header fills 84 of these bytes and the rest stay zero; the nodes start at byte 96 whatever the
// struct's size.
constexpr std::size_t kHeader = 96;
constexpr const char* kMaker = __DATE__ " " __TIME__;
// bytes() and read() count with the plain numbers 16 and 32, so a library build with other sizes
// must not compile.
static_assert(sizeof(btQuantizedBvhNode) == 16 && sizeof(btBvhSubtreeInfo) == 32);

struct Header {
    uint32_t mark, triangles;
    float meshMin[3], meshMax[3];
    float bvhMin[3], bvhMax[3], quantization[3];
    int32_t curNodeIndex, nodes, subtrees, traversal;
};
static_assert(sizeof(Header) <= kHeader);

void put(float out[3], const btVector3& v) {
    for (int a = 0; a < 3; ++a) out[a] = v[a];
}
btVector3 vec(const float in[3]) { return btVector3(in[0], in[1], in[2]); }
bool finite(const float v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
// Compares bits, not values, so 0 and -0 count as different. Only x, y and z take part; the
// vector's fourth component is left out.
bool sameBits(const float kept[3], const btVector3& v) {
    float now[3];
    put(now, v);
    return std::memcmp(kept, now, sizeof now) == 0;
}

} // namespace

uint64_t KeptTree::keyOf(const btStridingMeshInterface& mesh) {
    Hasher h;
    h.text(kKind).text(kMaker).value(BT_BULLET_VERSION).value(int(sizeof(btScalar))).value(mesh.getNumSubParts());
    for (int part = 0; part < mesh.getNumSubParts(); ++part) {
        const unsigned char *vertices = nullptr, *indices = nullptr;
        int numVertices = 0, vertexStride = 0, indexStride = 0, numFaces = 0;
        PHY_ScalarType vertexType, indexType;
        mesh.getLockedReadOnlyVertexIndexBase(&vertices, numVertices, vertexType, vertexStride, &indices, indexStride, numFaces,
                                              indexType, part);
        h.value(numVertices).value(vertexStride).value(int(vertexType)).value(numFaces).value(indexStride).value(int(indexType));
        // Whole strides are hashed, including any bytes between the positions. A change in those
        // gives a new key too, which at worst costs a rebuild.
        h.bytes(vertices, std::size_t(numVertices) * std::size_t(vertexStride));
        h.bytes(indices, std::size_t(numFaces) * std::size_t(indexStride));
        mesh.unLockReadOnlyVertexBase(part);
    }
    // The scaling is held apart from the stored vertices, so the same vertices at another scale
    // would otherwise share a key.
    const btVector3& scale = mesh.getScaling();
    h.value(float(scale.x())).value(float(scale.y())).value(float(scale.z()));
    return h.digest();
}

std::unique_ptr<KeptTree> KeptTree::builtFor(const btBvhTriangleMeshShape& shape) {
    auto tree = std::make_unique<KeptTree>();
    // The library's mesh shape builds its tree over its own bounds in just this way.
    tree->build(const_cast<btStridingMeshInterface*>(shape.getMeshInterface()), shape.usesQuantizedAabbCompression(),
                shape.getLocalAabbMin(), shape.getLocalAabbMax());
    tree->m_meshMin = shape.getLocalAabbMin();
    tree->m_meshMax = shape.getLocalAabbMax();
    return tree;
}

BuildCache::Bytes KeptTree::bytes(const btBvhTriangleMeshShape& shape, int triangles) const {
    // Only quantized trees have a kept form. The empty result is shorter than a header, so read()
    // would refuse it.
    if (!m_useQuantization) return {};
    Header h{};
    h.mark = kMark;
    h.triangles = uint32_t(triangles);
    put(h.meshMin, shape.getLocalAabbMin());
    put(h.meshMax, shape.getLocalAabbMax());
    put(h.bvhMin, m_bvhAabbMin);
    put(h.bvhMax, m_bvhAabbMax);
    put(h.quantization, m_bvhQuantization);
    h.curNodeIndex = m_curNodeIndex;
    h.nodes = m_quantizedContiguousNodes.size();
    h.subtrees = m_SubtreeHeaders.size();
    h.traversal = int32_t(m_traversalMode);
    // A tree with 4 node slots and 1 subtree takes 96 + 64 + 32 = 192 bytes.
    BuildCache::Bytes out(kHeader + std::size_t(h.nodes) * 16 + std::size_t(h.subtrees) * 32, 0);
    std::memcpy(out.data(), &h, sizeof h);
    if (h.nodes) std::memcpy(out.data() + kHeader, &m_quantizedContiguousNodes[0], std::size_t(h.nodes) * 16);
    if (h.subtrees)
        std::memcpy(out.data() + kHeader + std::size_t(h.nodes) * 16, &m_SubtreeHeaders[0], std::size_t(h.subtrees) * 32);
    return out;
}

std::unique_ptr<KeptTree> KeptTree::read(const BuildCache::Bytes& bytes, int triangles) {
    if (bytes.size() < kHeader || triangles < 1) return nullptr;
    Header h;
    std::memcpy(&h, bytes.data(), sizeof h);
    // A binary tree with one triangle per leaf has 2t - 1 nodes: 9 for 5 triangles. The library
    // sizes its array at 2t, hence one spare slot is allowed below. 64 bits keep the doubling from
    // overflowing.
    const int64_t n = 2 * int64_t(triangles) - 1;
    if (h.mark != kMark || h.triangles != uint32_t(triangles) || h.curNodeIndex != n || h.nodes < n || h.nodes > n + 1 ||
        h.subtrees < 1 || h.subtrees > h.nodes || h.traversal != int32_t(TRAVERSAL_STACKLESS))
        return nullptr;
    // Both counts are known to be positive by now, so the casts are exact. Cut bytes and bytes
    // with a tail both fail here.
    if (bytes.size() != kHeader + std::size_t(h.nodes) * 16 + std::size_t(h.subtrees) * 32) return nullptr;
    if (!finite(h.meshMin) || !finite(h.meshMax)) return nullptr;
    for (int a = 0; a < 3; ++a)
        if (!(h.meshMin[a] <= h.meshMax[a])) return nullptr;

    auto tree = std::make_unique<KeptTree>();
    tree->m_meshMin = vec(h.meshMin);
    tree->m_meshMax = vec(h.meshMax);
    // The quantization follows from the bounds alone; kept values that differ are not this tree's.
    tree->setQuantizationValues(tree->m_meshMin, tree->m_meshMax);
    if (!sameBits(h.bvhMin, tree->m_bvhAabbMin) || !sameBits(h.bvhMax, tree->m_bvhAabbMax) ||
        !sameBits(h.quantization, tree->m_bvhQuantization))
        return nullptr;
    tree->m_curNodeIndex = h.curNodeIndex;
    tree->m_traversalMode = TRAVERSAL_STACKLESS;
    tree->m_quantizedContiguousNodes.resize(h.nodes);
    std::memcpy(&tree->m_quantizedContiguousNodes[0], bytes.data() + kHeader, std::size_t(h.nodes) * 16);
    tree->m_SubtreeHeaders.resize(h.subtrees);
    std::memcpy(&tree->m_SubtreeHeaders[0], bytes.data() + kHeader + std::size_t(h.nodes) * 16, std::size_t(h.subtrees) * 32);
    tree->m_subtreeHeaderCount = h.subtrees;

    // Every leaf names one of the mesh's triangles, each once; every branch skips within the tree;
    // every subtree lies inside it. Walks of the tree then stay inside its arrays.
    const auto& nodes = tree->m_quantizedContiguousNodes;
    std::vector<char> seen(std::size_t(triangles), 0);
    int leaves = 0;
    // Goes over the n nodes in use, not the spare slot, whose content means nothing.
    for (int i = 0; i < int(n); ++i) {
        const btQuantizedBvhNode& node = nodes[i];
        if (node.isLeafNode()) {
            const int t = node.getTriangleIndex();
            // Triangle numbers are per part, and only part 0 is accepted. The range test must come
            // before the look into `seen`.
            if (node.getPartId() != 0 || t < 0 || t >= triangles || seen[std::size_t(t)]) return nullptr;
            seen[std::size_t(t)] = 1;
            ++leaves;
        } else if (node.getEscapeIndex() < 3 || i + int64_t(node.getEscapeIndex()) > n) {
            // The smallest branch spans three nodes, itself and two leaves. With n = 9, a branch
            // at index 4 may skip at most 5 nodes, to just past the end.
            return nullptr;
        }
    }
    // No triangle was seen twice, so equal counts mean that none is left out.
    if (leaves != triangles) return nullptr;
    for (int i = 0; i < h.subtrees; ++i) {
        const btBvhSubtreeInfo& s = tree->m_SubtreeHeaders[i];
        // Added in 64 bits, since two large 32-bit values could overflow and slip under n.
        if (s.m_rootNodeIndex < 0 || s.m_subtreeSize < 1 || int64_t(s.m_rootNodeIndex) + s.m_subtreeSize > n) return nullptr;
    }
    return tree;
}

} // namespace engine
