# Native code that every image's library holds, gathered from the modules.
#
# torv_module_natives(TABLE <natives table> SOURCES <native sources...>)
#   Registers a module's table binding its native methods (and the Java
#   methods native code reaches by label) and the native sources that go into
#   each image's library, because they read the layout header of the image
#   they are linked with. Tables and sources keep the order in which the top
#   CMakeLists.txt adds the modules.
#
# The registered lists are the properties of the target module_natives, read
# through the generator expressions in TORV_NATIVE_TABLES and
# TORV_NATIVE_SOURCES: they see every module whatever the order of the build
# files. The image builder takes each table after an option of its own:
#   --natives "$<JOIN:${TORV_NATIVE_TABLES},;--natives;>"   (COMMAND_EXPAND_LISTS)

add_custom_target(module_natives)
set_target_properties(module_natives PROPERTIES TORV_NATIVE_TABLES "" TORV_NATIVE_SOURCES "")
set(TORV_NATIVE_TABLES "$<TARGET_PROPERTY:module_natives,TORV_NATIVE_TABLES>")
set(TORV_NATIVE_SOURCES "$<TARGET_PROPERTY:module_natives,TORV_NATIVE_SOURCES>")

function(torv_module_natives)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TABLE" "SOURCES")
  if(NOT arg_TABLE OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torv_module_natives(TABLE <table> SOURCES <sources...>)")
  endif()
  get_filename_component(table "${arg_TABLE}" ABSOLUTE)
  set(sources "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE)
    list(APPEND sources "${source}")
  endforeach()
  set_property(TARGET module_natives APPEND PROPERTY TORV_NATIVE_TABLES "${table}")
  set_property(TARGET module_natives APPEND PROPERTY TORV_NATIVE_SOURCES ${sources})
endfunction()
