#pragma once
#include <glm/vec4.hpp>
#include <map>
#include <string>

namespace vorn {

// The selected colour as the overlay and the shot logic read it.
struct ColourEntry {
  std::string name;
  glm::vec4 colour;  // r, g, b in 0..1, then the paint amount
};

// The player's paint: five named colours, each with its own amount, and the
// colour selected for shooting. Invariant: after every operation `currentColour`
// equals the entry of `colours` under `currentColourName`.
class PlayerState {
 public:
  PlayerState();
  virtual ~PlayerState() = default;

  virtual void setCounter(int value);
  virtual int getCounter();
  virtual void decrementCounter();
  virtual ColourEntry getCurrentColour();
  virtual std::map<std::string, glm::vec4> getColours();
  // Selects the next colour in name order, wrapping from the last to the first,
  // whatever its amount; returns the new selection.
  virtual glm::vec4 nextColour();
  // One unit less of the selected colour; no lower limit (callers check first).
  virtual void usePaint();
  // The pick-up's reward: ten units more of green.
  virtual void addGreenPaint();
  // Sets the amount of the colour called `name` (a shared match's server keeps the
  // stock); an unknown name changes nothing.
  void setAmount(const std::string& name, float amount);

 private:
  int counter;
  std::map<std::string, glm::vec4> colours;  // name -> (r, g, b, amount), name order
  std::string currentColourName;
  glm::vec4 currentColour;
};

}  // namespace vorn
