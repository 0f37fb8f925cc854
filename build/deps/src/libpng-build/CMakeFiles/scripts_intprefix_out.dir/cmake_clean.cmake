file(REMOVE_RECURSE
  "CMakeFiles/scripts_intprefix_out"
  "pnglibconf.c"
  "pnglibconf.h"
  "pnglibconf.out"
  "scripts/intprefix.out"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/scripts_intprefix_out.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
