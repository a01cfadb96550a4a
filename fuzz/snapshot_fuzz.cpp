// Fuzz target: arbitrary bytes as a saved state, both as a whole file and sealed as the body of an
// otherwise valid one (so that the body's reader is reached past the checksum). A refused state
// must leave the world exactly as it was; an accepted one must be a world that runs.
#include "simulation/snapshot.h"
#include "simulation/world.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace antsim;

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "snapshot_fuzz: %s\n", what);
        std::abort();
    }
}

TWorldPicturesPtr g_pictures;
TWorld* g_world = nullptr;   // reused by every input: building a world is slow
std::string g_base;          // its state before each try

void Try(std::string_view bytes)
{
    TWorld& world = *g_world;
    Require(world.LoadState(g_base, "base").IsOk(), "the base state does not load");
    if (!world.LoadState(bytes, "fuzz").IsOk()) {
        Require(world.SaveState() == g_base, "a refused state changed the world");
        return;
    }
    Require(world.SaveState() == bytes, "a restored state does not save back to the same bytes");
    if (world.Ants.size() > 2000)
        return;
    // Enough frames that a state whose ants would search in vain every frame runs past the
    // fuzzer's time limit.
    for (int frame = 0; frame < 5; ++frame)
        world.Step();
    world.Compose();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The pictures come from ANTSIM_FUZZ_DATA (fuzz/run.sh makes them with the generator).
    const char* dir = std::getenv("ANTSIM_FUZZ_DATA");
    const TStatus status = LoadWorldPictures(dir ? dir : ".", g_pictures);
    if (!status) {
        std::fprintf(stderr, "snapshot_fuzz: %s\n", status.Message().c_str());
        std::exit(1);
    }
    g_world = new TWorld;
    g_world->Create(g_pictures);
    g_world->ResizePopulation(20);
    g_base = g_world->SaveState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Try(bytes);
    Try(SealSnapshot(g_pictures->Fingerprint, bytes));
    return 0;
}
