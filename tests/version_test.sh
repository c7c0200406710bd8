#!/bin/bash
# SPDX-License-Identifier: MIT
# The version that dropblank --version prints and the one on its manual
# page's title line are both VERSION, the project's.
#
# usage: version_test.sh VERSION PAGE [EMULATOR...] PROGRAM
#   A cross build's PROGRAM runs under EMULATOR, such as Wine.
set -u
version=$1 page=$2
shift 2
launch=("$@")
export WINEDEBUG=-all
failed=0

shown=$("${launch[@]}" --version | tr -d '\r')
if [ "$shown" != "dropblank $version" ]; then
	echo "FAIL: dropblank --version printed '$shown', not 'dropblank $version'"
	failed=1
fi
title=$(grep '^\.TH ' "$page")
if [[ $title != ".TH DROPBLANK 1 "*" \"dropblank $version\" "* ]]; then
	echo "FAIL: the manual page's title line is '$title', not of dropblank $version"
	failed=1
fi
[ $failed = 0 ] && echo "program and manual page show $version"
exit $failed
