# Compiler settings shared by every target of the project.

find_program(QL_CCACHE ccache)
if(QL_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QL_CCACHE})
endif()

add_compile_options(-Wall -Wextra)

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
