file(REMOVE_RECURSE
  "CMakeFiles/pnglibconf_out"
  "pnglibconf.c"
  "pnglibconf.out"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/pnglibconf_out.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
