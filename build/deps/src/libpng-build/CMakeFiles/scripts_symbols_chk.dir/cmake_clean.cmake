file(REMOVE_RECURSE
  "CMakeFiles/scripts_symbols_chk"
  "scripts/symbols.chk"
  "scripts/symbols.out"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/scripts_symbols_chk.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
