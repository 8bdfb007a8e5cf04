# Debian's kernel and root trees for the virtual machines of check_vivid.sh
# and check_wake_vm.sh, sourced by both. Expects skip() from the caller.
#   vm_kernel KDIR          fetch the kernel into KDIR once; sets KVER
#   vm_copy_modules KDIR DEST MODULE...
#                           the modules and all they need into the tree DEST
#   vm_app_packages BINARY...
#                           the packages of the libraries the binaries load
#   vm_root_tree DEST LOG PACKAGE...
#                           a tree of this machine's Debian release with the
#                           packages (mmdebstrap, essential set), its output in LOG
vm_apt_lists() { apt-cache show linux-image-amd64 >/dev/null 2>&1 || apt-get update -qq >/dev/null 2>&1 || true; }

vm_kernel() {
  local kdir=$1 kpkg kver
  if [[ ! -f $kdir/ready ]]; then
    echo "== kernel from Debian's package"
    vm_apt_lists
    kpkg=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/{print $2; exit}')
    [[ -n $kpkg ]] || skip "no Debian kernel package (linux-image-amd64) to be had"
    rm -rf "$kdir" "$kdir.new"
    mkdir -p "$kdir.new/pkg"
    (cd "$kdir.new" && apt-get download -q "$kpkg" >/dev/null 2>&1) || skip "cannot download $kpkg"
    dpkg-deb -x "$kdir.new"/linux-image-*.deb "$kdir.new/pkg"
    rm "$kdir.new"/linux-image-*.deb
    kver=$(ls "$kdir.new/pkg/lib/modules")
    # Debian's bzImage holds an xz-packed ELF that boots directly (PVH),
    # skipping the firmware's loader and the decompressor.
    python3 - "$kdir.new/pkg/boot/vmlinuz-$kver" "$kdir.new/vmlinux" <<'PY'
import lzma, sys
d = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(lzma.LZMADecompressor().decompress(d[d.find(b'\xfd7zXZ\0'):]))
PY
    depmod -b "$kdir.new/pkg" "$kver"
    echo "$kver" >"$kdir.new/version"
    mv "$kdir.new" "$kdir"
    touch "$kdir/ready"
  fi
  KVER=$(cat "$kdir/version")
}

vm_copy_modules() {
  local kdir=$1 dest=$2 m
  shift 2
  for m in $(for x in "$@"; do modprobe -d "$kdir/pkg" -S "$KVER" --show-depends "$x"; done |
    awk '/^insmod/{print $2}' | sort -u); do
    mkdir -p "$dest/$(dirname "${m#"$kdir"/pkg/}")"
    cp "$m" "$dest/${m#"$kdir"/pkg/}"
  done
  local mods=$kdir/pkg/lib/modules/$KVER
  mkdir -p "$dest/lib/modules/$KVER"
  cp "$mods"/modules.order "$mods"/modules.builtin "$mods"/modules.builtin.modinfo "$dest/lib/modules/$KVER/"
  depmod -b "$dest" "$KVER"
}

vm_app_packages() {
  ldd "$@" | awk '/=> \//{print $3}' | sort -u |
    while read -r lib; do dpkg-query -S "$lib" 2>/dev/null || dpkg-query -S "$(realpath "$lib")" 2>/dev/null || true; done |
    cut -d: -f1 | sort -u
}

vm_root_tree() {
  local dest=$1 log=$2 sources suite include
  shift 2
  vm_apt_lists
  sources=/etc/apt/sources.list.d/debian.sources
  [[ -f $sources ]] || sources=/etc/apt/sources.list
  suite=$(sed -n "s/^VERSION_CODENAME=//p" /etc/os-release)
  suite=${suite:-bookworm}
  include=$(printf '%s,' "$@")
  mmdebstrap --quiet --variant=essential --include="${include%,}" \
    --aptopt='Acquire::Check-Valid-Until "false"' \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' \
    "$suite" "$dest" "$sources" >"$log" 2>&1 || { tail -20 "$log"; return 1; }
}
