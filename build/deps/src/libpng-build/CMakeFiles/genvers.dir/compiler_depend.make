# Empty custom commands generated dependencies file for genvers.
# This may be replaced when dependencies are built.
