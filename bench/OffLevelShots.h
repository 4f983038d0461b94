#pragma once
#include <map>
#include <string>

class PhysicsManager;

namespace tm_bench {

// Adds `count` shots at rest height on the game's ground plane, in a grid one unit
// apart that starts a few units beyond the far x edge of every named body: no shot
// touches a named body or another shot, so the colour hits keep every one of them.
// Needs the level's world file loaded. Shots are added after those already there,
// continuing the same grid.
void addShotsOffLevel(PhysicsManager& physics, int count);

// Every named body of the loaded world file mapped to a mesh position, as the game
// maps the level's meshes; with an empty mesh list no position paints anything.
std::map<std::string, int> meshIndexForEveryBody(const PhysicsManager& physics);

}  // namespace tm_bench
