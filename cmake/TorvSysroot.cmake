# The target's third-party libraries, unpacked from Debian's armel packages
# into the build tree by tools/setup.sh. Linked statically.
if(NOT DEFINED TORV_SYSROOT OR NOT EXISTS "${TORV_SYSROOT}/usr/include/zlib.h")
  message(FATAL_ERROR "TORV_SYSROOT does not hold the target libraries; run tools/setup.sh")
endif()

set(_torv_libdir "${TORV_SYSROOT}/usr/lib/arm-linux-gnueabi")
set(_torv_includes "${TORV_SYSROOT}/usr/include" "${TORV_SYSROOT}/usr/include/arm-linux-gnueabi")

function(_torv_imported name archive)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION "${_torv_libdir}/${archive}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_torv_includes}"
    INTERFACE_INCLUDE_DIRECTORIES "${_torv_includes}")
endfunction()

_torv_imported(Torv::zlib libz.a)
_torv_imported(Torv::png libpng16.a)
set_property(TARGET Torv::png PROPERTY INTERFACE_LINK_LIBRARIES Torv::zlib m)
_torv_imported(Torv::jpeg libjpeg.a)
