#include "physics/PhysicsManager.h"

#include <BulletWorldImporter/btBulletWorldImporter.h>

#include <climits>
#include <iostream>
#include <functional>
#include <optional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "base/Facts.h"
#include "physics/PlayerState.h"
#include "physics/WorldFile.h"

namespace {

const btVector3 gravity(0.0f, -9.81f, 0.0f);

// Bodies of the kinds table.
constexpr btScalar pickUpBoxHalfExtent = 0.1f;
constexpr btScalar playerRadius = 2.0f;
constexpr btScalar playerLinearDamping = 0.9f;
const btVector3 playerAngularFactor(0.0f, 1.0f, 0.0f);  // turns about the vertical only
constexpr btScalar shotRadius = 0.2f;
// Continuous collision of shots: a shot that would move farther than its radius in
// one step is swept along its way and stopped where a sphere of the swept radius
// first meets a surface. The swept sphere is smaller than the shot, so the stopped
// shot overlaps the surface and the pair test after the step reports the contact
// (against a triangle mesh it reports true overlaps only).
constexpr btScalar shotCcdMotionThreshold = shotRadius;
constexpr btScalar shotCcdSweptRadius = 0.5f * shotRadius;
const btVector3 groundNormal(0.0f, 1.0f, 0.0f);
constexpr btScalar groundPlaneConstant = 1.0f;

// Player movement: force gains per unit of distance, divided by the frame time.
constexpr float horizontalGain = 500.0f;
constexpr float verticalGain = 10.0f;
constexpr int maxSubSteps = 10;
constexpr btScalar fixedStep = 1.0f / 60.0f;

// A shot's push along the view direction, per shot fired.
constexpr float shotImpulse = 100.0f;
constexpr float shotMass = 1.0f;  // as the player's rifle fires them

btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Basis from the upper-left 3x3 block, origin from the fourth column of a
// column-major matrix; no orthonormalisation, so a scale reaches the engine.
btTransform transformFromColumnMajor(const float* m) {
  const btMatrix3x3 basis(m[0], m[4], m[8],
                          m[1], m[5], m[9],
                          m[2], m[6], m[10]);
  return btTransform(basis, btVector3(m[12], m[13], m[14]));
}

// The filter rule shared by the contact sensors: the default group/mask test plus
// the watched body's own collision override.
struct SensorCallback : btCollisionWorld::ContactResultCallback {
  explicit SensorCallback(btRigidBody& sensorBody) : sensorBody(sensorBody) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) &&
           sensorBody.checkCollideWithOverride(
               static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  // The object of a contact that is not the watched body.
  const btCollisionObject* other(const btCollisionObjectWrapper* wrapper0,
                                 const btCollisionObjectWrapper* wrapper1) const {
    return wrapper0->getCollisionObject() == &sensorBody ? wrapper1->getCollisionObject()
                                                         : wrapper0->getCollisionObject();
  }

  btRigidBody& sensorBody;
};

// World-space box around everything the engine's pair test can report a contact
// with: the shape's bounds (margin included) widened by its margin again and by the
// larger of its own and the global contact breaking threshold. Two such boxes that
// do not overlap bound shapes farther apart than both margins plus any threshold a
// pair manifold can get, so the pair test of their bodies reports nothing.
// Only convex and concave shapes follow that rule; nullopt for any other kind
// (compounds: their children's margins are their own), which is always tested.
struct ReachBox {
  btVector3 min;
  btVector3 max;
};

std::optional<ReachBox> reachBox(const btCollisionObject& object) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape->isConvex() && !shape->isConcave()) return std::nullopt;
  ReachBox box;
  shape->getAabb(object.getWorldTransform(), box.min, box.max);
  const btScalar reach =
      shape->getMargin() +
      btMax(shape->getContactBreakingThreshold(gContactBreakingThreshold), gContactBreakingThreshold);
  box.min -= btVector3(reach, reach, reach);
  box.max += btVector3(reach, reach, reach);
  return box;
}

// False only when both boxes exist and are apart on some axis; a NaN bound never
// separates, so such a pair still goes to the engine.
bool mayTouch(const std::optional<ReachBox>& a, const std::optional<ReachBox>& b) {
  if (!a || !b) return true;
  for (int axis = 0; axis < 3; ++axis) {
    if (a->max[axis] < b->min[axis] || b->max[axis] < a->min[axis]) return false;
  }
  return true;
}

}  // namespace

PhysicsManager::PhysicsManager()
    : collisionConfiguration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(collisionConfiguration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamicsWorld(std::make_unique<btDiscreteDynamicsWorld>(
          dispatcher.get(), broadphase.get(), solver.get(), collisionConfiguration.get())),
      debugDrawer(std::make_unique<BulletDebugDrawer>()) {
  dynamicsWorld->setDebugDrawer(debugDrawer.get());
  dynamicsWorld->getDebugDrawer()->setDebugMode(btIDebugDraw::DBG_DrawWireframe);
  dynamicsWorld->setGravity(gravity);
  dynamicsWorld->setInternalTickCallback(&PhysicsManager::afterInternalStep, this);
}

PhysicsManager::~PhysicsManager() {
  // The importer owns the file's bodies and shapes: it removes and deletes them
  // itself while the world still exists, so nothing is deleted twice below.
  if (worldImporter) worldImporter->deleteAllData();

  btCollisionObjectArray& objects = dynamicsWorld->getCollisionObjectArray();
  for (int i = objects.size() - 1; i >= 0; --i) {
    btCollisionObject* object = objects[i];
    btRigidBody* body = btRigidBody::upcast(object);
    if (body != nullptr && body->getMotionState() != nullptr) delete body->getMotionState();
    dynamicsWorld->removeCollisionObject(object);
    delete object;
  }
  for (int i = 0; i < collisionShapes.size(); ++i) {
    btCollisionShape* shape = collisionShapes[i];
    collisionShapes[i] = nullptr;
    delete shape;
  }
  // The world before the parts it was built on; the drawer outlives the world.
  dynamicsWorld.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  collisionConfiguration.reset();
  debugDrawer.reset();
  worldImporter.reset();
}

void PhysicsManager::addObject(char kind, float mass, const glm::mat4& transform,
                               glm::vec3 size) {
  btCollisionShape* shape = nullptr;
  switch (kind) {
    case 'w':
      loadWorldFile(vorn::facts::worldFileGamePath());
      return;
    case 'b':
      shape = new btBoxShape(btVector3(pickUpBoxHalfExtent, pickUpBoxHalfExtent, pickUpBoxHalfExtent));
      break;
    case 'c':
      shape = new btSphereShape(playerRadius);
      break;
    case 'l':
      shape = new btSphereShape(size.x);
      break;
    case 'p':
      shape = new btStaticPlaneShape(groundNormal, groundPlaneConstant);
      break;
    case 's':
      shape = new btSphereShape(shotRadius);
      break;
    default:
      return;
  }
  collisionShapes.push_back(shape);

  btVector3 inertia(0.0f, 0.0f, 0.0f);
  shape->calculateLocalInertia(mass, inertia);
  auto* motionState = new btDefaultMotionState(transformFromColumnMajor(glm::value_ptr(transform)));
  btRigidBody::btRigidBodyConstructionInfo info(mass, motionState, shape, inertia);
  if (kind == 'c') info.m_linearDamping = playerLinearDamping;
  auto* body = new btRigidBody(info);

  switch (kind) {
    case 'c':
      playerBody = body;
      body->setAngularFactor(playerAngularFactor);
      body->setActivationState(DISABLE_DEACTIVATION);
      break;
    case 's':
      body->setCcdMotionThreshold(shotCcdMotionThreshold);
      body->setCcdSweptSphereRadius(shotCcdSweptRadius);
      shotSpheres.push_back(body);
      break;
    case 'b':
    case 'p':
      body->setFlags(BT_DISABLE_WORLD_GRAVITY);
      gravityFreeBodies.push_back(body);
      break;
    default:
      break;
  }
  dynamicsWorld->addRigidBody(body);
}

void PhysicsManager::loadWorldFile(const std::string& path) {
  const std::string filePath = vorn::facts::assetTreePath(path);
  const auto report = [&filePath](const std::string& why) {
    std::cout << vorn::worldFileReport(filePath, why) << std::endl;
  };
  const char* const noCollision = ": the level has no collision bodies";
  std::vector<char> bytes;
  if (!vorn::readWorldFileBytes(filePath, bytes) || bytes.empty() ||
      bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    report(std::string("cannot be read") + noCollision);
    return;
  }
  if (!worldImporter) worldImporter = std::make_unique<btBulletWorldImporter>(dynamicsWorld.get());
  const int firstNewBody = worldImporter->getNumRigidBodies();

  // A later body of the same name replaces an earlier one. Bodies without a name
  // stay in the world as geometry but cannot be hit by name.
  const std::function<bool()> importAndName = [&] {
    if (!worldImporter->loadFileFromMemory(bytes.data(), static_cast<int>(bytes.size()))) {
      return false;
    }
    for (int i = firstNewBody; i < worldImporter->getNumRigidBodies(); ++i) {
      if (!vorn::checkImportedBody(*worldImporter->getRigidBodyByIndex(i))) return false;
    }
    dynamicsWorld->setGravity(gravity);
    for (int i = firstNewBody; i < worldImporter->getNumRigidBodies(); ++i) {
      btCollisionObject* object = worldImporter->getRigidBodyByIndex(i);
      btRigidBody* body = btRigidBody::upcast(object);
      const char* name = worldImporter->getNameForPointer(object);
      if (body == nullptr || name == nullptr) continue;
      btVector3 min, max;
      body->getAabb(min, max);
      boundsByName[name] = vorn::BoundingBox{toGlm(min), toGlm(max)};
      bodiesByName[name] = object;
    }
    return true;
  };
  // The dry run works on a copy of this very process, so the real import below
  // meets the same memory it met and reaches the same verdict.
  switch (vorn::runInChildProcess(importAndName)) {
    case vorn::ChildRun::Succeeded:
      importAndName();
      if (bodiesByName.empty()) report("names no bodies: no shot can paint the level");
      break;
    case vorn::ChildRun::Failed:
      report(std::string("is damaged") + noCollision);
      break;
    case vorn::ChildRun::TimedOut:
      report("gave no answer within " + std::to_string(vorn::worldFileDryRunLimit.count()) + " s" + noCollision);
      break;
  }
}

std::map<std::string, vorn::BoundingBox> PhysicsManager::getBoundingBoxes() const {
  return boundsByName;
}

glm::vec3 PhysicsManager::updatePlayer(glm::vec3 target, glm::vec3 current, float deltaTime) {
  if (playerBody == nullptr) return current;
  if (deltaTime > 0.0f) {
    const float horizontal = horizontalGain / deltaTime;
    const float vertical = verticalGain / deltaTime;
    playerBody->applyCentralForce(btVector3((target.x - current.x) * horizontal,
                                            (target.y - current.y) * vertical,
                                            (target.z - current.z) * horizontal));
    dynamicsWorld->stepSimulation(deltaTime, maxSubSteps, fixedStep);
  }
  btTransform placement;
  playerBody->getMotionState()->getWorldTransform(placement);
  return toGlm(placement.getOrigin());
}

void PhysicsManager::placePlayer(glm::vec3 position) {
  if (playerBody == nullptr) return;
  const btTransform placement(btMatrix3x3::getIdentity(), toBullet(position));
  playerBody->setWorldTransform(placement);
  playerBody->getMotionState()->setWorldTransform(placement);
  playerBody->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  playerBody->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
}

float PhysicsManager::getPlayerheight() {
  if (playerBody == nullptr || gravityFreeBodies.size() == 0) return 0.0f;
  const btRigidBody* ground = gravityFreeBodies[gravityFreeBodies.size() - 1];
  int height = static_cast<int>(playerBody->getWorldTransform().getOrigin().y() -
                                ground->getWorldTransform().getOrigin().y());

  const auto landscape = bodiesByName.find(vorn::facts::names.landscape);
  btRigidBody* landscapeBody =
      landscape == bodiesByName.end() ? nullptr : btRigidBody::upcast(landscape->second);
  if (landscapeBody != nullptr) {
    struct ContactSensorCallback : SensorCallback {
      ContactSensorCallback(btRigidBody& landscape, int& heightResult)
          : SensorCallback(landscape), heightResult(heightResult) {}
      btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        heightResult = 0;
        return 0;
      }
      int& heightResult;
    } sensor(*landscapeBody, height);
    dynamicsWorld->contactPairTest(landscapeBody, playerBody, sensor);
  }
  return static_cast<float>(height);
}

bool PhysicsManager::moveObjects(const float* objectMatrix, vorn::PlayerState& playerState) {
  // Once collected, the first gravity-free body is the plane, which must stay put.
  if (playerBody == nullptr || gravityFreeBodies.size() == 0 ||
      gravityFreeBodies[0]->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
    return false;
  }
  btRigidBody* box = gravityFreeBodies[0];
  box->setCenterOfMassTransform(transformFromColumnMajor(objectMatrix));

  struct PickUpCallback : SensorCallback {
    PickUpCallback(btRigidBody& player, vorn::PlayerState& playerState)
        : SensorCallback(player), playerState(playerState) {}
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override {
      playerState.addGreenPaint();
      other(wrapper0, wrapper1)->setActivationState(DISABLE_SIMULATION);
      return 0;
    }
    vorn::PlayerState& playerState;
  } sensor(*playerBody, playerState);
  dynamicsWorld->contactPairTest(playerBody, box, sensor);

  if (box->getActivationState() != DISABLE_SIMULATION) return true;
  gravityFreeBodies.removeAtIndex(0);
  destroyBody(box);
  return false;
}

void PhysicsManager::shootSpheres(glm::vec3 backAxis) {
  const btVector3 impulse = -shotImpulse * toBullet(backAxis);
  for (int i = 0; i < shotSpheres.size(); ++i) {
    // A shot lying still has fallen asleep; woken, it flies again with the push.
    shotSpheres[i]->activate(true);
    shotSpheres[i]->applyCentralImpulse(impulse);
  }
}

btRigidBody* PhysicsManager::launchShot(glm::vec3 from, glm::vec3 direction) {
  addObject('s', shotMass, glm::translate(glm::mat4(1.0f), from), glm::vec3(0.0f));
  btRigidBody* ball = shotSpheres[shotSpheres.size() - 1];
  ball->applyCentralImpulse(shotImpulse * toBullet(direction));
  return ball;
}

void PhysicsManager::afterInternalStep(btDynamicsWorld* world, btScalar) {
  static_cast<PhysicsManager*>(world->getWorldUserInfo())->collectShotContacts();
}

void PhysicsManager::collectShotContacts() {
  struct ContactSensorCallback : SensorCallback {
    using SensorCallback::SensorCallback;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override {
      ++contactPoints;
      other(wrapper0, wrapper1)->setActivationState(DISABLE_SIMULATION);
      return 0;
    }
    int contactPoints = 0;
  };

  if (shotSpheres.size() == 0) return;
  // Shots do not move during the call: their boxes are taken once and follow the
  // shots through the removals below.
  std::vector<std::optional<ReachBox>> shotReach;
  shotReach.reserve(shotSpheres.size());
  for (int s = 0; s < shotSpheres.size(); ++s) shotReach.push_back(reachBox(*shotSpheres[s]));

  for (const auto& [name, object] : bodiesByName) {
    btRigidBody* levelBody = btRigidBody::upcast(object);
    const std::optional<ReachBox> levelReach = reachBox(*object);
    // A removed shot's slot receives the last shot, which is tested against the
    // following bodies only.
    for (int s = 0; s < shotSpheres.size(); ++s) {
      ContactSensorCallback sensor(*levelBody);
      if (mayTouch(levelReach, shotReach[s])) dynamicsWorld->contactPairTest(levelBody, shotSpheres[s], sensor);
      btRigidBody* shot = shotSpheres[s];
      if (shot->getActivationState() == DISABLE_SIMULATION) {
        if (sensor.contactPoints > 0)
          shotContacts.push_back(
              {&name, sensor.contactPoints, toGlm(shot->getWorldTransform().getOrigin()), shot->getUserIndex()});
        shotSpheres.removeAtIndex(s);
        shotReach[s] = shotReach.back();
        shotReach.pop_back();
        destroyBody(shot);
      }
    }
  }
}

void PhysicsManager::removeShot(int index) {
  if (index < 0 || index >= shotSpheres.size()) return;
  btRigidBody* shot = shotSpheres[index];
  shotSpheres.removeAtIndex(index);
  destroyBody(shot);
}

void PhysicsManager::destroyBody(btRigidBody* body) {
  delete body->getMotionState();
  dynamicsWorld->removeCollisionObject(body);
  delete body;
}
