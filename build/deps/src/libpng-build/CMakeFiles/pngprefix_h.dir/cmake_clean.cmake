file(REMOVE_RECURSE
  "CMakeFiles/pngprefix_h"
  "pngprefix.h"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/pngprefix_h.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
