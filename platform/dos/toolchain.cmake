# MS-DOS programs from the host GNU toolchain: g++ in 16-bit mode for a 386,
# freestanding, linked by ld into a flat image (see dos_program.cmake).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(QUENDRAL_DOS ON)

find_program(QUENDRAL_DOS_CXX NAMES g++ REQUIRED)
find_program(QUENDRAL_DOS_CC NAMES gcc REQUIRED)
set(CMAKE_C_COMPILER ${QUENDRAL_DOS_CC})
set(CMAKE_CXX_COMPILER ${QUENDRAL_DOS_CXX})
set(CMAKE_ASM_COMPILER ${QUENDRAL_DOS_CC})

# Nothing can be linked without the linker script, so the compiler checks
# only compile.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(QUENDRAL_DOS_CODE_FLAGS
    "-m16 -march=i386 -mno-80387 -ffreestanding -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector -mpreferred-stack-boundary=2 -fomit-frame-pointer -ffunction-sections -fdata-sections")
set(CMAKE_C_FLAGS_INIT "${QUENDRAL_DOS_CODE_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${QUENDRAL_DOS_CODE_FLAGS} -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit")
set(CMAKE_ASM_FLAGS_INIT "-m16")
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_MINSIZEREL_INIT "-Os")
  set(CMAKE_${lang}_FLAGS_RELEASE_INIT "-Os")
  set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO_INIT "-Os -g")
  set(CMAKE_${lang}_FLAGS_DEBUG_INIT "-Os -g")
endforeach()

# Programs are linked by ld itself: no C library, no start files.
find_program(QUENDRAL_DOS_LD NAMES ld REQUIRED)
find_program(QUENDRAL_DOS_OBJCOPY NAMES objcopy REQUIRED)
set(CMAKE_CXX_LINK_EXECUTABLE
    "${QUENDRAL_DOS_LD} -m elf_i386 --gc-sections -nostdlib --no-warn-rwx-segments -z noexecstack <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(CMAKE_C_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
