# Empty custom commands generated dependencies file for pnglibconf_h.
# This may be replaced when dependencies are built.
