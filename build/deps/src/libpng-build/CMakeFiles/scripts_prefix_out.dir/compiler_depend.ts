# CMAKE generated file: DO NOT EDIT!
# Timestamp file for custom commands dependencies management for scripts_prefix_out.
