file(REMOVE_RECURSE
  "CMakeFiles/genprebuilt"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/genprebuilt.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
