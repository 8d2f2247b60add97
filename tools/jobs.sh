#!/usr/bin/env bash
# Prints how many jobs to run at once: ZINDREL_JOBS when set, else the processors this process may
# use (its affinity, as nproc counts) capped by its cgroup's CPU quota, which nproc ignores.
set -euo pipefail
if [ -n "${ZINDREL_JOBS:-}" ]; then echo "$ZINDREL_JOBS"; exit 0; fi
jobs=$(nproc)
cap() { # quota, period (microseconds): the whole processors the quota buys, at least one
  local n=$(( ($1 + $2 - 1) / $2 ))
  [ "$n" -ge 1 ] || n=1
  [ "$n" -ge "$jobs" ] || jobs=$n
}
# cgroup v2: cpu.max of the process's group and of every group above it.
group=$(sed -n 's/^0:://p' /proc/self/cgroup 2>/dev/null || true)
while [ -n "$group" ]; do
  if [ -r "/sys/fs/cgroup$group/cpu.max" ]; then
    read -r quota period < "/sys/fs/cgroup$group/cpu.max"
    [ "$quota" = max ] || cap "$quota" "$period"
  fi
  [ "$group" != / ] || break
  group=$(dirname "$group")
done
# cgroup v1: the cpu controller's CFS quota.
for d in /sys/fs/cgroup/cpu /sys/fs/cgroup/cpu,cpuacct; do
  if [ -r "$d/cpu.cfs_quota_us" ] && [ -r "$d/cpu.cfs_period_us" ]; then
    quota=$(cat "$d/cpu.cfs_quota_us")
    [ "$quota" -le 0 ] || cap "$quota" "$(cat "$d/cpu.cfs_period_us")"
    break
  fi
done
echo "$jobs"
