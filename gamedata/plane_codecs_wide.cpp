// Plane codecs: the build of groups of 32 bytes, where this file is compiled
// for AVX2 (on x86-64 hosts; the build adds the flag), run only on a host
// that has it.

#if defined(__AVX2__) && !defined(TILVANE_PORTABLE_CODECS)

#define TILVANE_CODECS_WIDE 1
#include "gamedata/plane_codecs_body.inc"

#include "gamedata/plane_codec_builds.h"

const PlaneCodecBuild* widePlaneCodecs() {
    static const PlaneCodecBuild build{"wide", carmackExpandHere, expandPlaneHere,
                                       compressPlaneHere};
    static const bool hostHasAvx2 = [] {
        __builtin_cpu_init(); // may run before the constructors that would do it
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return hostHasAvx2 ? &build : nullptr;
}

#else

#include "gamedata/plane_codec_builds.h"

const PlaneCodecBuild* widePlaneCodecs() {
    return nullptr;
}

#endif
