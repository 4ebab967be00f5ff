# Debian's build flags, as dpkg-buildflags gives them to every package built
# on this machine: fortified string and memory functions (_FORTIFY_SOURCE),
# the strong stack protector, format strings checked (-Wformat
# -Werror=format-security), and full RELRO with immediate binding
# (-z relro -z now), so that the programs, which read files from shared
# folders and talk to a database server, meet that input hardened.
#
# Immediate binding is not among dpkg's defaults; "hardening=+all" asks for
# it. A DEB_BUILD_MAINT_OPTIONS of the builder's own comes after it and wins;
# the other DEB_*FLAGS_* variables are honoured by dpkg-buildflags itself.
# The optimisation level is the build type's, and no debug information is
# made, since the package is stripped.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(maint_options "hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}")
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  # Run from the source folder: its path in the debug and file names is
  # mapped to "." (-ffile-prefix-map), so the build does not depend on where
  # the tree lies.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}" "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
            ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE HOSPITAL_DEBIAN_${kind}
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${HOSPITAL_DEBIAN_CPPFLAGS} ${HOSPITAL_DEBIAN_CXXFLAGS}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${HOSPITAL_DEBIAN_LDFLAGS}")
endforeach()
message(STATUS "Debian build flags: ${HOSPITAL_DEBIAN_CPPFLAGS} ${HOSPITAL_DEBIAN_CXXFLAGS} ${HOSPITAL_DEBIAN_LDFLAGS}")
