// fc_embed_assets <dist-dir> <output.cpp>
//
// Compresses every file of the page's build output and writes the C++ source
// of the embedded asset table. The output is rewritten only when its content
// changes, so an unchanged page causes no rebuild.
#include <cstdio>
#include <filesystem>

#include "asset_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fc_embed_assets <dist-dir> <output.cpp>\n");
    return 2;
  }
  const std::filesystem::path dist = argv[1];
  const std::filesystem::path output = argv[2];

  auto table = fc::tools::build_asset_table(dist);
  if (!table) {
    std::fprintf(stderr, "fc_embed_assets: %s\n", table.error().c_str());
    return 1;
  }
  const auto written = fc::tools::write_if_changed(output, fc::tools::emit_table_source(*table));
  if (!written) {
    std::fprintf(stderr, "fc_embed_assets: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
