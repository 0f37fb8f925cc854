file(REMOVE_RECURSE
  "CMakeFiles/genfiles"
  "libpng.sym"
  "libpng.vers"
  "pnglibconf.c"
  "pnglibconf.h"
  "pnglibconf.out"
  "pngprefix.h"
  "scripts/intprefix.out"
  "scripts/pnglibconf.c"
  "scripts/prefix.out"
  "scripts/sym.out"
  "scripts/symbols.chk"
  "scripts/symbols.out"
  "scripts/vers.out"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/genfiles.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
