# Empty custom commands generated dependencies file for scripts_pnglibconf_c.
# This may be replaced when dependencies are built.
