#include "physics/PlayerState.h"

namespace vorn {
namespace {

constexpr int initialCounter = 3;
constexpr float initialAmount = 50.0f;
constexpr float paintPerShot = 1.0f;
constexpr float paintPerPickUp = 10.0f;
const char* const pickUpColourName = "green";

}  // namespace

PlayerState::PlayerState() : counter(initialCounter) {
  colours["red"] = glm::vec4(1.0f, 0.0f, 0.0f, initialAmount);
  colours["blue"] = glm::vec4(0.0f, 0.0f, 1.0f, initialAmount);
  colours["green"] = glm::vec4(0.0f, 1.0f, 0.0f, initialAmount);
  colours["yellow"] = glm::vec4(1.0f, 1.0f, 0.0f, initialAmount);
  // Same bit patterns as the tree meshes' target colour: hits compare exactly.
  colours["brown"] = glm::vec4(139.0f / 255.0f, 69.0f / 255.0f, 19.0f / 255.0f, initialAmount);
  const auto& last = *colours.rbegin();
  currentColourName = last.first;
  currentColour = last.second;
}

void PlayerState::setCounter(int value) { counter = value; }

int PlayerState::getCounter() { return counter; }

void PlayerState::decrementCounter() { --counter; }

ColourEntry PlayerState::getCurrentColour() { return {currentColourName, currentColour}; }

std::map<std::string, glm::vec4> PlayerState::getColours() { return colours; }

glm::vec4 PlayerState::nextColour() {
  auto selected = colours.find(currentColourName);
  if (selected == colours.end() || ++selected == colours.end()) {
    selected = colours.begin();
  }
  currentColourName = selected->first;
  currentColour = selected->second;
  return currentColour;
}

void PlayerState::usePaint() {
  currentColour.w -= paintPerShot;
  colours[currentColourName].w -= paintPerShot;
}

void PlayerState::addGreenPaint() {
  colours[pickUpColourName].w += paintPerPickUp;
  if (currentColourName == pickUpColourName) {
    currentColour.w += paintPerPickUp;
  }
}

}  // namespace vorn
