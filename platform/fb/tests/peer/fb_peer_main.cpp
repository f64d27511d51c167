// The second process of the shared-database test.
// Arguments: config folder, lock folder, database, own name, other's name, rows.

#include <cstdio>
#include <exception>
#include <string>

#include "platform/fb/fb_engine.h"
#include "platform/fb/tests/peer/fb_peer_writer.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s config-dir lock-dir database name other rows\n", argv[0]);
    return 64;
  }
  try {
    orven::FbEngine::PrepareEmbeddedEngine(argv[1], argv[2]);
    orven::FbConnectParams params;
    params.location = argv[3];
    orven::FbDatabase db = orven::FbDatabase::Attach(params);
    return orven::fb_test::RunSharedWriter(db, argv[4], argv[5], std::stoi(argv[6])) ? 0 : 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
