# Debian's kernel for the virtual machines of check_vivid.sh and
# check_wake_vm.sh, sourced by both. Expects skip() from the caller.
#   vm_kernel KDIR          fetch it into KDIR once; sets KVER
#   vm_copy_modules KDIR DEST MODULE...
#                           the modules and all they need into the tree DEST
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
