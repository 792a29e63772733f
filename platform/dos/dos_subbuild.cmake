# The MS-DOS build driven from the ordinary build: when the host g++ can
# compile 16-bit code with the standard headers (g++-multilib) and binutils
# are there, the same source tree is configured a second time with
# toolchain.cmake into ${PROJECT_BINARY_DIR}/dos and built with every build,
# so QUENDRAL.EXE for MS-DOS appears in build/dos beside the Linux one.
# QUENDRAL_DOS_BINARY_DIR (cache) names that directory for the tests; it is
# empty when the toolchain is missing. The target is quendral_dos_build.
include_guard(GLOBAL)

option(QUENDRAL_DOS_BUILD "Also build the MS-DOS program when the 16-bit toolchain is installed" ON)

set(QUENDRAL_DOS_BINARY_DIR "" CACHE INTERNAL "Build directory of the MS-DOS programs")
if(NOT QUENDRAL_DOS_BUILD)
  return()
endif()

# Probed at every configure: one compile of a few lines.
find_program(QUENDRAL_HOST_GXX g++)
find_program(QUENDRAL_HOST_LD ld)
find_program(QUENDRAL_HOST_OBJCOPY objcopy)
set(probe_dir ${PROJECT_BINARY_DIR}/CMakeFiles/dos-probe)
file(WRITE ${probe_dir}/probe.cpp "#include <cstdint>\nstd::uint32_t Probe(std::uint16_t x) { return x * 3u; }\n")
set(probe_result 1)
if(QUENDRAL_HOST_GXX AND QUENDRAL_HOST_LD AND QUENDRAL_HOST_OBJCOPY)
  execute_process(
    COMMAND ${QUENDRAL_HOST_GXX} -std=c++20 -m16 -march=i386 -ffreestanding -c probe.cpp -o probe.o
    WORKING_DIRECTORY ${probe_dir}
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT probe_result EQUAL 0)
  message(STATUS "MS-DOS build: skipped (g++ -m16 with <cstdint> needs g++-multilib, and binutils)")
  return()
endif()
message(STATUS "MS-DOS build: programs go to ${PROJECT_BINARY_DIR}/dos")


include(ExternalProject)
set(dos_cmake_args
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
  -DCMAKE_BUILD_TYPE=MinSizeRel)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND dos_cmake_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                             -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(quendral_dos_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/dos
  PREFIX ${PROJECT_BINARY_DIR}/dos-prefix
  CMAKE_ARGS ${dos_cmake_args}
  BUILD_ALWAYS TRUE
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD TRUE)
set(QUENDRAL_DOS_BINARY_DIR ${PROJECT_BINARY_DIR}/dos CACHE INTERNAL "Build directory of the MS-DOS programs")
