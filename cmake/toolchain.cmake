# Compiler settings shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
endif()

# Same seed and input give the same frames: no fused multiply-add that differs by build.
add_compile_options(-ffp-contract=off)

set(PARKOUR_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
if(PARKOUR_SANITIZE)
    add_compile_options(-fsanitize=${PARKOUR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${PARKOUR_SANITIZE})
endif()

set(PARKOUR_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
