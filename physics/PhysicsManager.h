#pragma once
#include <btBulletDynamicsCommon.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "physics/BulletDebugDrawer.h"
#include "base/BoundingBox.h"

class btBulletWorldImporter;

namespace vorn {
class PlayerState;
}

// What a shot did where it touched a named level body: painted the body's mesh for the
// first time, so that it now counts for points (Scored); painted a mesh that already
// counted, or a body without a mesh (Taken); or met a target that refuses the colour,
// a wasted shot (Refused).
enum class PaintOutcome { Scored, Taken, Refused };

struct PaintHit {
  std::string body;          // the named level body it touched
  glm::vec3 position{0.0f};  // the shot's centre when it touched, world units
  glm::vec3 colour{0.0f};    // the colour it offered
  PaintOutcome outcome = PaintOutcome::Taken;
};

// A shot that touched a named level body during a world step, waiting for the
// frame's colour-hit step to paint with it.
struct ShotContact {
  const std::string* bodyName = nullptr;  // a key of the body map: lives as long as the manager
  int contactPoints = 0;                  // the pair test's points: the colour is offered once per point
  glm::vec3 position{0.0f};               // the shot's centre when it touched, world units
  int shotTag = -1;                       // the shot body's user index: who fired it, where that matters
};

// The rigid-body world the player walks in, shots fly through and the level's
// collision geometry lies in. Owns every engine object it creates; the bodies are
// owned through the world and deleted with their motion states at teardown (or
// when a pick-up or a hit removes them). Links no GL: the colour-hit step paints
// any mesh type through its `setColour`.
//
// Shots and hits: a shot is swept through every step (continuous collision), so it
// stops at the first surface on its way however fast it flies and however long the
// frame. After every internal step of the world, each shot is tested against each
// named body (in name order); one that touches leaves the world at once and its
// contact waits for the next colour-hit step. A frame of several steps therefore
// loses no contact between two tests, and a frame of one step behaves as if the
// test ran at the start of the next frame.
//
// Set-up order the game relies on: the pick-up box ('b') before the ground plane
// ('p'), so the box is the first and the plane the last gravity-free body; then the
// player ('c') and the world file ('w').
class PhysicsManager {
 public:
  PhysicsManager();
  virtual ~PhysicsManager();
  PhysicsManager(const PhysicsManager&) = delete;
  PhysicsManager& operator=(const PhysicsManager&) = delete;

  // Creates one body of `kind` ('b' pick-up box, 'c' player, 'l' sphere of radius
  // size.x, 'p' ground plane, 's' shot) at `transform` (column-major, taken as it
  // is: a scale in it stays in the body's basis), or loads the world file ('w').
  // Other kinds are ignored.
  void addObject(char kind, float mass, const glm::mat4& transform, glm::vec3 size);
  // Adds the bodies of a serialised world to the world and names them. A file
  // that is missing, unreadable or damaged adds nothing and leaves the maps as
  // they were; the game then runs on the ground plane alone.
  void loadWorldFile(const std::string& path);
  // World-space bounds (margin included) of every named body of the world file,
  // as they were when it was loaded.
  std::map<std::string, vorn::BoundingBox> getBoundingBoxes() const;

  // Pulls the player toward `target` (from `current`, the previous result), steps
  // the world by `deltaTime` seconds in fixed 1/60 s steps and returns where the
  // player body is now. A time that is not positive steps nothing.
  glm::vec3 updatePlayer(glm::vec3 target, glm::vec3 current, float deltaTime);
  // Puts the player body at `position`, at rest (a shared match's own start place).
  void placePlayer(glm::vec3 position);
  // Whole units from the ground plane's origin up to the player's centre,
  // truncated toward zero; 0 while the player touches the landscape.
  float getPlayerheight();
  // Puts the pick-up box on the cube's model matrix (16 column-major floats) and
  // collects it when the player touches it: green paint per contact, the box
  // leaves the world for good. True while the box exists.
  bool moveObjects(const float* objectMatrix, vorn::PlayerState& playerState);

  // Pushes every live shot along the view direction (opposite `backAxis`).
  void shootSpheres(glm::vec3 backAxis);
  // Adds one shot at `from` and pushes it alone along `direction` (unit length) as
  // hard as a fired ball is pushed: a ball fired by someone other than this world's
  // player. Returns its body, the last of the shot list.
  btRigidBody* launchShot(glm::vec3 from, glm::vec3 direction);
  // Paints with the shots that touched a named body since the last call, in the
  // order they touched: each offers `colour` (the colour selected now) to the mesh
  // that `meshIndexByName` gives for the body's name, once per contact point. Returns
  // what each of them did. `PaintableMesh` is the game's mesh or any type with its
  // `setColour`, `painted` and `colour`: the mesh decides what it takes.
  template <class PaintableMesh>
  std::vector<PaintHit> colourCubesAtCollision(std::vector<PaintableMesh>& meshes, glm::vec3 colour,
                                               std::map<std::string, int> meshIndexByName);

  // Read access for the game's diagnostics and the tests.
  btDiscreteDynamicsWorld& getWorld() { return *dynamicsWorld; }
  btRigidBody* getPlayerBody() const { return playerBody; }
  const btAlignedObjectArray<btRigidBody*>& getGravityFreeBodies() const {
    return gravityFreeBodies;
  }
  const btAlignedObjectArray<btRigidBody*>& getShotSpheres() const { return shotSpheres; }
  const btAlignedObjectArray<btCollisionShape*>& getCollisionShapes() const {
    return collisionShapes;
  }
  const std::map<std::string, btCollisionObject*>& getBodiesByName() const {
    return bodiesByName;
  }
  // Contacts of shots that left the world since the last colour-hit step.
  const std::vector<ShotContact>& getShotContacts() const { return shotContacts; }
  // Hands over those contacts instead of painting with them (a match server keeps no
  // meshes: its rules decide what each contact paints).
  std::vector<ShotContact> takeShotContacts() { return std::exchange(shotContacts, {}); }
  // Takes the shot in slot `index` of the shot list out of the world (a ball spent on
  // something other than a named body); the last shot moves into the slot.
  void removeShot(int index);

 private:
  // Deletes a body that this manager created, with its motion state.
  void destroyBody(btRigidBody* body);
  // The world's callback after each internal step: runs collectShotContacts.
  static void afterInternalStep(btDynamicsWorld* world, btScalar timeStep);
  // Tests every shot against every named body in name order; a shot that touches
  // one leaves the world and its contact is kept for the colour-hit step.
  void collectShotContacts();

  std::vector<ShotContact> shotContacts;  // since the last colour-hit step, in touching order

  std::unique_ptr<btDefaultCollisionConfiguration> collisionConfiguration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;
  std::unique_ptr<BulletDebugDrawer> debugDrawer;  // the world refers to it, never owns it
  btAlignedObjectArray<btCollisionShape*> collisionShapes;  // owned, creation order
  btAlignedObjectArray<btRigidBody*> gravityFreeBodies;     // box (while it exists), plane
  btAlignedObjectArray<btRigidBody*> shotSpheres;
  std::map<std::string, btCollisionObject*> bodiesByName;  // bodies of the world file
  std::map<std::string, vorn::BoundingBox> boundsByName;
  btRigidBody* playerBody = nullptr;
  std::unique_ptr<btBulletWorldImporter> worldImporter;  // owns the file's shapes and bodies
};

template <class PaintableMesh>
std::vector<PaintHit> PhysicsManager::colourCubesAtCollision(std::vector<PaintableMesh>& meshes, glm::vec3 colour,
                                                             std::map<std::string, int> meshIndexByName) {
  std::vector<PaintHit> hits;
  hits.reserve(shotContacts.size());
  for (const ShotContact& contact : shotContacts) {
    PaintHit hit{*contact.bodyName, contact.position, colour, PaintOutcome::Taken};  // a body without a mesh takes the shot
    const auto index = meshIndexByName.find(*contact.bodyName);
    if (index != meshIndexByName.end() && index->second >= 0 &&
        static_cast<std::size_t>(index->second) < meshes.size()) {
      PaintableMesh& mesh = meshes[static_cast<std::size_t>(index->second)];
      const bool paintedBefore = mesh.painted;
      for (int point = 0; point < contact.contactPoints; ++point) mesh.setColour(colour);
      hit.outcome = !mesh.painted || mesh.colour != colour ? PaintOutcome::Refused
                    : paintedBefore                        ? PaintOutcome::Taken
                                                           : PaintOutcome::Scored;
    }
    hits.push_back(hit);
  }
  shotContacts.clear();
  return hits;
}
