# Compiler settings shared by every target of the project.

find_program(QL_CCACHE ccache)
if(QL_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QL_CCACHE})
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
endif()

# Thread affinity checks (platform/boucle/VerificateurSequence.h): in every build but
# the run build.
add_compile_definitions($<$<NOT:$<CONFIG:Release>>:QL_VERIFICATION_THREADS>)

# Which lock guards what (platform/boucle/AnnotationsThreads.h): clang checks
# it, and a guarded member touched without its lock does not compile.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wthread-safety -Werror=thread-safety-analysis)
endif()
