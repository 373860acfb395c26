#!/usr/bin/env bash
# Fails when a source under src/ includes a header of a folder ranked above its
# own. The order, lowest first (folders on one line share a rank); the same
# order is written in docs/ARCHITECTURE.md:
#   platform
#   geometry
#   mesh
#   render3d formats
#   figures
#   drawing
#   view scripting
#   ui dialogs
#   app assistant update selftest
set -uo pipefail
cd "$(dirname "$0")/.."

declare -A rank=(
    [platform]=0
    [geometry]=1
    [mesh]=2
    [render3d]=3 [formats]=3
    [figures]=4
    [drawing]=5
    [view]=6 [scripting]=6
    [ui]=7 [dialogs]=7
    [app]=8 [assistant]=8 [update]=8 [selftest]=8
)

bad=0
while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    [[ $rest =~ \"([^\"]+)\" ]] || continue
    inc=${BASH_REMATCH[1]}
    [[ $inc == */* ]] || continue
    from=${file#src/}
    from=${from%%/*}
    to=${inc%%/*}
    [[ -n ${rank[$to]+x} ]] || continue
    if [[ -z ${rank[$from]+x} ]]; then
        echo "layers: $file is in a folder with no rank ($from)"
        bad=1
        continue
    fi
    if ((rank[$to] > rank[$from])); then
        echo "layers: $file includes \"$inc\", which runs up from $from to $to"
        bad=1
    fi
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' src --include='*.h' --include='*.cpp')

if ((bad)); then
    echo "LAYER CHECK FAILED"
    exit 1
fi
echo "layers: every include runs down the layer order"
