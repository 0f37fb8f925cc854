file(REMOVE_RECURSE
  "CMakeFiles/genvers"
  "libpng.vers"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/genvers.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
