# Read by CTest after the end-to-end cases are listed: they share one desktop, one clipboard and one data
# folder, so no two of them may run at the same time, even under ctest -j.
if(e2e_tests_TESTS)
  set_tests_properties(${e2e_tests_TESTS} PROPERTIES RESOURCE_LOCK tavolin_desktop)
endif()
