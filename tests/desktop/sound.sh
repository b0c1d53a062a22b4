#!/usr/bin/env bash
# Sound: the cat's click plays its meow through SDL, and what reaches the output device is the
# wave's samples, byte for byte. SDL's disk driver stands in for the sound card: it writes every
# byte the device plays to a file, silence included. The device is opened on first use only, and
# never while the user's "UseSound" setting is off (its default).
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 500x300+300+300)
activate "$editor"
dir=$(mascot_dir "$SOUND_PROGRAM" '[Mascot-NEKO]\nUseSound=0\n')
# The content files (loose waves or an archive, as the build delivers them) go beside it.
for file in "$BIN"/sa00*_.wav "$BIN"/archive.idx "$BIN"/archive.dat; do
    [[ -e $file ]] && cp "$file" "$dir/"
done
heard=$dir/heard.raw
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$heard start_mascot "$dir" "$SOUND_PROGRAM"
m=$(mascot_id)

click_mascot() {
    mascot_pos "$m" >/dev/null
    local px py
    read -r px py < <(desk_point_in_shape "$m" "$BIN/shape-rects")
    xdotool mousemove "$px" "$py" click 1
}

# Sound off: the click meows in silence.
click_mascot
sleep 1
check "no device is opened with the sound off" test ! -e "$heard"
kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status after SIGTERM" 0 "$EXIT_STATUS"

# Sound on: nothing is opened until the first sound, then the click's meow reaches the device.
sed -i 's/^UseSound=.*/UseSound=1/' "$dir/savedata.dat"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$heard start_mascot "$dir" "$SOUND_PROGRAM"
m=$(mascot_id)
mascot_pos "$m" >/dev/null
sleep 0.5
check "no device is opened before the first sound" test ! -e "$heard"
click_mascot
check "the click opened the device" desk_wait 200 test -s "$heard"
# The device closes once the sound has ended; the file stops growing then.
last=-1
for ((t = 0; t < 50; t++)); do
    size=$(stat -c %s "$heard")
    ((size == last)) && break
    last=$size
    sleep 0.3
done
desk_screenshot "$SHOTS/sound-meow.png"

# The meow is the third sound: a canonical wave (44-byte header, data at 36) of 8 or 16 bits.
wave=$CONTENT/sa0016_.wav
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
check_eq "the meow's wave has its data at byte 36" data "$(dd if="$wave" bs=1 skip=36 count=4 2>/dev/null)"
bits=$(u16 "$wave" 34)
data_size=$(u32 "$wave" 40)
silence=$((bits == 8 ? 128 : 0))

# Offset of the first byte that is not silence in FILE from OFFSET on.
first_sound() {
    od -An -v -tu1 -w1 -j "$2" "$1" | awk -v s="$silence" -v o="$2" '$1 != s { print NR - 1 + o; exit }'
}
from_wave=$(first_sound "$wave" 44)
from_heard=$(first_sound "$heard" 0)
if [[ -z $from_wave || -z $from_heard ]]; then
    fail "no sound in the wave ($from_wave) or in what was heard ($from_heard)"
else
    length=$((44 + data_size - from_wave))
    heard_length=$(($(stat -c %s "$heard") - from_heard))
    ((heard_length >= length)) || fail "the meow was cut short: $heard_length of $length bytes heard"
    check "what was heard is the meow, byte for byte" \
        cmp -s -n "$length" -i "$from_wave:$from_heard" "$wave" "$heard"
fi
