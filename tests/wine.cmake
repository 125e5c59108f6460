# The win32 build's tests: GoogleTest built for Windows, the seam's contract
# suite against the real system, all run under Wine in a throw-away prefix
# that a fixture makes before the first test and stops after the last.

# Every test that runs Wine uses this environment (set_tests_properties
# ENVIRONMENT "${VIREO_WINE_ENV}"). No display: nothing may wait for a window.
# The .NET and HTML engines are left out so that no installer asks for them.
set(VIREO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(VIREO_WINE_ENV
    "WINEPREFIX=${VIREO_WINE_PREFIX}"
    "WINEARCH=win64"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "DISPLAY=")

# --- GoogleTest, from the system's sources ---------------------------------
set(VIREO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (the googletest-distribution folder)")
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)  # Win32 threads, not winpthreads
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VIREO_GTEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# --- The seam's contract suite ---------------------------------------------
file(GLOB VIREO_CONTRACT_SOURCES CONFIGURE_DEPENDS contract/*.cpp contract/win32/*.cpp)
add_executable(os_contract_tests ${VIREO_CONTRACT_SOURCES})
target_link_libraries(os_contract_tests PRIVATE vireo_os GTest::gtest_main)
target_include_directories(os_contract_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The outside program the launch contract starts. It is built into the
# suite's own folder, where the win32 test environment looks for it.
add_executable(contract_marker_program contract/win32/marker_program/marker_program.cpp)
target_link_options(contract_marker_program PRIVATE -municode -mconsole)
add_dependencies(os_contract_tests contract_marker_program)

# --- The Wine prefix fixture -----------------------------------------------
set(VIREO_WINE_PREFIX_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine_prefix.sh)
add_test(NAME wine_prefix_setup COMMAND bash ${VIREO_WINE_PREFIX_SCRIPT} setup)
set_tests_properties(wine_prefix_setup PROPERTIES
                     FIXTURES_SETUP wine_prefix TIMEOUT 300 ENVIRONMENT "${VIREO_WINE_ENV}")
add_test(NAME wine_prefix_cleanup COMMAND bash ${VIREO_WINE_PREFIX_SCRIPT} cleanup)
set_tests_properties(wine_prefix_cleanup PROPERTIES
                     FIXTURES_CLEANUP wine_prefix TIMEOUT 60 ENVIRONMENT "${VIREO_WINE_ENV}")

# Run through CMAKE_CROSSCOMPILING_EMULATOR (wine).
add_test(NAME os_contract COMMAND os_contract_tests)
set_tests_properties(os_contract PROPERTIES
                     FIXTURES_REQUIRED wine_prefix TIMEOUT 300 ENVIRONMENT "${VIREO_WINE_ENV}")
