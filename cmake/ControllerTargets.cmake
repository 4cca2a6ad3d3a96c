# Small helpers so that each CMakeLists.txt is a list of sources.

# controller_add_library(<name> SOURCES ... DEPS ...)
function(controller_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# The test programs and what they run; the sanitizer phases of
# tools/run-tests.sh build only these, not the tools and the controller.
add_custom_target(all_tests)
add_custom_target(threaded_tests)

# Scratch system roots go to a RAM disk where there is one: the tests flush
# thousands of small files, which on a real disk costs minutes.
if(EXISTS /dev/shm)
  set(CONTROLLER_TEST_TMPDIR "TMPDIR=/dev/shm")
endif()

# controller_add_test(<name> [GUI] [MOC] [LONG] [ALONE] [NO_QT_KEYWORDS] SOURCES ... DEPS ... [LABELS ...] [ENVIRONMENT ...])
# One test binary, registered with CTest as one test, run with the offscreen
# platform. GUI links the widget test support, whose main creates a
# QApplication. MOC runs moc on the test's sources, for a test that declares
# a QObject of its own (Q_OBJECT); the other tests skip moc's scan and the
# empty file it leaves to compile, a build step each. The target all_tests
# builds every test; tests labelled "threaded" also run under
# ThreadSanitizer, and the target threaded_tests builds just those. LONG
# marks a test of half a minute or more: CTest starts it first where it has
# no times of its own yet (a fresh clone), so that it does not start last
# and leave the other cores idle while it runs. ALONE marks a test that
# measures real timing (relay periods, readings against the simulator's
# clock): CTest runs it with no other test beside it, and the label "alone"
# lets tools/run-tests.sh run such tests after the others. NO_QT_KEYWORDS builds a test
# that calls the socket.io socket's emit(), which Qt's emit keyword would
# hide; the headers precompiled for the tests have the keywords, so such a
# test parses its headers itself.
function(controller_add_test name)
  cmake_parse_arguments(ARG "GUI;MOC;LONG;ALONE;NO_QT_KEYWORDS" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  set(support controller_test_support)
  if(ARG_GUI)
    set(support controller_gui_test_support)
    # The offscreen platform plugin leaks its screen at exit; see lsan.supp.
    list(APPEND ARG_ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(NOT ARG_MOC)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${support} GTest::gtest GTest::gmock)
  if(ARG_NO_QT_KEYWORDS)
    target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  else()
    target_precompile_headers(${name} REUSE_FROM ${support})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${CONTROLLER_TEST_TMPDIR};${ARG_ENVIRONMENT}")
  if(ARG_LONG)
    set_tests_properties(${name} PROPERTIES COST 1000)
  endif()
  if(ARG_ALONE)
    set_property(TEST ${name} APPEND PROPERTY LABELS alone)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  add_dependencies(all_tests ${name})
  if("threaded" IN_LIST ARG_LABELS)
    add_dependencies(threaded_tests ${name})
  endif()
endfunction()
