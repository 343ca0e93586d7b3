#!/bin/sh
# makensis making a 64-bit installer. CPack splits its pre-arguments at blanks, so the target,
# a command with a blank in it, is given here (CPACK_NSIS_EXECUTABLE names this file).
exec makensis "-XTarget amd64-unicode" "$@"
