file(REMOVE_RECURSE
  "CMakeFiles/pnglibconf_h"
  "pnglibconf.c"
  "pnglibconf.h"
  "pnglibconf.out"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/pnglibconf_h.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
