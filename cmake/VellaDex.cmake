# Shared build helpers.

# Adds every immediate subfolder that has a CMakeLists.txt. Targets refer to each other
# by name, which CMake resolves after all folders are read, so their order is free.
function(vd_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(vd_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8)
  endif()
endfunction()

# vd_library(name SOURCES ... LIBS ...): a static library of one folder; the folder's
# parent under src/ is on the include path so headers are included as "platform/text/CodePage.h".
function(vd_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  vd_warnings(${name})
endfunction()

# vd_qtest(name SOURCES ... LIBS ...): a QtTest executable registered with CTest. Tests
# run offscreen; VD_TEST_MAIN switches the web engine's sandbox off only for root.
function(vd_qtest name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_link_libraries(${name} PRIVATE Qt6::Test ${A_LIBS})
  target_compile_definitions(${name} PRIVATE
    VD_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VD_BINARY_DIR="${CMAKE_BINARY_DIR}")
  vd_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(VELLADEX_SANITIZE)
    # Instrumented code runs a few times slower.
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 3")
  endif()
  # The sound back end never tries the JACK and OpenAL outputs in tests: JACK's client
  # library keeps a shared lock in /dev/shm, and a reader that a test kills with SIGKILL
  # while holding it leaves every later player on the machine waiting for it for ever.
  # Without a sound device the players fall back to GStreamer's null output either way.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELLADEX_MESSAGES=stderr;LC_ALL=C.UTF-8;GST_PLUGIN_FEATURE_RANK=jackaudiosink:NONE,jackaudiosrc:NONE,openalsink:NONE,openalsrc:NONE")
endfunction()
