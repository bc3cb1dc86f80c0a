# parkour_library(NAME FOLDER [DEPS targets...] [PRIVATE_DEPS targets...])
# One library per folder: every .cpp directly in FOLDER (sub-folders that are libraries of their own
# are not included). Headers sit beside sources and are included from the project root.
function(parkour_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXTRA_SOURCES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(APPEND sources ${ARG_EXTRA_SOURCES})
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        target_compile_options(${name} PRIVATE ${PARKOUR_WARNINGS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# parkour_tests(LIBRARY FOLDER): one test program per library, from tests/FOLDER/*.cpp.
function(parkour_tests library folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(NOT sources OR NOT TARGET ${library})
        return()
    endif()
    string(REPLACE "/" "_" test_name "test_${folder}")
    add_executable(${test_name} ${sources})
    target_link_libraries(${test_name} PRIVATE ${library} parkour_test_support GTest::gtest GTest::gmock)
    target_compile_options(${test_name} PRIVATE ${PARKOUR_WARNINGS})
    # One variable a property: a list in a property value does not survive test discovery.
    gtest_discover_tests(${test_name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()
