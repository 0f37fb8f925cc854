file(REMOVE_RECURSE
  "CMakeFiles/pnglibconf_c"
  "pnglibconf.c"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/pnglibconf_c.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
