#!/usr/bin/env bash
# The wide build of the plane codecs is compiled for AVX2, and runs only on
# hosts that have it. Any function it defines weakly (an inline function of
# a header not inlined there, a template) could be the copy the linker keeps
# for the whole program, which would then stop on older hosts; so would a
# constructor of its own, run at every start. Its object must define nothing
# weak but the personality routine's reference, and have no constructors.
#   tests/check_wide_codecs.sh LIBTILVANE_CORE
set -u
library=$1
weak=$(nm -C --defined-only "$library" 2>/dev/null | awk '
  /:$/ { inWide = ($0 ~ /^plane_codecs_wide\.cpp\.o:$/); next }
  inWide && ($2 == "W" || $2 == "V" || $2 == "u") && $3 !~ /^DW\.ref\./' )
if ! nm "$library" 2>/dev/null | grep -q '^plane_codecs_wide\.cpp\.o:$'; then
  echo "no plane_codecs_wide.cpp.o in $library" >&2
  exit 1
fi
constructors=$(objdump -h "$library" 2>/dev/null | awk '
  / file format / { inWide = ($1 == "plane_codecs_wide.cpp.o:"); next }
  inWide && ($2 == ".init_array" || $2 == ".ctors")')
if [ -n "$constructors" ]; then
  echo "the wide codecs have constructors:" >&2
  echo "$constructors" >&2
  exit 1
fi
if [ -n "$weak" ]; then
  echo "the wide codecs define these weakly:" >&2
  echo "$weak" >&2
  exit 1
fi
