#include "tools/assets/Level.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace vorn::assets {

namespace {

// ---- Layout frame -------------------------------------------------------------
// Most of the level is placed in the player's start frame: d units along the
// initial view direction and s units to its right, on the ground plane (x, z).
const glm::vec2 kStartXZ{facts::startPose.playerBody.x, facts::startPose.playerBody.z};
const glm::vec2 kForward{static_cast<float>(std::sin(glm::radians(double{facts::startPose.yawDegrees}))),
                         static_cast<float>(std::cos(glm::radians(double{facts::startPose.yawDegrees})))};
const glm::vec2 kRight{-kForward.y, kForward.x};

glm::vec2 at(float d, float s) { return kStartXZ + d * kForward + s * kRight; }

// The village square, right of the start and within the sun's shadow map.
const glm::vec2 kVillage = at(-8.0f, 106.0f);

// Yaw (degrees about +y) that turns a local +z front towards the player's start.
const float kFacingStart = facts::startPose.yawDegrees + 180.0f;

// ---- Terrain ------------------------------------------------------------------
constexpr float kTerrainTile = 8.0f;  // world units per grass texture tile
// Fine grid over the play area, coarse rows for the hills around it.
constexpr float kFineMinX = -176.0f, kFineMaxX = 28.0f, kFineMinZ = -110.0f, kFineMaxZ = 52.0f;
constexpr float kFineStep = 6.0f, kCoarseStep = 15.0f;
constexpr int kCoarseRows = 3;
// The play area, from the start past the village to the meadow of the big cube; the
// hills rise outside it to a ring that hides the horizon.
constexpr float kPlayMinX = -168.0f, kPlayMaxX = 16.0f, kPlayMinZ = -100.0f, kPlayMaxZ = 42.0f;
constexpr float kHillRise = 30.0f;  // units over which the hills reach full height

constexpr float kStartGround = 1.5f;  // below the sphere's lowest point (y = 2) at the start
constexpr float kBrookLevel = 1.6f;
// The meadow under the big cube's run lies low enough that the cube, its small cubes
// and their corners stay clear above it.
constexpr float kMeadowLevel = 0.9f;

struct FlatSpot {
  glm::vec2 centre;
  float radius;
  float level;
};

const glm::vec2 kPondCentre = at(28.0f, -3.0f);
const glm::vec2 kFarmhouse = at(47.0f, 8.0f);
const glm::vec2 kBridge = at(-3.0f, 63.5f);
// The brook, upstream first. It rises in the meadow south of the way to the cube, so
// the way passes its source on dry ground.
const glm::vec2 kBrookPoints[4] = {at(-16.0f, 63.0f), at(2.0f, 64.0f), at(20.0f, 66.0f), at(38.0f, 69.0f)};

float rollingGround(glm::vec2 p) {
  return 2.0f + 0.8f * std::sin(0.045f * p.x + 0.4f) * std::cos(0.05f * p.y - 0.3f) +
         0.4f * std::sin(0.09f * p.y + 0.11f * p.x);
}

const std::vector<FlatSpot>& flatSpots() {
  static const std::vector<FlatSpot> spots = [] {
    std::vector<FlatSpot> s = {
        {kStartXZ, 6.0f, kStartGround},
        {kPondCentre, 6.0f, 1.7f},
        {kFarmhouse, 8.0f, 2.0f},
        {kVillage, 26.0f, 2.2f},
    };
    for (float z = kCubeRunStart.z - 4.0f; z <= kCubeRunEnd.z + 4.0f; z += 8.0f)
      s.push_back({{kCubeRunStart.x, z}, 7.0f, kMeadowLevel});
    for (std::size_t i = 0; i < std::size(kBrookPoints); ++i) {
      s.push_back({kBrookPoints[i], 5.0f, kBrookLevel});
      if (i > 0) s.push_back({(kBrookPoints[i - 1] + kBrookPoints[i]) * 0.5f, 5.0f, kBrookLevel});
    }
    return s;
  }();
  return spots;
}

float smoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The designed height field; the mesh samples it at the grid points.
float designedHeight(glm::vec2 p) {
  float h = rollingGround(p);
  for (const FlatSpot& spot : flatSpots()) {
    const float w = 1.0f - smoothStep(spot.radius, spot.radius + 8.0f, glm::distance(p, spot.centre));
    h += (spot.level - h) * w;
  }
  const float dx = std::max({kPlayMinX - p.x, 0.0f, p.x - kPlayMaxX});
  const float dz = std::max({kPlayMinZ - p.y, 0.0f, p.y - kPlayMaxZ});
  const float outside = std::sqrt(dx * dx + dz * dz);
  const float ridge = 26.0f + 8.0f * std::sin(0.06f * p.x + 0.05f * p.y);
  return h + ridge * smoothStep(0.0f, kHillRise, outside);
}

std::vector<float> gridLines(float fineMin, float fineMax) {
  std::vector<float> lines;
  for (int i = kCoarseRows; i >= 1; --i) lines.push_back(fineMin - i * kCoarseStep);
  for (float v = fineMin; v <= fineMax + 0.001f; v += kFineStep) lines.push_back(v);
  for (int i = 1; i <= kCoarseRows; ++i) lines.push_back(lines.back() + kCoarseStep);
  return lines;
}

struct TerrainGrid {
  std::vector<float> xs, zs;
  std::vector<float> heights;  // xs.size() × zs.size(), x fastest
  float at(std::size_t i, std::size_t j) const { return heights[j * xs.size() + i]; }
};

const TerrainGrid& terrainGrid() {
  static const TerrainGrid grid = [] {
    TerrainGrid g;
    g.xs = gridLines(kFineMinX, kFineMaxX);
    g.zs = gridLines(kFineMinZ, kFineMaxZ);
    for (float z : g.zs) {
      for (float x : g.xs) g.heights.push_back(designedHeight({x, z}));
    }
    return g;
  }();
  return grid;
}

// Each cell is cut along its (x0, z0)–(x1, z1) diagonal.
MeshData landscapeMesh() {
  const TerrainGrid& g = terrainGrid();
  std::vector<Face> faces;
  for (std::size_t j = 0; j + 1 < g.zs.size(); ++j) {
    for (std::size_t i = 0; i + 1 < g.xs.size(); ++i) {
      const glm::vec3 p00(g.xs[i], g.at(i, j), g.zs[j]);
      const glm::vec3 p10(g.xs[i + 1], g.at(i + 1, j), g.zs[j]);
      const glm::vec3 p01(g.xs[i], g.at(i, j + 1), g.zs[j + 1]);
      const glm::vec3 p11(g.xs[i + 1], g.at(i + 1, j + 1), g.zs[j + 1]);
      faces.push_back({p00, p01, p11});
      faces.push_back({p00, p11, p10});
    }
  }
  return meshFromFaces(facts::names.landscape, "grass", faces, kTerrainTile);
}

// ---- Objects --------------------------------------------------------------------
constexpr float kSink = 0.3f;  // how far objects reach below the ground, so none floats
constexpr float kPropTile = 2.0f;
constexpr float kWallTile = 3.0f;

// The lowest ground under a footprint of the given radius around p.
float groundUnder(glm::vec2 p, float radius) {
  float h = landscapeHeight(p.x, p.y);
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4.0;
    h = std::min(h, landscapeHeight(p.x + radius * static_cast<float>(std::cos(a)),
                                    p.y + radius * static_cast<float>(std::sin(a))));
  }
  return h;
}

class LevelBuilder {
 public:
  std::vector<LevelObject> objects;

  void add(const std::string& name, const std::string& material, const std::vector<Face>& faces,
           float tile = kPropTile) {
    objects.push_back({meshFromFaces(name, material, faces, tile), BodyShape::ConvexHull});
  }

  // A broadleaf tree: "<prefix>_Tree" trunk and "<prefix>_Leaf" crown.
  void broadleaf(const std::string& prefix, glm::vec2 p, float scale) {
    const float base = groundUnder(p, 0.8f * scale) - kSink;
    const float trunkHeight = 4.6f * scale;
    const glm::mat4 m = placement({p.x, base, p.y}, 0.0f);
    add(prefix + "_Tree", "bark", transformed(prismFaces(7, 0.8f * scale, 0.55f * scale, trunkHeight), m));
    const glm::mat4 crown = glm::translate(m, {0.0f, trunkHeight + 2.0f * scale, 0.0f});
    add(prefix + "_Leaf", "leaves", transformed(blobFaces(glm::vec3(3.0f, 2.6f, 3.0f) * scale), crown));
  }

  // A conifer: a trunk with a tall cone of needles.
  void conifer(const std::string& prefix, glm::vec2 p, float scale) {
    const float base = groundUnder(p, 0.6f * scale) - kSink;
    const glm::mat4 m = placement({p.x, base, p.y}, 0.0f);
    add(prefix + "_Tree", "bark", transformed(prismFaces(7, 0.6f * scale, 0.4f * scale, 3.6f * scale), m));
    const glm::mat4 cone = glm::translate(m, {0.0f, 2.9f * scale, 0.0f});
    add(prefix + "_Leaf", "pine", transformed(prismFaces(8, 2.8f * scale, 0.0f, 7.0f * scale), cone));
  }

  void bush(const std::string& name, glm::vec2 p, float radius) {
    const float base = groundUnder(p, radius) - kSink;
    add(name, "leaves", transformed(blobFaces({radius, radius * 0.75f, radius}), placement({p.x, base + radius * 0.55f, p.y}, 0.0f)));
  }

  void hedge(const std::string& name, glm::vec2 p, float yaw, float length) {
    const float base = groundUnder(p, length / 2.0f) - kSink;
    add(name, "leaves", transformed(boxFaces({length / 2.0f, 0.8f, 0.7f}, {0.0f, 0.8f, 0.0f}), placement({p.x, base, p.y}, yaw)));
  }

  // A clump of grass blades: thin four-sided spikes leaning outwards.
  void grassTuft(const std::string& name, glm::vec2 p) {
    const float base = groundUnder(p, 0.9f) - kSink;
    std::vector<Face> faces;
    const float offsets[5][3] = {{0.0f, 0.0f, 1.6f}, {0.5f, 0.2f, 1.2f}, {-0.45f, 0.3f, 1.3f}, {0.2f, -0.5f, 1.1f}, {-0.3f, -0.4f, 1.4f}};
    for (const auto& o : offsets) {
      const glm::mat4 blade = glm::translate(glm::mat4(1.0f), {o[0], 0.0f, o[1]});
      append(faces, transformed(prismFaces(4, 0.28f, 0.0f, o[2] + kSink), blade));
    }
    add(name, "grass", transformed(faces, placement({p.x, base, p.y}, 20.0f)), 1.0f);
  }

  void rock(const std::string& name, glm::vec2 p, glm::vec3 radii, float yaw) {
    const float base = groundUnder(p, radii.x);
    add(name, "stone", transformed(blobFaces(radii), placement({p.x, base + radii.y * 0.5f, p.y}, yaw)));
  }

  // A tall stone seen from afar.
  void standingStone(const std::string& name, glm::vec2 p) {
    const float base = groundUnder(p, 0.9f) - kSink;
    add(name, "stone", transformed(prismFaces(6, 0.9f, 0.6f, 4.5f + kSink), placement({p.x, base, p.y}, 15.0f)), 1.5f);
  }

  void barrel(const std::string& name, glm::vec2 p) {
    const float base = groundUnder(p, 0.6f) - kSink;
    add(name, "planks", transformed(prismFaces(10, 0.6f, 0.6f, 1.3f + kSink), placement({p.x, base, p.y}, 0.0f)), 0.8f);
  }

  void crate(const std::string& name, glm::vec2 p, float yaw) {
    const float base = groundUnder(p, 0.8f) - kSink;
    add(name, "planks", transformed(boxFaces({0.55f, 0.55f + kSink / 2.0f, 0.55f}, {0.0f, 0.55f + kSink / 2.0f, 0.0f}), placement({p.x, base, p.y}, yaw)), 1.1f);
  }

  void haystack(const std::string& name, glm::vec2 p) {
    const float base = groundUnder(p, 1.5f) - kSink;
    std::vector<Face> faces = prismFaces(8, 1.5f, 1.4f, 1.4f);
    append(faces, transformed(prismFaces(8, 1.4f, 0.0f, 1.1f), glm::translate(glm::mat4(1.0f), {0.0f, 1.4f, 0.0f})));
    add(name, "straw", transformed(faces, placement({p.x, base, p.y}, 0.0f)), 1.5f);
  }

  void well(const std::string& name, glm::vec2 p) {
    const float base = groundUnder(p, 1.4f) - kSink;
    add(name, "stone", transformed(prismFaces(10, 1.4f, 1.4f, 1.1f + kSink), placement({p.x, base, p.y}, 0.0f)), 1.5f);
  }

  void lampPost(const std::string& name, glm::vec2 p) {
    const float base = groundUnder(p, 0.3f) - kSink;
    std::vector<Face> faces = prismFaces(6, 0.15f, 0.12f, 3.6f);
    append(faces, boxFaces({0.3f, 0.35f, 0.3f}, {0.0f, 3.9f, 0.0f}));
    add(name, "planks", transformed(faces, placement({p.x, base, p.y}, 0.0f)), 1.0f);
  }

  void bench(const std::string& name, glm::vec2 p, float yaw) {
    const float base = groundUnder(p, 1.0f) - kSink;
    std::vector<Face> faces = boxFaces({1.0f, 0.06f, 0.3f}, {0.0f, 0.75f, 0.0f});
    append(faces, boxFaces({0.08f, 0.4f, 0.25f}, {-0.85f, 0.4f, 0.0f}));
    append(faces, boxFaces({0.08f, 0.4f, 0.25f}, {0.85f, 0.4f, 0.0f}));
    add(name, "planks", transformed(faces, placement({p.x, base, p.y}, yaw)), 1.0f);
  }

  // Posts about every 2.4 units with two rails, from a to b.
  void fence(const std::string& name, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    const float yaw = glm::degrees(std::atan2(-d.y, d.x));
    const glm::vec2 mid = (a + b) * 0.5f;
    const float base = std::min(groundUnder(a, 0.2f), groundUnder(b, 0.2f)) - kSink;
    const int posts = std::max(2, static_cast<int>(std::ceil(length / 2.4f)) + 1);
    std::vector<Face> faces;
    const float postHeight = 1.3f + kSink;
    for (int i = 0; i < posts; ++i) {
      const float x = -length / 2.0f + length * i / (posts - 1);
      append(faces, boxFaces({0.12f, postHeight / 2.0f, 0.12f}, {x, postHeight / 2.0f, 0.0f}));
    }
    for (float y : {0.65f + kSink, 1.1f + kSink}) {
      append(faces, boxFaces({length / 2.0f, 0.07f, 0.05f}, {0.0f, y, 0.0f}));
    }
    add(name, "planks", transformed(faces, placement({mid.x, base, mid.y}, yaw)), 1.2f);
  }

  struct WindowSpec {
    std::string glass;  // name of the window pane
    std::string frame;  // name of its frame, or empty
    float x;            // across the front, from the centre
    float y;            // centre height above the floor
  };

  // Walls "House_<n>" (or the given name), a gable "Roof_<n>", a door and the
  // windows on the front (local +z); a chimney when asked.
  void house(const std::string& walls, const std::string& roof, const std::string& door, glm::vec2 p, float yaw,
             glm::vec3 size, const std::vector<WindowSpec>& windows, const std::string& chimney) {
    const float w = size.x, h = size.y, d = size.z;
    const float base = groundUnder(p, 0.5f * std::sqrt(w * w + d * d));
    const glm::mat4 m = placement({p.x, base, p.y}, yaw);
    add(walls, "plaster", transformed(boxFaces({w / 2.0f, (h + kSink) / 2.0f, d / 2.0f}, {0.0f, (h - kSink) / 2.0f, 0.0f}), m), kWallTile);
    add(roof, "roof", transformed(gableRoofFaces(w + 0.8f, d + 0.8f, 0.45f * w), glm::translate(m, {0.0f, h, 0.0f})), kWallTile);
    if (!door.empty()) {
      add(door, "planks", transformed(boxFaces({0.7f, 1.15f, 0.12f}, {0.0f, 1.15f - kSink / 2.0f, d / 2.0f + 0.02f}), m), 1.0f);
    }
    for (const WindowSpec& win : windows) {
      // The pane reaches deep into the wall, so a fast paint ball that sinks into
      // the wall in one physics step still touches the pane.
      add(win.glass, "glass", transformed(boxFaces({0.75f, 0.75f, 0.62f}, {win.x, win.y, d / 2.0f - 0.37f}), m), 1.5f);
      if (!win.frame.empty()) {
        add(win.frame, win.frame.find("Leaf") != std::string::npos ? "leaves" : "planks",
            transformed(boxFaces({0.98f, 0.98f, 0.3f}, {win.x, win.y, d / 2.0f - 0.18f}), m), 1.0f);
      }
    }
    if (!chimney.empty()) {
      add(chimney, "stone", transformed(boxFaces({0.4f, 1.3f, 0.4f}, {w / 4.0f, h + 0.45f * w * 0.5f + 0.6f, -d / 6.0f}), m), 1.0f);
    }
  }

  // The brook "Brook_water_<n>", one piece from each point to the next, its surface
  // just above the flattened bank. Pieces meet in mitred joints with a narrow gap, so
  // that no two of them overlap: overlapping water surfaces fight over the depth.
  void brook(const glm::vec2* points, std::size_t count) {
    constexpr float kHalfWidth = 1.6f;
    constexpr float kJointGap = 0.05f;
    const float top = kBrookLevel + 0.15f, bottom = kBrookLevel - 0.85f;
    auto across = [](glm::vec2 along) { return glm::vec2(-along.y, along.x); };
    // Half the cross-section at each point: square to the brook at its ends, along the
    // bisector at a bend, long enough to keep the full width.
    std::vector<glm::vec2> halfSection(count);
    for (std::size_t i = 0; i < count; ++i) {
      const glm::vec2 in = glm::normalize(points[std::max<std::size_t>(i, 1)] - points[std::max<std::size_t>(i, 1) - 1]);
      const glm::vec2 out = glm::normalize(points[std::min(i + 1, count - 1)] - points[std::min(i + 1, count - 1) - 1]);
      const glm::vec2 mitre = glm::normalize(across(in) + across(out));
      halfSection[i] = mitre * (kHalfWidth / glm::dot(mitre, across(out)));
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
      const glm::vec2 along = glm::normalize(points[i + 1] - points[i]);
      const glm::vec2 a = points[i] + (i > 0 ? along * (kJointGap / 2.0f) : glm::vec2(0.0f));
      const glm::vec2 b = points[i + 1] - (i + 2 < count ? along * (kJointGap / 2.0f) : glm::vec2(0.0f));
      // Corners seen from above: left and right of a (upstream) and of b.
      const glm::vec2 al = a + halfSection[i], ar = a - halfSection[i];
      const glm::vec2 bl = b + halfSection[i + 1], br = b - halfSection[i + 1];
      auto up = [top](glm::vec2 p) { return glm::vec3(p.x, top, p.y); };
      auto down = [bottom](glm::vec2 p) { return glm::vec3(p.x, bottom, p.y); };
      std::vector<Face> faces = {
          {up(al), up(bl), up(br), up(ar)},          // surface
          {down(ar), down(br), down(bl), down(al)},  // bed
          {down(br), down(ar), up(ar), up(br)},      // right bank
          {down(al), down(bl), up(bl), up(al)},      // left bank
          {down(ar), down(al), up(al), up(ar)},      // upstream end
          {down(bl), down(br), up(br), up(bl)},      // downstream end
      };
      add("Brook_water_0" + std::to_string(i + 1), "water", faces, 4.0f);
    }
  }

  void pond(const std::string& name, glm::vec2 p, float radius) {
    const float level = landscapeHeight(p.x, p.y);
    add(name, "water", transformed(prismFaces(12, radius, radius, 1.0f), placement({p.x, level - 0.85f, p.y}, 0.0f)), 4.0f);
  }

  void bridge(const std::string& name, glm::vec2 p, float yaw) {
    const float deck = kBrookLevel + 0.45f;
    std::vector<Face> faces = boxFaces({1.6f, 0.15f, 3.2f}, {0.0f, deck, 0.0f});
    append(faces, boxFaces({0.08f, 0.45f, 3.2f}, {-1.5f, deck + 0.6f, 0.0f}));
    append(faces, boxFaces({0.08f, 0.45f, 3.2f}, {1.5f, deck + 0.6f, 0.0f}));
    add(name, "planks", transformed(faces, placement({p.x, 0.0f, p.y}, yaw)), 1.5f);
  }
};

// Everything in view of the start and on the meadow towards the village.
void buildFarm(LevelBuilder& b) {
  b.broadleaf("Oak_01", at(16.0f, -7.0f), 1.0f);
  b.broadleaf("Oak_02", at(23.0f, 8.0f), 1.1f);
  b.conifer("Pine_01", at(33.0f, -15.0f), 1.0f);
  b.conifer("Pine_02", at(37.0f, 19.0f), 1.1f);
  b.broadleaf("Oak_03", at(55.0f, -6.0f), 1.2f);
  b.broadleaf("Apple_01", at(40.0f, -22.0f), 0.8f);

  b.bush("Bush_01_Leaf", at(12.0f, 3.0f), 1.4f);
  b.bush("Bush_02_Leaf", at(20.0f, -13.0f), 1.6f);
  b.bush("Bush_03_Leaf", at(30.0f, 11.0f), 1.3f);
  b.hedge("Hedge_01_Leaf", at(41.0f, -11.0f), facts::startPose.yawDegrees + 90.0f, 7.0f);
  b.hedge("Hedge_02_Leaf", at(52.0f, 17.0f), facts::startPose.yawDegrees, 6.0f);
  b.grassTuft("Grass_Tuft_01", at(13.0f, -6.0f));
  b.grassTuft("Grass_Tuft_02", at(19.0f, 3.0f));
  b.grassTuft("Grass_Tuft_03", at(35.0f, -6.0f));

  b.pond("Farm_Pond_water", kPondCentre, 4.5f);

  b.house("House_01", "Roof_01", "Door_01", kFarmhouse, kFacingStart, {8.0f, 4.5f, 6.0f},
          {{"Bay_Window_01", "Window_aligment_01", -2.5f, 2.4f},
           {"Bay_Window_02", "Window_aligment_Ivy_Leaf", 2.5f, 2.4f}},
          "Chimney_01");
  b.fence("Fence_01", at(27.0f, 15.0f), at(27.0f, 22.0f));
  b.fence("Fence_02", at(44.0f, 1.0f), at(38.0f, 1.0f));
  b.rock("Rock_01", at(22.0f, -5.0f), {1.3f, 1.0f, 1.1f}, 30.0f);
  b.rock("Rock_02", at(45.0f, -3.0f), {1.5f, 1.0f, 1.2f}, 75.0f);
  b.barrel("Barrel_01", at(41.0f, 13.0f));
  b.barrel("Barrel_02", at(42.0f, 14.6f));
  b.crate("Crate_01", at(39.0f, 4.5f), 25.0f);
  b.haystack("Haystack_01", at(33.0f, 24.0f));

  // Towards the village, over the brook.
  b.broadleaf("Birch_01", at(6.0f, 30.0f), 0.9f);
  b.broadleaf("Oak_04", at(-2.0f, 47.0f), 1.0f);
  b.conifer("Pine_03", at(14.0f, 52.0f), 1.0f);
  b.bush("Bush_04_Leaf", at(0.0f, 39.0f), 1.5f);
  b.grassTuft("Grass_Tuft_04", at(7.0f, 42.0f));
  b.rock("Rock_03", at(-5.0f, 56.0f), {1.2f, 0.9f, 1.0f}, 10.0f);
  b.brook(kBrookPoints, std::size(kBrookPoints));
  b.bridge("Bridge_01", kBridge, facts::startPose.yawDegrees + 90.0f);
  b.fence("Fence_03", at(-7.0f, 70.0f), at(-7.0f, 80.0f));
  b.fence("Fence_04", at(1.0f, 70.0f), at(1.0f, 80.0f));
}

void buildVillage(LevelBuilder& b) {
  const glm::vec2 v = kVillage;
  auto off = [&](float x, float z) { return v + glm::vec2(x, z); };

  b.well("Well_01", v);
  b.house("House_02", "Roof_02", "Door_02", off(-9.0f, -12.0f), 0.0f, {9.0f, 5.0f, 6.0f},
          {{"Bay_Window_03", "Window_aligment_02", -2.8f, 2.6f}, {"Bay_Window_04", "", 2.8f, 2.6f}}, "Chimney_02");
  b.house("Room_01", "Roof_03", "", off(-1.5f, -12.5f), 0.0f, {4.0f, 3.2f, 4.5f}, {}, "");
  b.house("House_03", "Roof_04", "Door_03", off(13.0f, -8.0f), -40.0f, {7.0f, 4.5f, 6.0f},
          {{"Bay_Window_05", "", -2.0f, 2.4f}, {"Bay_Window_06", "", 2.0f, 2.4f}}, "");
  b.house("House_04", "Roof_05", "Door_04", off(12.0f, 12.0f), 215.0f, {8.0f, 4.8f, 6.5f},
          {{"Bay_Window_07", "", -2.5f, 2.5f}, {"Bay_Window_08", "", 2.5f, 2.5f}}, "Chimney_04");
  b.house("Room.012", "Roof_06", "Door_05", off(-13.0f, 10.0f), 120.0f, {3.6f, 2.8f, 3.4f}, {}, "");

  b.barrel("Barrel_03", off(-3.0f, -7.5f));
  b.barrel("Barrel_04", off(-4.4f, -8.2f));
  b.crate("Crate_02", off(5.0f, 7.0f), 10.0f);
  b.crate("Crate_03", off(6.2f, 7.8f), 40.0f);
  b.bench("Bench_01", off(0.0f, 5.0f), 180.0f);
  b.lampPost("Lamp_Post_01", off(-5.0f, 2.5f));
  b.lampPost("Lamp_Post_02", off(6.0f, -3.0f));
  b.fence("Fence_05", off(-20.0f, -3.0f), off(-20.0f, 6.0f));
  b.fence("Fence_06", off(18.0f, 3.0f), off(24.0f, 3.0f));

  b.broadleaf("Oak_05", off(-2.0f, 18.0f), 1.1f);
  b.conifer("Pine_04", off(-22.0f, -12.0f), 1.2f);
  b.broadleaf("Oak_06", off(24.0f, -4.0f), 1.0f);
  b.hedge("Hedge_03_Leaf", off(4.0f, 17.0f), 0.0f, 8.0f);
  b.grassTuft("Grass_Tuft_05", off(-8.0f, 4.0f));
  b.grassTuft("Grass_Tuft_06", off(9.0f, -1.0f));
}

// The way from the start to the cube's meadow, lamp posts along its south side, and the
// standing stones at the ends of the cube's run.
void buildMeadow(LevelBuilder& b) {
  const glm::vec2 start(facts::startPose.playerBody.x, facts::startPose.playerBody.z);
  const glm::vec2 along = glm::normalize(kWayEnd - start);
  const glm::vec2 left(along.y, -along.x);
  const float length = glm::distance(start, kWayEnd);
  int post = 3;
  for (float t : {0.3f, 0.45f, 0.6f, 0.75f, 0.9f}) {
    b.lampPost("Lamp_Post_0" + std::to_string(post++), start + along * (t * length) + left * 5.5f);
  }
  b.standingStone("Standing_Stone_01", {kCubeRunStart.x - 6.0f, kCubeRunStart.z - 3.0f});
  b.standingStone("Standing_Stone_02", {kCubeRunEnd.x - 6.0f, kCubeRunEnd.z + 3.0f});
}

}  // namespace

const std::vector<LevelMaterial>& levelMaterials() {
  static const std::vector<LevelMaterial> materials = {
      {"grass", Surface::Grass, "grass.jpg"},     {"bark", Surface::Bark, "bark.jpg"},
      {"leaves", Surface::Leaves, "leaves.jpg"},  {"pine", Surface::PineNeedles, "pine.jpg"},
      {"roof", Surface::RoofTiles, "roof.jpg"},   {"plaster", Surface::Plaster, "plaster.jpg"},
      {"planks", Surface::Planks, "planks.jpg"},  {"stone", Surface::Stone, "stone.jpg"},
      {"water", Surface::Water, "water.jpg"},     {"glass", Surface::Glass, "glass.jpg"},
      {"straw", Surface::Straw, "straw.jpg"},
  };
  return materials;
}

float landscapeHeight(float x, float z) {
  const TerrainGrid& g = terrainGrid();
  auto cell = [](const std::vector<float>& lines, float v) {
    const auto it = std::upper_bound(lines.begin(), lines.end(), v);
    const auto i = static_cast<std::size_t>(std::distance(lines.begin(), it));
    return std::clamp<std::size_t>(i, 1, lines.size() - 1) - 1;
  };
  const std::size_t i = cell(g.xs, x);
  const std::size_t j = cell(g.zs, z);
  const float a = std::clamp((x - g.xs[i]) / (g.xs[i + 1] - g.xs[i]), 0.0f, 1.0f);
  const float b = std::clamp((z - g.zs[j]) / (g.zs[j + 1] - g.zs[j]), 0.0f, 1.0f);
  const float h00 = g.at(i, j), h10 = g.at(i + 1, j), h01 = g.at(i, j + 1), h11 = g.at(i + 1, j + 1);
  if (b >= a) return h00 + (h11 - h01) * a + (h01 - h00) * b;
  return h00 + (h10 - h00) * a + (h11 - h10) * b;
}

std::vector<LevelObject> buildLevel() {
  LevelBuilder builder;
  builder.objects.push_back({landscapeMesh(), BodyShape::TriangleMesh});
  buildFarm(builder);
  buildVillage(builder);
  buildMeadow(builder);
  return builder.objects;
}

}  // namespace vorn::assets
