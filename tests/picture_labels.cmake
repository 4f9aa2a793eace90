# Read by ctest after the picture tests are listed: they are unit tests and picture tests.
foreach(name IN LISTS PICTURE_TESTS)
  set_tests_properties("${name}" PROPERTIES LABELS "unit;pictures")
endforeach()
