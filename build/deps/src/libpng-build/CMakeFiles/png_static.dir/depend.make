# Empty dependencies file for png_static.
# This may be replaced when dependencies are built.
