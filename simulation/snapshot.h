#pragma once
// The snapshot format: a world's state, field by field, little-endian, never a memory image.
//
//   header  "ANTSTATE" · u32 format version · 32-byte fingerprint of the pictures · u64 body size
//           · u32 CRC-32 of the body
//   body    i64 frame · u32 start seed · u32 random seed · u64 next ant id
//           · settings (f32 craziness, sight range, touch range, speed; i32 meet rest, sense
//             cells, memory size) · u64 pickups, deliveries, heaps eaten, stops, news passed
//           · i32 playfield width, height · i32 columns, rows
//           · u32 ant count, then per ant in stepping order: u64 id; f32 position xyz, direction
//             xyz; i32 state, rest ticks, load ticks; u64 last met, partner; i32 goal, steps,
//             best heard; u8 tracked, scan tag; u32 mark colour; i32 memory size, memory head;
//             the memory records (f32 xyz each)
//           · per cell, row by row: u32 item count, then per item in list order: u8 kind, and
//             for an ant its u32 index, for a landmark f32 position xyz, f32 radius and for a
//             stone an i32 picture index
//
// TWorld::SaveState and TWorld::LoadState read and write it (world.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace antsim {

inline constexpr char kSnapshotMagic[8] = {'A', 'N', 'T', 'S', 'T', 'A', 'T', 'E'};
inline constexpr uint32_t kSnapshotVersion = 1;
/// The file extension the window offers for saved states.
inline constexpr const char* kSnapshotExtension = ".antstate";
/// Limits a snapshot must keep; anything beyond them is refused before it is allocated.
inline constexpr int64_t kMaxSnapshotBytes = 256LL * 1024 * 1024;
inline constexpr int32_t kMaxSnapshotMemory = 5; // what an ant can hold (THormiguita::kMemoryCapacity)
inline constexpr int32_t kMaxSnapshotSenseCells = 64;

/// The bytes before the body.
inline constexpr size_t kSnapshotHeaderBytes = sizeof kSnapshotMagic + 4 + 32 + 8 + 4;

/// A complete snapshot around `body`: the header with `fingerprint` (32 bytes), the body's size
/// and its checksum. For tests and the fuzzer, which make bodies of their own.
std::string SealSnapshot(std::string_view fingerprint, std::string_view body);

} // namespace antsim
