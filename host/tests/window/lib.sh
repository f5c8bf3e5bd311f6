# Shared by the window tests (sourced): a scratch folder `work`, the started processes `pids`
# (killed and reaped on exit) and `wait_until`.
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT

wait_until() {  # wait_until <seconds> '<shell condition, evaluated on every try>'
  local t=$1 cond=$2
  for _ in $(seq 1 $((t * 2))); do eval "$cond" && return 0; sleep 0.5; done
  return 1
}
