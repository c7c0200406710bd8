#!/bin/bash
# SPDX-License-Identifier: MIT
# Checks that the source's layers hold in a build, as its compiler and CMake
# see them, whatever an include's spelling:
# - each file of src/ the build compiles, every object's source and every
#   header one of them reads, reads (by the compiler's own list of it, made
#   with the object's command) only headers of its own folder and of the
#   layers below; main.cpp, above every layer, any;
# - a library links only libraries of the layers below its own;
# - a library's include path offers only the folders its layer stands on.
# Then plants faults in a copy of the project, configured as the build was
# (CONFIGURE OPTIONS), and checks that each is caught.
#
# usage: layers_test.sh ROOT BUILD CMAKE [CONFIGURE OPTIONS...]
set -uo pipefail
root=$(realpath "$1") build=$2 cmake=$3
shift 3
here=$(dirname "$(realpath "$0")")

# The folders each layer stands on.
declare -A below=(
	[text]=""
	[sink]=""
	[processor]=""
	[scan]="text sink processor"
	[windows_text]="text processor"
	[platform]="text sink windows_text"
)
# The folders of every layer below each, as " a b c ".
declare -A under
lower() {
	local folder
	for folder in ${below[$1]}; do
		echo "$folder"
		lower "$folder"
	done
}
for folder in "${!below[@]}"; do
	under[$folder]=" $(lower "$folder" | sort -u | tr '\n' ' ')"
done

# check SRC BUILD: says each read, link and include folder that runs the
# wrong way, and each file whose reads the compiler cannot list; fails if
# there is one.
check() {
	local src=$1 build=$2 status=0 facts=$scratch/facts
	local kind file directory command folder other header name path offered read
	local -A reads_of=() command_of=() directory_of=() origin_of=() folder_command=() folder_directory=()
	local -A layer_of=() said=()
	local -a pending=()
	if ! "$cmake" -DBUILD="$build" -DOUTPUT="$facts" -P "$here/layers_commands.cmake" ||
		! cat "$build/layers_facts.txt" >> "$facts"; then
		echo "$build: the build's compile commands and targets cannot be read"
		return 1
	fi

	# fault MESSAGE: says MESSAGE, once.
	fault() {
		status=1
		[ -n "${said[$1]+known}" ] && return
		said[$1]=1
		echo "$1"
	}
	# folder_of VARIABLE PATH: sets VARIABLE to the folder of the source that
	# PATH (with no link in it) lies in; empty for a file of the source's
	# root, - for one outside it.
	folder_of() {
		local path=${2#"$src"/}
		if [ "$path" = "$2" ]; then
			printf -v "$1" %s -
		elif [[ $path == */* ]]; then
			printf -v "$1" %s "${path%%/*}"
		else
			printf -v "$1" %s ""
		fi
	}
	# list FILE DIRECTORY COMMAND: sets reads_of[FILE] to the files of the
	# source the compiler reads for FILE, compiled as COMMAND in DIRECTORY
	# compiles its object, each with the links in its path followed.
	list() {
		local command=$3 error where
		command=$(sed 's/ -o [^ ]*//' <<< "${command% -c *}")
		if ! (cd "$2" && eval "$command" -M -MF "$scratch/list" -o /dev/null -x c++ '"$1"') 2> "$scratch/errors"; then
			error=$(grep -m1 error "$scratch/errors" || head -1 "$scratch/errors")
			where=$(realpath -m "${error%%:*}")
			fault "the compiler cannot list the files read: ${where#"$src"/}:${error#*:}"
			return 1
		fi
		# A make rule: the object, then what it depends on.
		reads_of[$1]=$(sed 's/\\$//' "$scratch/list" | tr -s ' ' '\n' | grep . | tail -n +2 |
			xargs -r realpath -m -- | grep -F "$src/" | grep -vxF "$1")
	}

	# Each object's source, listed as it is compiled.
	while read -r kind file directory command; do
		[ "$kind" = compile ] || continue
		file=$(realpath "$file")
		folder_of folder "$file"
		[ "$folder" = - ] && continue
		if [ -n "$folder" ] && [ -z "${folder_command[$folder]+known}" ]; then
			folder_command[$folder]=$command
			folder_directory[$folder]=$directory
		fi
		list "$file" "$directory" "$command" || continue
		while read -r header; do
			[ -n "$header" ] && [[ $header != *.cpp ]] || continue
			folder_of other "$header"
			if [ -z "${command_of[$header]+known}" ]; then
				pending+=("$header")
			elif [ "${origin_of[$header]}" = "$other" ] || [ "$folder" != "$other" ]; then
				continue
			fi
			command_of[$header]=$command
			directory_of[$header]=$directory
			origin_of[$header]=$folder
		done <<< "${reads_of[$file]}"
	done < "$facts"
	# Each header it reads, listed alone: what a header reads itself, not
	# only what its readers may.  It is compiled as the first object of its
	# own folder that reads it is (with that file's instruction set), or else
	# as its folder's first object, or else as its first reader.
	while [ ${#pending[@]} -gt 0 ]; do
		header=${pending[0]}
		pending=("${pending[@]:1}")
		folder_of folder "$header"
		if [ "${origin_of[$header]}" != "$folder" ] && [ -n "$folder" ] &&
			[ -n "${folder_command[$folder]+known}" ]; then
			command_of[$header]=${folder_command[$folder]}
			directory_of[$header]=${folder_directory[$folder]}
			origin_of[$header]=$folder
		fi
		list "$header" "${directory_of[$header]}" "${command_of[$header]}" || continue
		while read -r read; do
			[ -z "$read" ] || [ -n "${command_of[$read]+known}" ] && continue
			command_of[$read]=${command_of[$header]}
			directory_of[$read]=${directory_of[$header]}
			origin_of[$read]=${origin_of[$header]}
			pending+=("$read")
		done <<< "${reads_of[$header]}"
	done
	[ ${#reads_of[@]} -gt 0 ] || fault "$build compiles no file of the source that can be listed"
	# A file reads its own folder's files and those of the layers below.  A
	# wrong read is said of the file that makes it, not of those that read
	# that file (and that it does not read).
	for file in "${!reads_of[@]}"; do
		folder_of folder "$file"
		if [ -n "$folder" ] && [ -z "${below[$folder]+known}" ]; then
			fault "${file#"$src"/}: the folder $folder is no layer"
			continue
		fi
		while read -r read; do
			[ -n "$read" ] || continue
			folder_of other "$read"
			[ -z "$folder" ] || [ "$other" = "$folder" ] || [[ -n "$other" && "${under[$folder]}" == *" $other "* ]] &&
				continue
			status=1
			while read -r header; do
				[ -n "$header" ] && [ -n "${reads_of[$header]+known}" ] &&
					[[ $'\n'"${reads_of[$header]}"$'\n' == *$'\n'"$read"$'\n'* ]] &&
					[[ $'\n'"${reads_of[$header]}"$'\n' != *$'\n'"$file"$'\n'* ]] && continue 2
			done <<< "${reads_of[$file]}"
			fault "${file#"$src"/} reads ${read#"$src"/}, which is not of $folder or a layer below it"
		done <<< "${reads_of[$file]}"
	done

	# A library's layer is the folder its files are in.
	while read -r kind name path; do
		[ "$kind" = source ] || continue
		folder_of folder "$path"
		[ -n "$folder" ] && [ "$folder" != - ] || continue
		[ -z "${layer_of[$name]-}" ] || [ "${layer_of[$name]}" = "$folder" ] ||
			fault "$name builds files of $folder and of ${layer_of[$name]}"
		layer_of[$name]=$folder
	done < "$facts"
	[ ${#layer_of[@]} -gt 0 ] || fault "$build has no library of the source's folders"
	while read -r kind name other; do
		folder=${layer_of[$name]-}
		[ -n "$folder" ] && [ -n "$other" ] || continue
		case $kind in
		links)
			# A library linked for its users alone is named so.
			other=${other#'$<LINK_ONLY:'} && other=${other%'>'}
			[[ -n "${layer_of[$other]-}" && "${under[$folder]-}" == *" ${layer_of[$other]} "* ]] ||
				fault "$name links $other, which is not a library of a layer below $folder"
			;;
		include)
			# The folder itself and each in it: whose a header found there is.
			for path in "$other" "$other"/*/; do
				[ -d "$path" ] || continue
				folder_of offered "$(realpath -m "${path%/}/header.h")"
				[ -n "$offered" ] && [ "$offered" != - ] && [ "$offered" != "$folder" ] &&
					[[ " ${below[$folder]-} " != *" $offered "* ]] &&
					fault "$name's include path offers $offered/ ($other), which $folder does not stand on"
			done
			;;
		esac
	done < "$facts"
	return $status
}

scratch=$(realpath "$(mktemp -d)")
trap 'rm -rf "$scratch"' EXIT
check "$root/src" "$build" || exit 1
echo "the layers hold in $build"

# The faults are planted in a copy of the project without its builds, one at
# a time, the copy configured again for each.
copy=$scratch/project
mkdir "$copy"
for entry in "$root"/*; do
	[ -e "$entry/CMakeCache.txt" ] || [ "$entry" -ef "$build" ] || cp -r "$entry" "$copy"
done
options=("$@")
status=0
# plant WHAT EXPECTED EDIT: the check of the copy with EDIT made (a command
# run in the copy's src/) fails, and says EXPECTED.
plant() {
	local what=$1 expected=$2
	rm -rf "$copy/src" && cp -r "$root/src" "$copy/src" && (cd "$copy/src" && eval "$3")
	if ! "$cmake" -S "$copy" -B "$copy/build" -DBUILD_TESTING=OFF "${options[@]}" > "$scratch/configure" 2>&1; then
		cat "$scratch/configure"
		echo "the copy with $what does not configure"
		status=1
	elif check "$copy/src" "$copy/build" > "$scratch/said" 2>&1; then
		echo "$what was not caught"
		status=1
	elif ! grep -qF -- "$expected" "$scratch/said"; then
		cat "$scratch/said"
		echo "$what: the check failed without saying: $expected"
		status=1
	else
		echo "caught: $what"
		sed 's/^/  /' "$scratch/said"
	fi
}
plant "an include in angle brackets of a higher layer's header" \
	"the compiler cannot list the files read: text/text_units.h:" \
	"echo '#include <scan/line_filter.h>' >> text/text_units.h"
plant "that include with the whole source on the include path" \
	"text/text_units.h reads scan/line_filter.h, which is not of text or a layer below it" \
	"echo '#include <scan/line_filter.h>' >> text/text_units.h
	echo 'target_include_directories(dropblank_text PUBLIC \${PROJECT_SOURCE_DIR}/src)' >> text/CMakeLists.txt"
plant "an include with a space after the #, by a path from its own folder" \
	"text/text_units.h reads sink/kept_sink.h, which is not of text or a layer below it" \
	"echo '# include \"../sink/kept_sink.h\"' >> text/text_units.h"
plant "a link up a layer" \
	"dropblank_sink links dropblank_scan, which is not a library of a layer below sink" \
	"echo 'target_link_libraries(dropblank_sink PRIVATE dropblank_scan)' >> sink/CMakeLists.txt"
plant "the whole source on a library's include path" \
	"dropblank_processor's include path offers scan/" \
	"echo 'target_include_directories(dropblank_processor PRIVATE \${PROJECT_SOURCE_DIR}/src)' >> processor/CMakeLists.txt"
exit $status
