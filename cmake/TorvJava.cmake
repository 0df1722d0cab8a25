# Java side of the build.
#
# torv_host_tool(<name> SOURCE_DIR <dir> MAIN <class>)
#   Compiles a host tool with the JDK into <name>.jar (runs on the build machine).
#
# torv_java_classes(<name> SOURCE_DIR <dir> [LIBRARIES <target>...])
#   Compiles runtime-side Java (CLDC language level) with ecj against our own
#   class library, preverifies it with ProGuard for CLDC and checks every class
#   file (major version at most 48, a StackMap wherever a method branches).
#   Produces <name>.jar; the property TORV_JAR of target <name> holds its path.
#   A library without LIBRARIES is compiled against itself (the class library).

find_program(TORV_JAVAC javac REQUIRED)
find_program(TORV_JAVA java REQUIRED)
find_program(TORV_JAR_TOOL jar REQUIRED)
find_program(TORV_ECJ ecj REQUIRED)
find_program(TORV_PROGUARD proguard REQUIRED)
set(TORV_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

function(torv_host_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE_DIR;MAIN" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${arg_SOURCE_DIR}/*.java")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(jar "${CMAKE_CURRENT_BINARY_DIR}/${name}.jar")
  add_custom_command(
    OUTPUT "${jar}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${dir}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND "${TORV_JAVAC}" --release 17 -encoding UTF-8 -Xlint:all -Werror -d "${dir}" ${sources}
    COMMAND "${TORV_JAR_TOOL}" --create --file "${jar}" --main-class "${arg_MAIN}" -C "${dir}" .
    DEPENDS ${sources}
    COMMENT "Compiling host tool ${name}"
    VERBATIM)
  add_custom_target(${name} DEPENDS "${jar}")
  set_target_properties(${name} PROPERTIES TORV_JAR "${jar}")
endfunction()

function(torv_java_classes name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE_DIR" "LIBRARIES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${arg_SOURCE_DIR}/*.java")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}.work")
  set(jar "${CMAKE_CURRENT_BINARY_DIR}/${name}.jar")
  set(listfile "${work}/sources.txt")
  string(REPLACE ";" "\n" source_lines "${sources}")
  file(GENERATE OUTPUT "${listfile}" CONTENT "${source_lines}\n")

  set(libjars "")
  set(libdeps "")
  foreach(lib IN LISTS arg_LIBRARIES)
    set(libjar "$<TARGET_PROPERTY:${lib},TORV_JAR>")
    list(APPEND libjars "${libjar}")
    list(APPEND libdeps ${lib} "${libjar}")
  endforeach()

  add_custom_command(
    OUTPUT "${jar}"
    COMMAND "${TORV_SOURCE_ROOT}/cmake/compile-cldc.sh" "${work}" "${jar}" "${listfile}"
            "$<TARGET_PROPERTY:classcheck,TORV_JAR>" ${libjars}
    DEPENDS ${sources} "${TORV_SOURCE_ROOT}/cmake/compile-cldc.sh" classcheck
            "$<TARGET_PROPERTY:classcheck,TORV_JAR>" ${libdeps}
    COMMENT "Compiling and preverifying ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${jar}")
  set_target_properties(${name} PROPERTIES TORV_JAR "${jar}")
endfunction()
