// Planes for tests, benchmarks and tools: uniform and random ones, and
// levels shaped like the game's own (rooms and corridors, a level of long
// repeated patterns, a maze), each with its wall plane and its object plane.
// The same seed always gives the same planes, on every platform.
//
//   GameLevel level = gameLevel(LevelKind::maze, 3);
//   std::string block = blockWithCopies(level.walls);   // block_encoder.h

#pragma once

#include <cstdint>
#include <vector>

#include "levelstore/level_store.h"

// A plane whose cell [x][y] is `fill` everywhere.
Plane uniformPlane(uint16_t fill);
// A game-like plane: walls round the edge, rooms, doors and corridors, a few
// objects when `objects` is set.
Plane roomsPlane(uint32_t seed, bool objects = false);
// `background` everywhere but `cells` cells of other codes scattered over the
// plane: an objects plane of few objects (background 0), a hall of a few
// pillars (a floor code).
Plane sparsePlane(uint32_t seed, int cells, uint16_t background = 0);
// Cells from a simple random generator; values drawn from `choices` when it
// is not empty, else any 16-bit value.
Plane randomPlane(uint32_t seed, const std::vector<uint16_t>& choices = {});

enum class LevelKind {
    rooms,    // rooms of their own floor codes, split again and again, joined by doors
    patterns, // one room of pillars repeated over the level, a checkered hall
    maze,     // corridors one cell wide between walls of several textures
};
constexpr LevelKind levelKinds[] = {LevelKind::rooms, LevelKind::patterns, LevelKind::maze};
const char* levelKindName(LevelKind kind);

struct GameLevel {
    Plane walls;   // plane 0: walls, doors, floor codes
    Plane objects; // plane 1: the player, guards, decoration, treasure
};
GameLevel gameLevel(LevelKind kind, uint32_t seed);
