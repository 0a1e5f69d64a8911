#!/bin/sh
# Starts the player by its full path: JUCE finds the program's own file from the name it was
# started with (for the web browser's helper process), and a bare "quorvane" found on PATH
# would send it to the current folder.
exec "$(dirname "$(readlink -f "$0")")/../lib/quorvane/Quorvane" "$@"
