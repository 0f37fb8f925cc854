# Empty custom commands generated dependencies file for genfiles.
# This may be replaced when dependencies are built.
