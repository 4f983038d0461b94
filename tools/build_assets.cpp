// teblin-assets ROOT: writes the game's generated asset tree below ROOT
// (ROOT/Quillmoor/...). Exit status 0 when every file was written.
#include <iostream>

#include "tools/assets/AssetTree.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cout << "usage: teblin-assets ROOT" << std::endl;
    return 2;
  }
  const auto written = vorn::assets::writeAssetTree(argv[1]);
  if (written.empty()) return 1;
  std::cout << "teblin-assets: wrote " << written.size() << " files below " << argv[1] << std::endl;
  return 0;
}
