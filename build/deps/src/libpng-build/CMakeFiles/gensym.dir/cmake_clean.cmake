file(REMOVE_RECURSE
  "CMakeFiles/gensym"
  "libpng.sym"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/gensym.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
