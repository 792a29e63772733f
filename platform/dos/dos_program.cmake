# MS-DOS programs as flat images (configure with toolchain.cmake).
#
#   add_dos_program(<target> <OUTPUT_NAME> <sources...>)
#
# compiles the sources (C++, or .S assembly) for 16-bit x86 and links them
# with the start-up code and the small runtime of dos_runtime (block moves,
# destructor stubs, DosExec) into ${CMAKE_CURRENT_BINARY_DIR}/<OUTPUT_NAME>,
# a flat image that MS-DOS loads at offset 100h whatever its name. Include
# "dos_calls.h" for interrupts, far memory and running programs. The
# platform layer is not linked; add it with target_link_libraries when wanted.
# Link further libraries with target_link_libraries(<target> PRIVATE ...).
# The image holds one 64 KB segment: code, data and a 16,384-byte stack.
# In the DOS configuration platform/dos includes this file before any other
# directory is added, so those directories just call add_dos_program.
include_guard(GLOBAL)

enable_language(ASM)

# The warnings of every DOS target, in this one place (assembly takes none).
if(NOT TARGET dos_warnings)
  add_library(dos_warnings INTERFACE)
  target_compile_options(dos_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic>)
endif()

if(NOT TARGET dos_runtime)
  add_library(dos_runtime OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/start.S ${CMAKE_CURRENT_LIST_DIR}/exec.S ${CMAKE_CURRENT_LIST_DIR}/exec_block.cpp ${CMAKE_CURRENT_LIST_DIR}/runtime.cpp)
  target_include_directories(dos_runtime PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(dos_runtime PRIVATE dos_warnings)
endif()

# Links the ELF program `target` and makes the flat image `image` from it.
function(dos_flat_image target image)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/dos.ld)
  target_link_libraries(${target} PRIVATE dos_runtime)
  target_link_options(${target} PRIVATE -T ${script} -Map=$<TARGET_FILE:${target}>.map)
  set_target_properties(${target} PROPERTIES SUFFIX .elf LINK_DEPENDS ${script})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${QUENDRAL_DOS_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${image}
    BYPRODUCTS ${image}
    VERBATIM)
endfunction()

function(add_dos_program target output_name)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE dos_warnings)
  dos_flat_image(${target} ${CMAKE_CURRENT_BINARY_DIR}/${output_name})
endfunction()
