#!/usr/bin/env bash
# The alarm wakes a suspended machine: Debian 12 with systemd as init in a
# small virtual machine (2 CPUs) that can sleep to RAM (S3). A test user
# has a user manager (linger) allowed to wake the machine (a user@.service
# drop-in with AmbientCapabilities=CAP_WAKE_ALARM, as systemd 254 grants by
# default). The window sets an alarm a minute or two ahead and starts the
# agent, which asks the user manager for its wake timer; the guest suspends,
# its clock chip wakes it at the timer, and the agent rings at the alarm's
# minute. qemu's own event log says when the guest slept and woke; the host
# never wakes it.
#   check_wake_vm.sh BUILD_DIR
# The kernel is the one check_vivid.sh keeps; the root tree is kept in
# LUMINABEL_WAKE_CACHE (/var/cache/luminabel-wake). LUMINABEL_WAKE_KEEP=1
# keeps the run's folder.
set -euo pipefail
HERE=$(dirname "$(realpath "$0")")
BUILD=$(realpath "${1:?usage: check_wake_vm.sh BUILD_DIR}")
CACHE=${LUMINABEL_WAKE_CACHE:-/var/cache/luminabel-wake}
KDIR=${LUMINABEL_VIVID_CACHE:-/var/cache/luminabel-vivid}/kernel
HOST_PACKAGES=(qemu-system-x86 seabios busybox-static kmod cpio mmdebstrap python3)

skip() {
  echo "check_wake_vm: $*; skipped"
  exit 0
}
fail() {
  echo "check_wake_vm: $*"
  exit 1
}
START=$(date +%s%N)
step() { printf '== check_wake_vm %5.1f s: %s\n' "$(($(date +%s%N) - START))e-9" "$*"; }

[[ $(uname -m) == x86_64 ]] || skip "needs an x86_64 host"
[[ -x $BUILD/luminabel && -d $BUILD/assets ]] || fail "$BUILD holds no luminabel and assets/"
[[ $(id -u) -eq 0 ]] || skip "not root, so it can make no root tree for the virtual machine"
missing=()
for p in "${HOST_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "check_wake_vm: installing ${missing[*]}"
  apt-get update -qq >/dev/null 2>&1 || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    skip "cannot install ${missing[*]}"
fi
# Software emulation: it boots in seconds, and KVM where it is nested (as on
# the build machines) is slower still or stops at instructions it cannot emulate.
echo quit | timeout 30 qemu-system-x86_64 -accel tcg -M pc -nodefaults -display none -monitor stdio \
  >/dev/null 2>&1 || skip "qemu-system-x86_64 cannot run on this machine"
# shellcheck source=scripts/vm_debian.sh
source "$HERE/vm_debian.sh"
mkdir -p "$CACHE" "$(dirname "$KDIR")"
exec 9>"$CACHE/lock"
flock 9
exec 8>"$(dirname "$KDIR")/lock"
flock 8 # the kernel is check_vivid.sh's too
vm_kernel "$KDIR"
flock -u 8

# --- the initramfs: the root disk, the app's files from their own disk, then systemd -------
# Disks, not 9p shares: qemu resets its devices when the guest wakes from S3,
# and the 9p transport does not come back; virtio's disks do.
INIT=$(
  cat <<'SH'
#!/bin/busybox sh
/bin/busybox --install -s /bin; export PATH=/bin
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
for m in virtio_pci virtio_blk crc32c_generic ext4; do modprobe $m; done
for _ in $(seq 50); do [ -b /dev/vdb ] && break; sleep 0.1; done
mount -t ext4 /dev/vda /newroot || poweroff -f
tar xf /dev/vdb -C /newroot/opt/lb || poweroff -f
umount /proc /sys; mount --move /dev /newroot/dev
exec switch_root /newroot /lib/systemd/systemd
SH
)
INITRD=$CACHE/initrd-$KVER-$(sha256sum <<<"$INIT" | cut -c1-16).gz
if [[ ! -f $INITRD ]]; then
  step "initramfs"
  ird=$(mktemp -d)
  mkdir -p "$ird"/{bin,proc,sys,dev,newroot}
  cp /bin/busybox "$ird/bin/"
  vm_copy_modules "$KDIR" "$ird" virtio_pci virtio_blk crc32c_generic ext4
  echo "$INIT" >"$ird/init"
  chmod +x "$ird/init"
  rm -f "$CACHE"/initrd-*
  (cd "$ird" && find . | cpio -o -H newc 2>/dev/null | gzip -1) >"$INITRD.new"
  mv "$INITRD.new" "$INITRD"
  rm -rf "$ird"
fi

# --- the root tree (cached per package list, kernel and setup) ---------------------------
# Two test users with a user manager from boot (linger): `lb` (uid 1000) as
# systemd 254 has it, allowed to wake the machine; `lb2` (uid 1001) as
# Debian 12 has it, not allowed. The guest script runs as a system service
# once their managers are up, and powers the machine off when it ends.
setup_tree() {
  local root=$1
  chroot "$root" useradd -m -u 1000 -s /bin/sh lb
  chroot "$root" useradd -m -u 1001 -s /bin/sh lb2
  mkdir -p "$root/var/lib/systemd/linger" "$root/etc/systemd/system/user@.service.d" \
    "$root/etc/systemd/system/user@1001.service.d" \
    "$root/etc/systemd/system/multi-user.target.wants" "$root/opt/lb" "$root/mnt"
  chmod 1777 "$root/mnt" # what the run shows, the test user's files too
  touch "$root/var/lib/systemd/linger/lb" "$root/var/lib/systemd/linger/lb2"
  printf '[Service]\nAmbientCapabilities=CAP_WAKE_ALARM\n' >"$root/etc/systemd/system/user@.service.d/wake-alarm.conf"
  # Drop-ins apply in the order of their names: this one, the last, empties the list.
  printf '[Service]\nAmbientCapabilities=\n' >"$root/etc/systemd/system/user@1001.service.d/zz-as-systemd-252.conf"
  cat >"$root/etc/systemd/system/luminabel-wake-check.service" <<'UNIT'
[Unit]
Description=The wake check's guest script
Wants=user@1000.service user@1001.service
After=user@1000.service user@1001.service multi-user.target
SuccessAction=poweroff-force
FailureAction=poweroff-force
[Service]
Type=oneshot
ExecStart=/bin/sh /opt/lb/wake_guest.sh
StandardOutput=append:/mnt/guest.log
StandardError=inherit
UNIT
  ln -s ../luminabel-wake-check.service "$root/etc/systemd/system/multi-user.target.wants/"
  ln -sf /lib/systemd/system/multi-user.target "$root/etc/systemd/system/default.target"
  # Nothing that waits for a network or a terminal.
  for u in getty@tty1.service serial-getty@ttyS0.service systemd-timesyncd.service apt-daily.timer \
    apt-daily-upgrade.timer e2scrub_all.timer fstrim.timer; do
    ln -sf /dev/null "$root/etc/systemd/system/$u"
  done
  # The user may hold the machine awake from outside a seat, as a desktop session may.
  mkdir -p "$root/etc/polkit-1/rules.d"
  cat >"$root/etc/polkit-1/rules.d/50-luminabel-wake-check.rules" <<'JS'
polkit.addRule(function(action, subject) {
  if (subject.user.indexOf("lb") == 0 && action.id.indexOf("org.freedesktop.login1.inhibit-") == 0) return polkit.Result.YES;
});
JS
  echo luminabel-vm >"$root/etc/hostname"
}
mapfile -t packages < <(
  vm_app_packages "$BUILD/luminabel"
  printf '%s\n' fonts-ipaexfont-gothic fontconfig xvfb systemd systemd-sysv dbus dbus-user-session libpam-systemd \
    polkitd passwd procps python3-dbus python3-gi
)
key=$( (printf '%s\n' "${packages[@]}" | sort -u; echo "$KVER"; declare -f setup_tree) | sha256sum | cut -c1-16)
ROOT=$CACHE/root-$key
if [[ ! -f $ROOT.img ]]; then
  step "root tree from Debian's packages (${#packages[@]} named)"
  rm -rf "$CACHE"/root-* "$ROOT.new"
  vm_root_tree "$ROOT.new" "$CACHE/mmdebstrap.log" "${packages[@]}" ||
    fail "cannot make the root tree (log: $CACHE/mmdebstrap.log)"
  setup_tree "$ROOT.new"
  mke2fs -q -t ext4 -d "$ROOT.new" -L root "$ROOT.img.new" 3G >/dev/null
  rm -rf "$ROOT.new"
  mv "$ROOT.img.new" "$ROOT.img"
fi

# --- the run -------------------------------------------------------------------------------
W=$(mktemp -d /tmp/luminabel-wake.XXXXXX)
[[ ${LUMINABEL_WAKE_KEEP:-} == 1 ]] || trap 'rm -rf "$W"' EXIT
mkdir -p "$W/app" "$W/out"
# The app's files as one tar on a disk of their own, and a disk the guest
# writes its output to as a tar.
cp -a "$BUILD/luminabel" "$HERE/wake_guest.sh" "$W/app/"
cp -aL "$BUILD/assets" "$W/app/assets"
cp "$HERE/../tests/support/notification_session.py" "$HERE/../tests/support/fake_login_managers.py" "$W/app/"
tar cf "$W/app.tar" -C "$W/app" .
rm -rf "$W/app"
truncate -s 64M "$W/out.tar"

step "virtual machine"
# The guest's clock chip starts 45 s before a whole minute: booted, it sets
# the alarm for the minute after next, whose wake timer is then some 40 s
# away (the guest script wants 30 s before it sleeps).
base=$(date -u -d "@$(($(date +%s) / 60 * 60 + 60 - 45))" +%Y-%m-%dT%H:%M:%S)
set +e
python3 "$HERE/qmp_events.py" "$W/qmp.sock" "$W/qmp.jsonl" &
events=$!
# The compressed kernel through the firmware (SeaBIOS), which also resumes
# it from S3; booted directly (PVH) the guest resets instead of resuming.
timeout 300 qemu-system-x86_64 -accel tcg -M pc -m 1024 -smp 2 -display none -no-reboot -nodefaults \
  -global PIIX4_PM.disable_s3=0 -rtc base="$base",clock=host \
  -kernel "$KDIR/pkg/boot/vmlinuz-$KVER" -initrd "$INITRD" \
  -append "console=ttyS0 loglevel=5 panic=-1 mem_sleep_default=deep systemd.show_status=0" \
  -nic none -monitor none -serial file:"$W/console.log" -qmp unix:"$W/qmp.sock",server=on,wait=off \
  -drive file="$ROOT.img",format=raw,if=virtio,snapshot=on \
  -drive file="$W/app.tar",format=raw,if=virtio,readonly=on \
  -drive file="$W/out.tar",format=raw,if=virtio </dev/null
wait $events
tar xf "$W/out.tar" -C "$W/out" 2>/dev/null
mv "$W/qmp.jsonl" "$W/out/"
set -e
step "checks"
[[ ${LUMINABEL_WAKE_KEEP:-} == 1 ]] && echo "check_wake_vm: the run's files are in $W"
python3 "$HERE/wake_vm_checks.py" "$W/out" "$W/console.log"
rc=$?
step "done"
exit $rc
