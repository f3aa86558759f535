// Plane codecs: the build of groups of 32 bytes, where this file is compiled
// for AVX2 and the bit operations of BMI1 and BMI2 (on x86-64 hosts; the
// build adds the flags), run only on a host that has all three.

#if defined(__AVX2__) && defined(__BMI__) && defined(__BMI2__) && !defined(TILVANE_PORTABLE_CODECS)

#define TILVANE_CODECS_WIDE 1
#include "gamedata/plane_codecs_body.inc"

#include "gamedata/plane_codec_builds.h"

const PlaneCodecBuild* widePlaneCodecs() {
    static const PlaneCodecBuild build{"wide", carmackExpandHere, expandPlaneHere,
                                       compressPlaneHere};
    static const bool hostCanRunIt = [] {
        __builtin_cpu_init(); // may run before the constructors that would do it
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2");
    }();
    return hostCanRunIt ? &build : nullptr;
}

#else

#include "gamedata/plane_codec_builds.h"

const PlaneCodecBuild* widePlaneCodecs() {
    return nullptr;
}

#endif
