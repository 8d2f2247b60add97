#!/usr/bin/env bash
# Sets up a private apt configuration (nothing under /etc/apt or /var/lib/apt is touched) whose
# source list has deb-src lines for the same archives the machine installs from, then runs
# `apt-get source --download-only` for the packages named on the command line into the current folder.
# Usage: apt-sources.sh CACHE_DIR SUITE PACKAGE[=VERSION]...
set -euo pipefail
cache=$1; suite=$2; shift 2
mkdir -p "$cache/lists/partial" "$cache/archives/partial" "$cache/etc"

# The machine's own archive addresses, from either source-list format.
uris=$( { grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}';
          grep -hsE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '{for(i=2;i<=NF;i++) if ($i ~ /^[a-z]+:\/\//) {print $i; break}}'; true; } |
        { grep -v -e '\.google\.' -e nodesource || true; } | sort -u )
main_uri=$(echo "$uris" | grep -v security | head -n1)
sec_uri=$(echo "$uris" | grep security | head -n1 || true)
[ -n "$main_uri" ] || { echo "apt-sources: no Debian archive found in the machine's apt sources" >&2; exit 1; }

key=/usr/share/keyrings/debian-archive-keyring.gpg
{
  echo "deb-src [signed-by=$key] $main_uri $suite main"
  if [ "$suite" = bookworm ]; then
    echo "deb-src [signed-by=$key] $main_uri bookworm-updates main"
    [ -z "$sec_uri" ] || echo "deb-src [signed-by=$key] $sec_uri bookworm-security main"
  fi
} > "$cache/etc/sources.list"
cat > "$cache/etc/apt.conf" <<CONF
Dir::Etc::SourceList "$cache/etc/sources.list";
Dir::Etc::SourceParts "$cache/etc/none";
Dir::State::Lists "$cache/lists";
Dir::Cache "$cache";
APT::Sandbox::User "root";
CONF
export APT_CONFIG="$cache/etc/apt.conf"
apt-get update -qq
apt-get source --download-only -qq "$@"
