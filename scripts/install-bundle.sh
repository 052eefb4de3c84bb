#!/usr/bin/env bash
# Copies a plug-in bundle into a folder: `scripts/install-bundle.sh BUNDLE DESTINATION`. The copy is
# made beside the target first and moved into place, so an interrupted copy never leaves half a
# bundle where a host would find it.
set -euo pipefail

bundle="${1:?usage: install-bundle.sh BUNDLE DESTINATION}"
destination="${2:?usage: install-bundle.sh BUNDLE DESTINATION}"
name="$(basename "$bundle")"

mkdir -p "$destination"
staging="$destination/.$name.partial"
rm -rf "$staging"
cp -R "$bundle" "$staging"
rm -rf "${destination:?}/$name"
mv "$staging" "$destination/$name"

echo "Installed $name to $destination/$name"
