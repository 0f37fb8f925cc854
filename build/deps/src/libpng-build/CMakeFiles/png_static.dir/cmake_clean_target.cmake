file(REMOVE_RECURSE
  "libpng16.a"
)
