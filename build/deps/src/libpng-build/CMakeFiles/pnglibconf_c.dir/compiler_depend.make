# Empty custom commands generated dependencies file for pnglibconf_c.
# This may be replaced when dependencies are built.
