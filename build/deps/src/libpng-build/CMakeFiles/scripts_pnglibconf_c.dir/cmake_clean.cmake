file(REMOVE_RECURSE
  "CMakeFiles/scripts_pnglibconf_c"
  "scripts/pnglibconf.c"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/scripts_pnglibconf_c.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
