file(REMOVE_RECURSE
  "CMakeFiles/scripts_sym_out"
  "pnglibconf.c"
  "pnglibconf.h"
  "pnglibconf.out"
  "scripts/sym.out"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/scripts_sym_out.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
