# Java side of the build.
#
# torv_host_tool(<name> SOURCE_DIR <dir>... [SOURCES <file>...] [MAIN <class>])
#   Compiles a host tool with the JDK into <name>.jar (runs on the build machine).
#
# torv_host_test(<name> SOURCE_DIR <dir>... [SOURCES <file>...] LIBRARIES <host tool>...
#                [JAVA_PROPERTIES <key=value>...] [DEPENDS <target>...])
#   JUnit 4 tests on the JDK: every class named *Test under the directories,
#   compiled together with the extra SOURCES (code under test, shared test
#   helpers) against the given host tools, run by CTest with the given system
#   properties (fixtures the tests read, built by the DEPENDS targets).
#
# torv_java_classes(<name> SOURCE_DIR <dir>... [LIBRARIES <target>...] [LAYERS <table>])
# torv_java_classes(<name> SOURCE_LIST <file> DEPENDS <target>... [LIBRARIES <target>...])
#   Compiles runtime-side Java (CLDC language level) with ecj against our own
#   class library, preverifies it with ProGuard for CLDC and checks every class
#   file (major version at most 48, a StackMap wherever a method branches;
#   with LAYERS, only references to the packages the layer table allows, see
#   tools/classcheck/layers.txt).
#   Produces <name>.jar; the property TORV_JAR of target <name> holds its path.
#   A library without LIBRARIES is compiled against itself (the class library).
#   Generated sources come as SOURCE_LIST, a file naming them one a line that
#   the DEPENDS targets write at build time (their number is not known when
#   CMake runs).

find_program(TORV_JAVAC javac REQUIRED)
find_program(TORV_JAVA java REQUIRED)
find_program(TORV_JAR_TOOL jar REQUIRED)
find_program(TORV_ECJ ecj REQUIRED)
find_program(TORV_PROGUARD proguard REQUIRED)
set(TORV_JUNIT_JARS /usr/share/java/junit4.jar /usr/share/java/hamcrest-core.jar)
set(TORV_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

function(torv_host_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAIN" "SOURCE_DIR;SOURCES")
  _torv_java_sources(sources ${arg_SOURCE_DIR})
  list(APPEND sources ${arg_SOURCES})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(jar "${CMAKE_CURRENT_BINARY_DIR}/${name}.jar")
  set(manifest_args "--no-manifest")
  if(arg_MAIN)
    set(manifest_args --main-class "${arg_MAIN}")
  endif()
  add_custom_command(
    OUTPUT "${jar}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${dir}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND "${TORV_JAVAC}" --release 17 -encoding UTF-8 -Xlint:all -Xlint:-options -Werror -d "${dir}" ${sources}
    COMMAND "${TORV_JAR_TOOL}" --create --file "${jar}" ${manifest_args} -C "${dir}" .
    DEPENDS ${sources}
    COMMENT "Compiling host tool ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${jar}")
  set_target_properties(${name} PROPERTIES TORV_JAR "${jar}")
endfunction()

function(torv_host_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCE_DIR;SOURCES;LIBRARIES;JAVA_PROPERTIES;DEPENDS")
  _torv_java_sources(sources ${arg_SOURCE_DIR})
  set(test_sources ${sources})
  list(APPEND sources ${arg_SOURCES})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(classpath ${TORV_JUNIT_JARS})
  list(TRANSFORM arg_JAVA_PROPERTIES PREPEND "-D")
  set(deps "")
  foreach(lib IN LISTS arg_LIBRARIES)
    list(APPEND classpath "$<TARGET_PROPERTY:${lib},TORV_JAR>")
    list(APPEND deps ${lib} "$<TARGET_PROPERTY:${lib},TORV_JAR>")
  endforeach()
  set(test_classes "")
  foreach(source IN LISTS test_sources)
    if(source MATCHES "Test\\.java$")
      foreach(root IN LISTS arg_SOURCE_DIR)
        file(RELATIVE_PATH relative "${root}" "${source}")
        if(NOT relative MATCHES "^\\.\\.")
          string(REGEX REPLACE "\\.java$" "" class "${relative}")
          string(REPLACE "/" "." class "${class}")
          list(APPEND test_classes "${class}")
        endif()
      endforeach()
    endif()
  endforeach()
  add_custom_command(
    OUTPUT "${dir}.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${dir}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND "${TORV_JAVAC}" --release 17 -encoding UTF-8 -Xlint:all -Xlint:-options -Werror
            -cp "$<JOIN:${classpath},:>" -d "${dir}" ${sources}
    COMMAND ${CMAKE_COMMAND} -E touch "${dir}.stamp"
    DEPENDS ${sources} ${deps}
    COMMENT "Compiling host tests ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${dir}.stamp")
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  add_test(NAME ${name}
    COMMAND "${TORV_JAVA}" ${arg_JAVA_PROPERTIES} -cp "${dir}:$<JOIN:${classpath},:>"
            org.junit.runner.JUnitCore ${test_classes})
endfunction()

function(_torv_java_sources out)
  set(all "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.java")
    list(APPEND all ${found})
  endforeach()
  if(NOT all)
    message(FATAL_ERROR "no Java sources under ${ARGN}")
  endif()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# A stamp of a set of files: their paths and contents. It is rewritten only
# when that changes, so a command that depends on it reruns when the set or a
# file's content changes, even when the new files are older than its output.
function(_torv_content_stamp stamp)
  set(digest "")
  foreach(file IN LISTS ARGN)
    file(SHA256 "${file}" hash)
    string(APPEND digest "${file} ${hash}\n")
  endforeach()
  set(old "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" old)
  endif()
  if(NOT old STREQUAL digest)
    file(WRITE "${stamp}" "${digest}")
  endif()
endfunction()

# The jars of Java targets, and what a command using them depends on.
function(_torv_library_jars jars_out deps_out)
  set(jars "")
  set(deps "")
  foreach(lib IN LISTS ARGN)
    set(libjar "$<TARGET_PROPERTY:${lib},TORV_JAR>")
    list(APPEND jars "${libjar}")
    list(APPEND deps ${lib} "${libjar}")
  endforeach()
  set(${jars_out} ${jars} PARENT_SCOPE)
  set(${deps_out} ${deps} PARENT_SCOPE)
endfunction()

function(torv_java_classes name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE_LIST;LAYERS" "SOURCE_DIR;LIBRARIES;DEPENDS")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}.work")
  set(jar "${CMAKE_CURRENT_BINARY_DIR}/${name}.jar")
  if(arg_SOURCE_LIST)
    set(listfile "${arg_SOURCE_LIST}")
    set(sources "${listfile}" ${arg_DEPENDS})
  else()
    _torv_java_sources(sources ${arg_SOURCE_DIR})
    set(listfile "${work}/sources.txt")
    string(REPLACE ";" "\n" source_lines "${sources}")
    file(GENERATE OUTPUT "${listfile}" CONTENT "${source_lines}\n")
    _torv_content_stamp("${work}/sources.stamp" ${sources})
    list(APPEND sources "${work}/sources.stamp")
  endif()

  _torv_library_jars(libjars libdeps ${arg_LIBRARIES})
  set(layer_options "")
  if(arg_LAYERS)
    set(layer_options --layers "${arg_LAYERS}")
    list(APPEND sources "${arg_LAYERS}")
  endif()

  add_custom_command(
    OUTPUT "${jar}"
    COMMAND "${TORV_SOURCE_ROOT}/cmake/compile-cldc.sh" ${layer_options} "${work}" "${jar}" "${listfile}"
            "$<TARGET_PROPERTY:classcheck,TORV_JAR>" ${libjars}
    DEPENDS ${sources} "${TORV_SOURCE_ROOT}/cmake/compile-cldc.sh" "${TORV_SOURCE_ROOT}/cmake/preverify-cldc.sh" classcheck
            "$<TARGET_PROPERTY:classcheck,TORV_JAR>" ${libdeps}
    COMMENT "Compiling and preverifying ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${jar}")
  set_target_properties(${name} PROPERTIES TORV_JAR "${jar}")
endfunction()

# torv_java_class_files(<name> CLASS_DIR <dir> LIBRARIES <java targets...>)
#   Class files compiled elsewhere (at most major version 48), preverified
#   and checked like our own into <name>.jar.
function(torv_java_class_files name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CLASS_DIR" "LIBRARIES")
  file(GLOB_RECURSE classes CONFIGURE_DEPENDS "${arg_CLASS_DIR}/*.class")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}.work")
  set(jar "${CMAKE_CURRENT_BINARY_DIR}/${name}.jar")
  _torv_content_stamp("${work}/classes.stamp" ${classes})
  list(APPEND classes "${work}/classes.stamp")
  _torv_library_jars(libjars libdeps ${arg_LIBRARIES})
  add_custom_command(
    OUTPUT "${jar}"
    COMMAND "${TORV_SOURCE_ROOT}/cmake/preverify-cldc.sh" "${work}" "${jar}" "${arg_CLASS_DIR}"
            "$<TARGET_PROPERTY:classcheck,TORV_JAR>" ${libjars}
    DEPENDS ${classes} "${TORV_SOURCE_ROOT}/cmake/preverify-cldc.sh" classcheck
            "$<TARGET_PROPERTY:classcheck,TORV_JAR>" ${libdeps}
    COMMENT "Preverifying ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${jar}")
  set_target_properties(${name} PROPERTIES TORV_JAR "${jar}")
endfunction()
