#!/bin/bash
# SPDX-License-Identifier: MIT
# Checks that the source's includes run down its layers only: a file includes
# its own folder's headers by their names, and another folder's as
# folder/name, from the folders its layer stands on.  main.cpp, above every
# layer, may include any.  Then checks that a back include planted in a copy
# of the source is caught.
#
# usage: layers_test.sh SRC
set -uo pipefail
src=$1

# The folders each layer's files may include.
declare -A below=(
	[text]=""
	[sink]=""
	[processor]=""
	[scan]="text sink processor"
	[windows_text]="text processor"
	[platform]="text sink windows_text"
)

# check SRC: says each include that runs the wrong way; fails if there is one.
check() {
	local src=$1 status=0 file folder name target
	for file in "$src"/*/* "$src"/*.cpp; do
		folder=$(basename "$(dirname "$file")")
		[ "$(dirname "$file")" = "$src" ] && folder=
		if [ -n "$folder" ] && [ -z "${below[$folder]+known}" ]; then
			echo "$file: the folder $folder is no layer"
			status=1
		fi
		while read -r name; do
			target=${name%%/*}
			if [ "$target" = "$name" ]; then
				[ -e "$(dirname "$file")/$name" ] && continue
				echo "$file: $name is not in its own folder; another's header is named folder/name"
			elif [ ! -e "$src/$name" ]; then
				echo "$file: $name is not in the source"
			elif [ -z "$folder" ] || [[ " ${below[$folder]} " == *" $target "* ]]; then
				continue
			else
				echo "$file: $folder includes $name, from a layer not below it"
			fi
			status=1
		done < <(sed -n 's/^#include "\(.*\)"/\1/p' "$file")
	done
	return $status
}

check "$src" || exit 1

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
cp -r "$src"/. "$planted"
echo '#include "scan/line_filter.h"' >> "$planted/text/text_units.h"
if check "$planted" > /dev/null; then
	echo "an include from text/ up into scan/ was not caught"
	exit 1
fi
