# Empty custom commands generated dependencies file for scripts_prefix_out.
# This may be replaced when dependencies are built.
