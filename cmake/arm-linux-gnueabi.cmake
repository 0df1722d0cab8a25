# Cross toolchain for the target: 32-bit ARM Linux, little-endian, soft-float,
# ARMv5TE in ARM state, static and not position-independent. The binaries run
# under qemu-arm (see bin/torv); CTest runs the tests through the same emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_ASM_COMPILER arm-linux-gnueabi-gcc)

set(TORV_TARGET_FLAGS "-marm -march=armv5te -mfloat-abi=soft -fno-pic -fno-pie")
set(CMAKE_C_FLAGS_INIT "${TORV_TARGET_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TORV_TARGET_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${TORV_TARGET_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie")
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-cpu;arm926)

# Headers and libraries of the target come from the sysroot that tools/setup.sh
# unpacks into the build tree; programs always come from the host.
if(DEFINED TORV_SYSROOT)
  set(CMAKE_FIND_ROOT_PATH "${TORV_SYSROOT}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
