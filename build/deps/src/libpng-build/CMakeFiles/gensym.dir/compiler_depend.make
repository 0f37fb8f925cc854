# Empty custom commands generated dependencies file for gensym.
# This may be replaced when dependencies are built.
