# SPDX-License-Identifier: MIT
# What each step of CI shares, sourced by every file of .ci/steps: strict
# errors, the tree's root as the working folder, no standard input, how a
# step is announced, how many jobs to build with, the project's version and
# a scratch folder removed at the end.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export DEBIAN_FRONTEND=noninteractive
# CI gives no standard input: make it empty, so that no tool reads a stray fd 0.
exec < /dev/null

step() { echo; echo "=== $*"; }

jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
version=$(sed -n 's/^project(dropblank VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ]
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# forced_paths_build FOLDER [CMAKE OPTIONS]: configures FOLDER as the build
# that takes its scan path and text-mode pieces from the environment, with
# its tests, for the steps that force each path.
forced_paths_build() {
	local folder=$1
	shift
	cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
		-DDROPBLANK_SCAN_PATH_FROM_ENVIRONMENT=ON "$@"
}
