# Empty custom commands generated dependencies file for scripts_symbols_chk.
# This may be replaced when dependencies are built.
