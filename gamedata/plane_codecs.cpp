// Plane codecs: the build of groups of 16 bytes, and the functions every
// caller uses, which run the widest build the host has (chosen once).

#define TILVANE_CODECS_WIDE 0
#include "gamedata/plane_codecs_body.inc"

#include "gamedata/plane_codec_builds.h"

const PlaneCodecBuild& narrowPlaneCodecs() {
    static const PlaneCodecBuild build{"narrow", carmackExpandHere, expandPlaneHere,
                                       compressPlaneHere};
    return build;
}

namespace {

const PlaneCodecBuild& hostPlaneCodecs() {
    static const PlaneCodecBuild& chosen =
        widePlaneCodecs() ? *widePlaneCodecs() : narrowPlaneCodecs();
    return chosen;
}

} // namespace

PlaneBlock carmackExpand(const PlaneBlock& block) {
    return hostPlaneCodecs().carmackExpand(block);
}

void expandPlane(const PlaneBlock& block, Plane& plane, uint16_t runTag) {
    hostPlaneCodecs().expandPlane(block, plane, runTag);
}

PlaneBlock compressPlane(const Plane& plane, uint16_t runTag) {
    return hostPlaneCodecs().compressPlane(plane, runTag);
}
