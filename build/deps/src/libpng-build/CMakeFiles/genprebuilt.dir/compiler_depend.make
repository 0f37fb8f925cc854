# Empty custom commands generated dependencies file for genprebuilt.
# This may be replaced when dependencies are built.
