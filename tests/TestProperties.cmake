# Included by CTest after the tests of KelvorTests are discovered.
#
# Each test asks for one slot of the resource "displays": tests that open windows,
# dialogs and menus must not take the keyboard focus or the top of the window stack
# from each other, so every running test is lent an X display no other running test
# uses (tests/support/ctest-with-displays starts them and names them to CTest). A
# plain ctest without a resource file ignores this and runs every test on $DISPLAY.
set_tests_properties(${KelvorTests_TESTS} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    RESOURCE_GROUPS "displays:1")
