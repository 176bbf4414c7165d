#!/bin/sh
# Starts Debian's Chromium for the screen tests with every --disable-features
# list it is given merged into one: Chromium keeps only the last such switch,
# and the driver passes a list of its own that the harness adds to (see
# CHROMIUM_FEATURES_OFF in harness.mjs). Everything else is passed on as given.
features=""
for arg do
  shift
  case $arg in
    --disable-features=*) features="${features:+$features,}${arg#--disable-features=}" ;;
    *) set -- "$@" "$arg" ;;
  esac
done
exec /usr/bin/chromium ${features:+"--disable-features=$features"} "$@"
