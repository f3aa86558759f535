// The builds of the plane codecs: the one every host runs (groups of 16
// bytes) and the one for hosts with AVX2 (groups of 32), made from the same
// source and giving the same for every block. The functions of
// gamedata/plane_codecs.h run the widest the host has; tests hold each
// build to the others.

#pragma once

#include "levelstore/level_store.h"

struct PlaneCodecBuild {
    const char* name;
    PlaneBlock (*carmackExpand)(const PlaneBlock& block);
    void (*expandPlane)(const PlaneBlock& block, Plane& plane, uint16_t runTag);
    PlaneBlock (*compressPlane)(const Plane& plane, uint16_t runTag);
};

const PlaneCodecBuild& narrowPlaneCodecs();

// Null where this build of the program has no wide codecs, or the host no
// AVX2.
const PlaneCodecBuild* widePlaneCodecs();
