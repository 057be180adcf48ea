# Sourced by the build scripts: launcher holds the CMake arguments that put
# ccache in front of the compilers when it is installed (empty otherwise), so
# that a build folder made again from scratch - as every CI run makes its
# sanitizer and fuzzing builds - compiles only what changed.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
