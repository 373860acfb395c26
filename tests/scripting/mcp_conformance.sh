#!/usr/bin/env bash
# Runs the MCP conformance suite against the program: starts it offscreen
# with the MCP server on a free port and runs each scenario, which must pass.
# Exits 77 (skipped) with the reason when node 20 or later or the suite is
# missing; scripts/setup.sh installs both.
#   mcp_conformance.sh <orvocad> <conformance-bin> <scenario>...
set -uo pipefail
program=$1
suite=$2
shift 2

if ! command -v node >/dev/null 2>&1; then
    echo "skipped: node is not installed"
    exit 77
fi
major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "${major:-0}" -lt 20 ]; then
    echo "skipped: node $(node --version) is older than 20"
    exit 77
fi
if [ ! -x "$suite" ]; then
    echo "skipped: the conformance suite is not installed ($suite; scripts/setup.sh installs it)"
    exit 77
fi

port=$(node -e 'const s=require("net").createServer(); s.listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$home"' EXIT

HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=offscreen \
    ORVOCAD_MCP=1 ORVOCAD_MCP_PORT=$port "$program" >"$home/program.log" 2>&1 &
pid=$!

# Wait for the server to answer a ping (at most 30 s).
ready=0
for _ in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its MCP server answered:"
        cat "$home/program.log"
        exit 1
    fi
    if node -e 'fetch(process.argv[1], {method: "POST", headers: {"content-type": "application/json"},
                    body: "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}", signal: AbortSignal.timeout(2000)})
                .then(r => r.text()).then(t => process.exit(t.includes("result") ? 0 : 1), () => process.exit(1))' \
            "http://127.0.0.1:$port/mcp" 2>/dev/null; then
        ready=1
        break
    fi
    sleep 0.1
done
if [ $ready -ne 1 ]; then
    echo "the MCP server did not answer on port $port"
    cat "$home/program.log"
    exit 1
fi

status=0
for scenario in "$@"; do
    echo "== scenario $scenario"
    if ! (cd "$home" && timeout 120 "$suite" server --url "http://127.0.0.1:$port/mcp" --scenario "$scenario"); then
        echo "scenario $scenario failed"
        status=1
    fi
done
exit $status
