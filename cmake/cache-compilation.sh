#!/bin/sh
# cache-compilation.sh <ccache> <compiler> <argument>...: the compiler
# launcher when ccache is installed. Every unit goes through ccache except a
# precompiled header's own compile (its output, after -o, ends in .gch or
# .pch): a precompiled header records the absolute paths of the headers it
# was built from, and ccache, keyed on command lines made relative to the
# checkout (CCACHE_BASEDIR), would hand one built in another clone to this
# one, whose units then include the same headers again by their own paths
# ("redefinition" errors). The units that use it still come from the cache,
# keyed on its content.
cache="$1"
shift
precedent=""
for argument in "$@"; do
  if [ "$precedent" = "-o" ]; then
    case "$argument" in
      *.gch | *.pch) exec "$@" ;;
    esac
  fi
  precedent="$argument"
done
exec "$cache" "$@"
