# Empty custom commands generated dependencies file for pnglibconf_out.
# This may be replaced when dependencies are built.
