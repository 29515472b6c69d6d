// The folders are layers (layers.txt lists them from the top down): a file
// includes files of its own folder and of folders below it only. The build
// keeps the rule: this test reads every file of every layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace sw {
namespace {

namespace fs = std::filesystem;

// The folders named in an order file, top first; '#' starts a comment.
std::vector<std::string> ReadLayerOrder(const fs::path& file) {
  std::vector<std::string> layers;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }),
               line.end());
    if (!line.empty()) layers.push_back(line);
  }
  return layers;
}

// Every include under `root` that goes against `layers`, as
// "label/x.cpp:3: includes ui/y.h, a folder above label/": one that reaches a
// folder listed before its own, or a folder of `root` that is not a layer.
std::vector<std::string> LayerFaults(const fs::path& root, const std::vector<std::string>& layers) {
  std::vector<std::string> faults;
  const std::regex include_line(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
  for (std::size_t level = 0; level < layers.size(); ++level) {
    const std::string& layer = layers[level];
    if (!fs::is_directory(root / layer)) {
      faults.push_back(layer + "/: listed as a layer but not there");
      continue;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / layer)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".h" || extension == ".cpp") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file);
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch match;
        if (!std::regex_search(line, match, include_line)) continue;
        const std::string folder = match[1];
        const auto found = std::find(layers.begin(), layers.end(), folder);
        const std::string where = layer + "/" + file.filename().string() + ":" + std::to_string(number) +
                                  ": includes " + line.substr(line.find('"'));
        if (found == layers.end()) {
          if (fs::is_directory(root / folder)) faults.push_back(where + ", from " + folder + "/, not a layer");
        } else if (static_cast<std::size_t>(found - layers.begin()) < level) {
          faults.push_back(where + ", from " + folder + "/, a layer above " + layer + "/");
        }
      }
    }
  }
  return faults;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\n";
  return joined;
}

TEST(LayerRule, TheProgramsFoldersIncludeOnlyLayersBelowThem) {
  const fs::path root = STRIPEWRIGHT_SOURCE_DIR;
  const std::vector<std::string> layers = ReadLayerOrder(root / "layers.txt");
  ASSERT_GE(layers.size(), 2u) << "layers.txt lists no order";
  EXPECT_EQ(Lines(LayerFaults(root, layers)), "");
  // The README quotes the order as it is.
  std::ifstream readme(root / "README.md");
  const std::string text{std::istreambuf_iterator<char>(readme), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("```\n" + Lines(layers) + "```\n"), std::string::npos)
      << "README.md does not quote layers.txt as it is:\n" << Lines(layers);
}

// A small tree with one include of each kind shows each one found.
TEST(LayerRule, FindsEveryIncludeAgainstTheOrder) {
  const fs::path root = fs::path(testing::TempDir()) / "layer_rule_tree";
  fs::remove_all(root);
  const auto write = [&](const std::string& name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  };
  write("layers.txt", "# top first\ntop\n\n  middle  # the one between\nbottom\ngone\n");
  write("top/a.cpp", "#include \"top/a.h\"\n#include \"middle/b.h\"\n#include \"bottom/c.h\"\n#include <vector>\n");
  write("middle/b.h", "#pragma once\n#include \"bottom/c.h\"\n// #include \"top/a.h\" (said, not done)\n");
  write("middle/b.cpp", "#include \"middle/b.h\"\n  #  include \"top/a.h\"\n");
  write("bottom/c.h", "#pragma once\n#include \"c_part.h\"\n#include \"tools/x.h\"\n");
  write("tools/x.h", "#pragma once\n");

  const std::vector<std::string> layers = ReadLayerOrder(root / "layers.txt");
  EXPECT_EQ(layers, (std::vector<std::string>{"top", "middle", "bottom", "gone"}));
  EXPECT_EQ(Lines(LayerFaults(root, layers)),
            "middle/b.cpp:2: includes \"top/a.h\", from top/, a layer above middle/\n"
            "bottom/c.h:3: includes \"tools/x.h\", from tools/, not a layer\n"
            "gone/: listed as a layer but not there\n");
  fs::remove_all(root);
}

}  // namespace
}  // namespace sw
