# Compiler settings shared by every target of the project.

find_program(QL_CCACHE ccache)
if(QL_CCACHE)
  # The sloppiness that lets ccache reuse units built with a precompiled
  # header (QL_ENTETES_PRECOMPILES, cmake/QlLibrary.cmake): it then hashes
  # the precompiled header's content, not its time stamps.
  set(QL_ENVIRONNEMENT_CCACHE CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
  # On a miss ccache runs the preprocessor before the compiler, a quarter of
  # a sanitized unit's time more on a cold cache. Its depend mode never does:
  # it keys the result on the files the compiler's -MD list names, which
  # under clang include the precompiled header. g++ leaves its .gch out of
  # that list (ccache would then reuse an object built over an older one), so
  # its builds keep the default mode.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND QL_ENVIRONNEMENT_CCACHE CCACHE_DEPEND=1)
  endif()
  # A precompiled header's own compile bypasses the cache (the launcher says
  # why).
  set(CMAKE_CXX_COMPILER_LAUNCHER env ${QL_ENVIRONNEMENT_CCACHE} ${CMAKE_CURRENT_LIST_DIR}/cache-compilation.sh
                                  ${QL_CCACHE})
endif()
# clang writes no time stamps into a precompiled header, so that the same
# headers give the same file and ccache hits on the units that use it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# Links with lld (Debian's lld, scripts/installer-dependances.sh), a fifth
# of the GNU linker's time on the large test programs; the GNU linker when
# the compiler does not find it.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QL_LLD)
if(QL_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra)

# A result the caller must look at is declared [[nodiscard]]: dropping one is
# an error in every library and program, not a warning. Drop one on purpose
# with static_cast<void>(...) and a comment saying why.
add_compile_options(-Werror=unused-result)

# g++ 12 warns wrongly about overlapping copies inside std::string's
# assignment once optimising (GCC bugs 105329, 105651): keep the Release
# build free of that false warning. AddressSanitizer catches real
# overlapping copies in the test build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

# Unity batches include each source into one unit, so g++ sees a source's
# own classes as declared in a header and warns when their members use the
# source's file-local types (-Wsubobject-linkage), which is the intent of a
# source. The warning follows where the batches fall, not the code: off.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# Keep absolute source paths out of the objects so that ccache hits from a
# clone in another folder (CCACHE_BASEDIR rewrites the command lines, this
# rewrites what __FILE__ and the debug information carry).
add_compile_options(
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
  -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

if(QL_SANITIZERS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Position-dependent programs: a sanitized PIE carries millions of relative
  # relocations (castellan: 2.5 million) that the loader applies at every
  # start, a sixth of its exec; Debian's lld 14 cannot pack them for glibc
  # (DT_RELR without its version dependency is refused).
  add_link_options(-no-pie)
endif()

# Thread affinity checks (platform/boucle/VerificateurSequence.h): in every build but
# the run build.
add_compile_definitions($<$<NOT:$<CONFIG:Release>>:QL_VERIFICATION_THREADS>)

# Which lock guards what (platform/boucle/AnnotationsThreads.h): clang checks
# it, and a guarded member touched without its lock does not compile.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wthread-safety -Werror=thread-safety-analysis)
endif()
