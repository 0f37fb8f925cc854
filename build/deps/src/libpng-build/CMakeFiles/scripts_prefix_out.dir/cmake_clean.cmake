file(REMOVE_RECURSE
  "CMakeFiles/scripts_prefix_out"
  "pnglibconf.c"
  "pnglibconf.out"
  "scripts/prefix.out"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/scripts_prefix_out.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
