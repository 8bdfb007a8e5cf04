#!/usr/bin/env bash
# Camera mode against a real kernel V4L2 driver: the kernel's virtual video
# test driver (vivid) in a small virtual machine under software emulation.
# Debian's kernel boots directly (the ELF inside its vmlinuz) with a root
# tree made from Debian's packages; the guest loads vivid, runs the V4L2
# tests, then the window under Xvfb in camera mode on /dev/video0: it
# streams, is refused while another program holds the camera, and goes back
# to the clock when the camera is unplugged (the driver unbound).
#   check_vivid.sh BUILD_DIR
# The kernel and the root tree are kept in LUMINABEL_VIVID_CACHE
# (/var/cache/luminabel-vivid) for the next run on this machine; remove it to
# fetch them afresh. LUMINABEL_VIVID_KEEP=1 keeps the run's folder.
set -euo pipefail
BUILD=$(realpath "${1:?usage: check_vivid.sh BUILD_DIR}")
CACHE=${LUMINABEL_VIVID_CACHE:-/var/cache/luminabel-vivid}
HOST_PACKAGES=(qemu-system-x86 busybox-static kmod cpio mmdebstrap python3)

skip() {
  echo "check_vivid: $*; skipped"
  exit 0
}
fail() {
  echo "check_vivid: $*"
  exit 1
}
step() { printf '== check_vivid %5.1f s: %s\n' "$(($(date +%s%N) - START))e-9" "$*"; }
START=$(date +%s%N)

[[ $(uname -m) == x86_64 ]] || skip "needs an x86_64 host"
[[ -x $BUILD/luminabel && -x $BUILD/luminabel_tests && -d $BUILD/assets ]] ||
  fail "$BUILD holds no luminabel, luminabel_tests and assets/"
if [[ $(id -u) -ne 0 ]]; then
  skip "not root, so it can make no root tree for the virtual machine"
fi
missing=()
for p in "${HOST_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "check_vivid: installing ${missing[*]}"
  apt-get update -qq >/dev/null 2>&1 || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    skip "cannot install ${missing[*]}"
fi
# qemu must start here at all (software emulation, no KVM needed).
echo quit | timeout 30 qemu-system-x86_64 -accel tcg -M none -nodefaults -display none -monitor stdio \
  >/dev/null 2>&1 || skip "qemu-system-x86_64 cannot run on this machine"
mkdir -p "$CACHE"
exec 9>"$CACHE/lock"
flock 9  # one run at a time fills the cache

# --- the kernel, its modules and the initramfs (cached) ----------------------------------
# shellcheck source=scripts/vm_debian.sh
source "$(dirname "$0")/vm_debian.sh"
KDIR=$CACHE/kernel
vm_kernel "$KDIR"
copy_modules() { vm_copy_modules "$KDIR" "$@"; }
if [[ ! -f $KDIR/initrd.gz ]]; then
  step "initramfs"
  ird=$(mktemp -d)
  mkdir -p "$ird"/{bin,proc,sys,dev,newroot}
  cp /bin/busybox "$ird/bin/"
  copy_modules "$ird" virtio_pci 9pnet_virtio 9p
  cat >"$ird/init" <<'SH'
#!/bin/busybox sh
/bin/busybox --install -s /bin; export PATH=/bin
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
for m in virtio_pci 9pnet_virtio 9p; do modprobe $m; done
o=trans=virtio,version=9p2000.L,msize=512000
mount -t 9p -o $o,ro,cache=loose rootfs /newroot || poweroff -f
mount -t 9p -o $o,ro,cache=loose app /newroot/opt || poweroff -f
mount -t 9p -o $o out /newroot/mnt || poweroff -f
for d in tmp run var/tmp var/lib/xkb root; do mount -t tmpfs tmpfs /newroot/$d; done
mount -t proc proc /newroot/proc; mount -t sysfs sys /newroot/sys; mount -t devtmpfs dev /newroot/dev
mkdir -p /newroot/dev/shm; mount -t tmpfs tmpfs /newroot/dev/shm
chroot /newroot /bin/sh /mnt/guest.sh > /newroot/mnt/guest.log 2>&1; echo "guest rc=$?" > /newroot/mnt/guest.rc
sync; umount /newroot/mnt; poweroff -f
SH
  chmod +x "$ird/init"
  (cd "$ird" && find . | cpio -o -H newc 2>/dev/null | gzip -1) >"$KDIR/initrd.gz.new"
  mv "$KDIR/initrd.gz.new" "$KDIR/initrd.gz"
  rm -rf "$ird"
fi

# --- the root tree (cached per package list and kernel) -----------------------------------
# The packages of the libraries the app and its tests load, and what the guest runs.
mapfile -t packages < <(
  vm_app_packages "$BUILD/luminabel" "$BUILD/luminabel_tests"
  printf '%s\n' fonts-ipaexfont-gothic fontconfig v4l-utils xvfb kmod
)
key=$( (printf '%s\n' "${packages[@]}" | sort -u; echo "$KVER") | sha256sum | cut -c1-16)
ROOT=$CACHE/root-$key
if [[ ! -f $ROOT.ready ]]; then
  step "root tree from Debian's packages (${#packages[@]} named)"
  rm -rf "$CACHE"/root-* "$ROOT.new"
  vm_root_tree "$ROOT.new" "$CACHE/mmdebstrap.log" "${packages[@]}" ||
    fail "cannot make the root tree (log: $CACHE/mmdebstrap.log)"
  copy_modules "$ROOT.new" vivid
  mkdir -p "$ROOT.new/opt" "$ROOT.new/mnt"
  mv "$ROOT.new" "$ROOT"
  touch "$ROOT.ready"
fi

# --- the run -------------------------------------------------------------------------------
W=$(mktemp -d /tmp/luminabel-vivid.XXXXXX)
[[ ${LUMINABEL_VIVID_KEEP:-} == 1 ]] || trap 'rm -rf "$W"' EXIT
mkdir -p "$W/app" "$W/out"
# The app's files as the guest sees them (hard links where they can be, so nothing big is copied).
cp -al "$BUILD/luminabel" "$BUILD/luminabel_tests" "$W/app/" 2>/dev/null ||
  cp -a "$BUILD/luminabel" "$BUILD/luminabel_tests" "$W/app/"
cp -aL "$BUILD/assets" "$W/app/assets"
cp "$(dirname "$0")/vivid_guest.sh" "$W/out/guest.sh"

step "virtual machine"
set +e
timeout 600 qemu-system-x86_64 -accel tcg -m 768 -smp 2 -nographic -no-reboot -nodefaults \
  -kernel "$KDIR/vmlinux" -initrd "$KDIR/initrd.gz" \
  -append "console=ttyS0 quiet loglevel=4 panic=-1" -nic none -monitor none -serial stdio \
  -virtfs local,path="$ROOT",mount_tag=rootfs,security_model=none,readonly=on \
  -virtfs local,path="$W/app",mount_tag=app,security_model=none,readonly=on \
  -virtfs local,path="$W/out",mount_tag=out,security_model=none </dev/null | tr -d '\r' >"$W/console.log"
set -e
step "checks"
python3 "$(dirname "$0")/vivid_checks.py" "$W/out" "$W/console.log"
rc=$?
step "done"
exit $rc
