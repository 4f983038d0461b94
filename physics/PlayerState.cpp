/*
 * Keeps the paint amounts in a map by colour name, plus a copy of the selected entry for reading
 * without a lookup. Each change of an amount goes to the map and, if that colour is selected, to
 * the copy too; a new mutator must do both.
 */
#include "physics/PlayerState.h"

#include "base/Facts.h"

namespace vorn {
namespace {

constexpr int initialCounter = 3;
constexpr float paintPerShot = 1.0f;
const char* const pickUpColourName = facts::paintStock.pickUpColour;
constexpr float paintPerPickUp = facts::paintStock.pickUpAmount;

}  // namespace

PlayerState::PlayerState() : counter(initialCounter) {
  // The same bit patterns as the meshes' target colours: hits compare exactly.
  for (const facts::NamedPaint& paint : facts::namedPaints)
    colours[paint.name] = glm::vec4(paint.colour, facts::paintStock.startingAmount);
  // The map sorts by name, so the alphabetically last colour starts selected and the first
  // nextColour() wraps to the first. This needs at least one named paint.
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
  // The increment sits inside the test: stepping off the last entry gives end(), which wraps.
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
  // The name must be among the named paints, or operator[] would add a new entry.
  colours[pickUpColourName].w += paintPerPickUp;
  if (currentColourName == pickUpColourName) {
    currentColour.w += paintPerPickUp;
  }
}

void PlayerState::setAmount(const std::string& name, float amount) {
  const auto entry = colours.find(name);
  if (entry == colours.end()) return;
  entry->second.w = amount;
  if (currentColourName == name) currentColour.w = amount;
}

}  // namespace vorn
