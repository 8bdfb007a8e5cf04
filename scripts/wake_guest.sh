#!/bin/sh
# Runs inside the virtual machine of check_wake_vm.sh, as root, once the test
# users' managers are up: the app's files are in /opt/lb; what the run shows
# goes to /mnt, which ends up as a tar on the output disk (/dev/vdc). The
# machine powers off when this ends.
#   lb  (uid 1000): its manager may wake the machine (CAP_WAKE_ALARM)
#   lb2 (uid 1001): as Debian 12 has it, its manager may not
# The users' sessions keep a zone of their own (TZ), which their managers do
# not share: the timer must still wake the machine at the alarm's instant.
ZONE=JST-9
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
# Wall time (it runs on through a sleep) and time awake, on the console too.
T() { echo "T_$1 $(date -u +%s) $(cut -d' ' -f1 /proc/uptime)" | tee /dev/kmsg; }
# as USER COMMAND...: in the user's session bus.
as() {
  u=$1
  shift
  id=$(id -u "$u")
  runuser -u "$u" -- env HOME="/home/$u" XDG_RUNTIME_DIR="/run/user/$id" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=/run/user/$id/bus" "$@"
}
# Waits up to $2 wall seconds for the command $1 to succeed.
await() {
  until=$(($(date +%s) + $2))
  while [ "$(date +%s)" -lt $until ]; do
    eval "$1" 2>/dev/null && return 0
    sleep 0.2
  done
  echo "gave up waiting for: $1"
  return 1
}
collect() {
  as lb systemctl --user list-timers --all >/mnt/timers-end.txt 2>&1
  for u in lb lb2; do
    cp /home/$u/.local/state/luminabel/alarm-agent.log /mnt/$u-agent.log 2>/dev/null
    cp /home/$u/.local/share/luminabel/SaveData/wake_status.json /mnt/$u-wake_status.json 2>/dev/null
  done
  journalctl -b --no-pager -o short-precise >/mnt/journal.txt 2>&1
  dmesg >/mnt/dmesg.txt
  tar cf /dev/vdc -C /mnt . && sync
}
# window USER DISPLAY SCRIPT_TEXT [ARG...]: the window on its own Xvfb, driven by the script.
window() {
  u=$1 d=$2 text=$3
  shift 3
  printf '%s\nquit\n' "$text" >/tmp/$u-script.txt
  as "$u" Xvfb :$d -screen 0 540x960x24 -nolisten tcp >>/tmp/xvfb.log 2>&1 &
  x=$!
  await "[ -e /tmp/.X11-unix/X$d ]" 20
  as "$u" env TZ=$ZONE DISPLAY=:$d SDL_AUDIODRIVER=dummy /opt/lb/luminabel --script /tmp/$u-script.txt --assets /opt/lb/assets \
    "$@" >>/mnt/$u-window.out 2>&1
  echo "$u window rc=$?"
  kill $x
  wait $x
}
T start
(while :; do echo "alive $(date -u +%T)" >/dev/kmsg; sleep 10; done) &
cat /sys/power/mem_sleep >/mnt/mem_sleep.txt
await "[ -S /run/user/1000/bus ] && [ -S /run/user/1001/bus ]" 20 || { collect; exit 3; }

# The alarm: the first whole minute whose wake timer (a minute before it) is
# at least 30 s away, time enough for all that comes before the sleep.
alarm=$((($(date +%s) + 90 + 59) / 60 * 60))
echo "$alarm" >/mnt/alarm.txt
hour=$(TZ=$ZONE date -d "@$alarm" +%-H) minute=$(TZ=$ZONE date -d "@$alarm" +%-M)
for u in lb lb2; do
  as $u mkdir -p /home/$u/.local/share/luminabel/SaveData
  echo "{\"DateSettings\":{\"AlarmEnable\":true,\"AlarmHou\":$hour,\"AlarmMin\":$minute,\"AlarmDow\":127}}" |
    as $u tee /home/$u/.local/share/luminabel/SaveData/settings.json >/dev/null
done
T alarm_set

# A notification server on lb's bus that records each bubble.
as lb python3 /opt/lb/notification_session.py --log /mnt/notify.jsonl --notifications 1 --linger 0.5 \
  --timeout 280 -- sleep 600 &
await "grep -q started /mnt/notify.jsonl" 20 || { collect; exit 3; }

# The window, as the user opens it: it schedules the alarm and leaves the agent running.
window lb 1 'wait 2'
T window
await "as lb systemctl --user is-active -q luminabel-wake.timer" 15
as lb systemctl --user show luminabel-wake.timer luminabel-wake.service \
  -p Id -p WakeSystem -p TimersCalendar -p NextElapseUSecRealtime -p AccuracyUSec -p ExecStart >/mnt/timer.txt 2>&1
T timer

# lb2's manager refuses the timer: its agent says so, and アプリ設定 shows it.
window lb2 2 'wait 2'
await "grep -q not-permitted /home/lb2/.local/share/luminabel/SaveData/wake_status.json" 10
window lb2 3 'wait 1
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.5
tap UIFadeGroup/SideMenu/Panel/Buttons/Setting
wait 1
tap SettingMenu/TopPanel/Frame/AppTab
wait 1
dump
screenshot /mnt/lb2-app-settings.png' --language ja --trace /mnt/lb2-trace.jsonl
T refused

before=$(cat /sys/power/suspend_stats/success)
T suspend
systemctl suspend
await "[ \$(cat /sys/power/suspend_stats/success) -gt $before ]" 200 || { collect; exit 4; }
T resumed

await "grep -q '\"ev\": \"notify\"' /mnt/notify.jsonl" $((alarm + 60 - $(date +%s))) || { collect; exit 5; }
T rang
# The ring's lock, taken as it rings.
await "systemd-inhibit --list --no-pager | grep -q 'block'" 5
systemd-inhibit --list --no-pager >/mnt/inhibitors.txt 2>&1
T locked
T end
collect
