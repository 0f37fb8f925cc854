file(REMOVE_RECURSE
  "CMakeFiles/scripts_vers_out"
  "pnglibconf.c"
  "pnglibconf.h"
  "pnglibconf.out"
  "scripts/vers.out"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/scripts_vers_out.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
