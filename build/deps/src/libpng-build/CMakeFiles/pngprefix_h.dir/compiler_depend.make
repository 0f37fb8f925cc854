# Empty custom commands generated dependencies file for pngprefix_h.
# This may be replaced when dependencies are built.
