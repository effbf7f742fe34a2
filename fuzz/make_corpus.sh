#!/usr/bin/env bash
# Rebuilds the seed corpora fuzz/corpus/<target>/ from the captured server messages in
# tests/fixtures. Each target's input format is described at the top of its source; most take
# one selector byte first. Run it after the fixtures change; the seeds are kept in the tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fx="$root/tests/fixtures"
out="$root/fuzz/corpus"
rm -rf "$out"
mkdir -p "$out"

# seed TARGET NAME SELECTOR-BYTE(octal escape or empty): the body comes from standard input.
seed() {
    local dir="$out/$1"
    mkdir -p "$dir"
    { [ -n "$3" ] && printf "$3"; cat; } >"$dir/$2"
}


# --- parameter messages: selector 0 = protocol 13, 2 = protocol 8, 1 = protocol 7 ---
for p in 13:'\000' 8:'\002' 7:'\001'; do
    v=${p%%:*} sel=${p#*:}
    seed server_param_fuzz "v$v" "$sel" <"$fx/protocol-$v/server_param.txt"
    seed player_param_fuzz "v$v" "$sel" <"$fx/protocol-$v/player_param.txt"
done
seed server_param_fuzz quoted '\000' <<'EOF'
(server_param (goal_width 14.02)(inertia_moment 5.0)(landmark_file "/a (b) c")(text_log_dir '/tmp/it\'s')(synch_mode 1)(coach_msg_file "")(slow_down_factor  2))
EOF
seed server_param_fuzz bad_pairs '\000' <<'EOF'
(server_param (goal_width)(unknown_name 3)(player_decay abc)(drop_ball_time "unterminated)
EOF
seed player_param_fuzz short_v7 '\001' <<<"(player_param 18 3 1 0 0)"

# --- player types: selector 0 = protocol 13, 1 = protocol 7; one message per line ---
seed player_type_fuzz v13_all '\000' <"$fx/protocol-13/player_types.txt"
seed player_type_fuzz v7_all '\001' <"$fx/protocol-7/player_types.txt"
head -3 "$fx/protocol-13/player_types.txt" | seed player_type_fuzz v13_three '\000'
{ cat "$fx/protocol-7/player_param.txt" "$fx/protocol-7/server_param.txt"
  head -4 "$fx/protocol-7/player_types.txt"; } | seed player_type_fuzz v7_params '\001'
{ echo "(player_param (player_types 3)(pt_max 1))"
  echo "(server_param (player_decay 1.2)(player_speed_max 0)(max_dash_power 1e308))"
  head -4 "$fx/protocol-13/player_types.txt"
  echo "(player_type (id 2)(player_decay 1.0)(inertia_moment -5)(effort_max 0))"; } |
    seed player_type_fuzz v13_odd_params '\000'

# --- configuration files: selector 0 = no group, 1 = group "trainer" ---
seed conf_file_fuzz plain '\000' <<'EOF'
# trainer options
team_name : Orcas
version=13
  host localhost
	port := 6001
// compression 3
; use_ear on
use_eye off
server_wait_seconds	7 trailing words
int 12
double 1e-3
bool yes
nbool off
switch
nswitch
string 'quoted value'
EOF
printf 'version 13.0\r\nport: 6001\r\nuse_ear:on\r\nteam_name' | seed conf_file_fuzz crlf_no_end '\000'
seed conf_file_fuzz group '\001' <<'EOF'
trainer :: port 6001
trainer::version:12
coach :: port 7000
  trainer ::  team_name   Herons
port 1
EOF

# --- command lines: arguments separated by NUL bytes ---
args() { printf '%s\0' "$@" | sed -e 's/\x00$//'; }
args --team_name Orcas --version 13 --host localhost --port 6001 | seed cmd_line_fuzz full ''
args --help --help=false -p=6001 --version=7 x - -5 -- = | seed cmd_line_fuzz odd ''
args --port abc --host --port --use_eye on --use_ear=off --trainer-config=/nonexistent |
    seed cmd_line_fuzz values ''
args -i 3 -d 2.5 -b on -n off -s -w --string="a=b" --int | seed cmd_line_fuzz kinds ''

# --- referee words: one per line, '+' marks a stopped-clock step ---
grep -o '(hear referee [0-9]* [^)]*)' "$fx/protocol-13/trainer_received.txt" |
    sed -e 's/^(hear referee [0-9]* //' -e 's/)$//' | seed game_mode_fuzz trainer_calls ''
printf 'before_kick_off\n+kick_off_l\n+play_on\ngoal_l_1\ngoal_r_2\nfoul_charge_l\n' |
    seed game_mode_fuzz goals ''
printf 'penalty_setup_l\npenalty_ready_r\npenalty_taken_l\npenalty_score_r\npenalty_miss\npenalty_winner_l\ntime_up_without_a_team\nyellow_card_l_5\nred_card_r_3\ntime_extended\nunknown_word\n' |
    seed game_mode_fuzz penalties ''

# --- compression: selector 0 = inflate a received datagram, odd = deflate and inflate back ---
for z in "$fx"/protocol-13/compressed/*.z; do
    n=$(basename "$z" .z)
    seed gz_fuzz "received_$n" '\000' <"$z"
done
for t in "$fx"/protocol-13/compressed/0[1-3].txt; do
    n=$(basename "$t" .txt)
    seed gz_fuzz "roundtrip_$n" '\015' <"$t"
done

# --- full-field views: selector bit 0 = protocol 6 grammar, bits 1-2 = side ---
views="$fx/protocol-13/see_global_22_players.txt"
sed -n 1,5p "$views" | seed see_global_fuzz left_1_5 '\000'
{ sed -n 6,8p "$views"; echo '!play_on'; sed -n 9,10p "$views"; } | seed see_global_fuzz right_6_10 '\002'
{ echo '!before_kick_off'; sed -n 11,13p "$views"; echo '# 3 -1'; sed -n 14,15p "$views"; } |
    seed see_global_fuzz left_11_15 '\000'
seed see_global_fuzz no_players '\004' <"$fx/protocol-13/see_global_no_players.txt"
grep -m 2 '^(ok look ' "$fx/protocol-13/trainer_received.txt" | seed see_global_fuzz ok_look '\000'
# The same content in the old grammar: "(see " and bare team names.
sed -n 1,3p "$views" | sed -e 's/^(see_global /(see /' -e 's/"\([A-Za-z]*\)"/\1/g' |
    seed see_global_fuzz v6 '\001'

# --- view reader against its strtod reference: views separated by NUL; selector bit 0 = protocol 6 ---
nul() { tr '\n' '\0' | sed -e 's/\x00$//'; }
for f in trainer_received coach_received; do
    grep '^(see_global \|^(ok look ' "$fx/protocol-13/$f.txt" | nul | seed see_global_diff_fuzz "session_$f" '\000'
done
sed -n 1,5p "$views" | nul | seed see_global_diff_fuzz views_1_5 '\000'
sed -n 6,10p "$views" | nul | seed see_global_diff_fuzz views_6_10 '\000'
sed -n 11,15p "$views" | nul | seed see_global_diff_fuzz views_11_15 '\000'
sed -n 1,3p "$views" | sed -e 's/^(see_global /(see /' -e 's/"\([A-Za-z]*\)"/\1/g' | nul |
    seed see_global_diff_fuzz v6 '\001'
# The rare forms strtod reads: signs, white space, exponents, hexadecimal, infinities, NaN,
# out-of-range and long numbers; then the side of a learnt name, and more than 22 players.
g='((g r) 52.5 0) ((g l) -52.5 0)' vt=$(printf '\v')
{ echo "(see_global 1 $g ((b) +1.5 -0.0 .5 5.) ((p \"Orcas\" +1 goalie) 1e3 -2E-2 0x1p-3 -0X.8p1 +inf -INFINITY 1e k) ((p \"Herons\"	-2)	nan	NaN(123)	1e400	1e-400 0x1P+4 $vt+.5e-3 0x t) ((p \"Herons\" 3) 1 2 3 4 5 6 1e+ +-1))"
  echo "(see_global 2 $g ((b) 4.9406564584124654e-324 2.2250738585072011e-308 9007199254740993 0.1000000000000000055511151231257827) ((p \"Orcas\" 2147483648) 123456789012345678901234567890 -0.000000000000000000000000000001 1.7976931348623157e308 -1.7976931348623159e308 1.0000000000000002 3.0000000000000004440892098500626 inf k t))"
  echo "(see_global 3 $g ((b) 0 0 0 0) ((p \"Herons\" 1) 10 0 0 0 0 0))"
  echo "(see_global 4 $g ((b) 0 0 0 0) ((p \"X\" 1) 10 0 0 0 0 0) ((p \"Orcas\" 1) 1 1 0 0 0 0))"
  printf "(see_global 5 $g ((b) 0 0 0 0)"
  for i in $(seq 1 24); do printf ' ((p "Orcas" 1) 0 0 0 0 0 0)'; done; echo ')'; } |
    nul | seed see_global_diff_fuzz rare_forms '\000'

# --- trainer: datagrams separated by NUL; selector bit 0 = version 7, bit 1 = use_ear ---
recv="$fx/protocol-13/trainer_received.txt"
lines=$(wc -l <"$recv")
chunk=0 start=1
while [ "$start" -le "$lines" ]; do
    # Chunks of about 6 KB so that each stays well below the length limit.
    end=$start size=0
    while [ "$end" -le "$lines" ]; do
        len=$(sed -n "${end}p" "$recv" | wc -c)
        [ $((size + len)) -gt 6000 ] && [ "$end" -gt "$start" ] && break
        size=$((size + len)) end=$((end + 1))
    done
    { cat "$fx/protocol-13/init_reply_trainer.txt"; sed -n "${start},$((end - 1))p" "$recv"; } |
        tr '\n' '\0' | sed -e 's/\x00$//' | seed trainer_fuzz "session_$chunk" '\000'
    chunk=$((chunk + 1)) start=$end
done
{ cat "$fx/protocol-13/init_reply_trainer.txt"
  echo "(ok compression 6)"; echo "(ok team_names (team l Orcas) (team r Herons))"
  echo "(ok change_player_type Orcas 3 5)"; echo "(think)"
  sed -n 1,2p "$views"; echo "(hear referee 1 play_on)"; echo "(think)"
  sed -n 3,4p "$views"; echo "(hear referee 2 time_over)"; } |
    tr '\n' '\0' | sed -e 's/\x00$//' | seed trainer_fuzz drill '\002'
{ cat "$fx/protocol-7/init_reply_trainer.txt" "$fx/protocol-7/server_param.txt" \
      "$fx/protocol-7/player_param.txt"; head -3 "$fx/protocol-7/player_types.txt"
  echo "(reconnect 1)"; } | tr '\n' '\0' | sed -e 's/\x00$//' | seed trainer_fuzz v7 '\001'

echo "seeds: $(find "$out" -type f | wc -l) files, $(du -sk "$out" | cut -f1) KB"

# --- dictionaries: the protocol's words, taken from the fixtures and the parameter tables ---
dict="$root/fuzz/dict"
rm -rf "$dict"
mkdir -p "$dict"
# Quotes each line as a dictionary entry; a line of the form \xHH stays a hex escape.
q() { sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/.*/"&"/' -e 's/\\\\\(x[0-9A-F][0-9A-F]\)/\\\1/g'; }
param_names() {
    grep -ho '^ORVIK_[A-Z_]*PARAM([^"]*"[a-z_0-9]*"' "$root"/orvik/common/"$1".def | grep -o '"[a-z_0-9]\+"' |
        tr -d '"'
}
common_words() { printf '%s\n' '(' ')' ' ' '"' "'" '\' 'on' 'off' 'true' 'false' '-1' '0' '1' \
    '1e308' '-1e308' 'nan' 'inf' '2147483648' '0.5'; }
{ common_words; echo "(server_param "; param_names server_param | sed 's/.*/(& /'; } | q |
    sort -u >"$dict/server_param_fuzz.dict"
{ common_words; echo "(player_param "; param_names player_param | sed 's/.*/(& /'; } | q |
    sort -u >"$dict/player_param_fuzz.dict"
{ common_words; echo "(player_type "; echo "(player_param "; echo "(server_param "
  for w in id player_speed_max stamina_inc_max player_decay inertia_moment dash_power_rate \
      player_size kickable_margin kick_rand extra_stamina effort_max effort_min player_types \
      pt_max max_dash_power; do echo "($w "; done; } | q | sort -u >"$dict/player_type_fuzz.dict"
referee_words() {
    grep -o '"[a-z_]*"' "$root/orvik/game_mode.cpp" | tr -d '"'
    printf '%s\n' foul_charge_l foul_push_r foul_multiple_attack_l foul_ballout_r goal_l_1 \
        yellow_card_l_ red_card_r_ _l _r _
}
{ referee_words; printf '%s\n' '+' '\x0A'; } | q | sort -u >"$dict/game_mode_fuzz.dict"
view_words() {
    printf '%s\n' '(see_global ' '(see ' '(ok look ' '((g l) -52.5 0)' '((g r) 52.5 0)' '((b) ' \
        '((ball) ' '((p ' '((player ' '"Orcas"' '"Herons"' ' goalie)' ' k' ' t' ' f' ' 0 0 0 0'
}
{ common_words; view_words; printf '%s\n' '!' '#' '\x0A'; referee_words | sed 's/^/!/'; } | q | sort -u >"$dict/see_global_fuzz.dict"
{ common_words; view_words; printf '%s\n' '\x00' '\x09' '\x0A' '\x0B' '\x0C' '\x0D' '+' '-' '.' \
      'e' 'E' 'e-' 'e+3' '0x' '0X1p-2' 'p+' 'infinity' 'INF' 'NAN' 'nan(' '1e-320' '1e309' \
      '-0' '9007199254740993' '0.30000000000000004' '00000000000000000000001' \
      '123456789012345678901'; } | q | sort -u >"$dict/see_global_diff_fuzz.dict"
option_words() {
    printf '%s\n' team_name version server_wait_seconds host port compression use_eye use_ear \
        help trainer-config int double bool nbool switch nswitch string
}
{ common_words; option_words; printf '%s\n' ':' '=' ':=' '::' '#' ';' '//' 'trainer::' '\x0A' \
      '\x0D\x0A' '\x09'; } | q | sort -u >"$dict/conf_file_fuzz.dict"
{ option_words | sed 's/^/--/'; printf '%s\n' '-' '--' '=' '-i' '-d' '-b' '-n' '-s' '-w' '-t' \
      '-v' '-h' '-p' 'on' 'off' '\x00'; } | q | sort -u >"$dict/cmd_line_fuzz.dict"
{ common_words; view_words; referee_words
  printf '%s\n' '(init ok)' '(init ' '(reconnect ' '(think)' '(hear referee ' '(hear ' \
      '(hear 0 referee ' '(change_player_type ' '(ok change_player_type ' '(ok compression ' \
      '(ok team_names (team l ' ') (team r ' '(ok look ' '(ok check_ball ' '(ok eye on)' \
      '(ok ear on)' '(ok move)' '(ok change_mode)' '(ok recover)' '(error ' '(warning ' \
      '(score ' '(server_param ' '(player_param ' '(player_type ' '(id ' '(player_types ' \
      '(synch_mode 1)' '(slow_down_factor ' '(simulator_step ' '(ball_speed_max ' \
      '(player_decay ' 'online_coach_left' '\x00'; } | q | sort -u >"$dict/trainer_fuzz.dict"

# zlib stream headers of the levels, the sync-flush marker and an empty stored block.
printf '%s\n' '\x78\x01' '\x78\x5E' '\x78\x9C' '\x78\xDA' '\x00\x00\xFF\xFF' \
    '\x02\x00' '\x01\x00\x00\xFF\xFF' | q | sort -u >"$dict/gz_fuzz.dict"

echo "dictionaries: $(ls "$dict" | wc -l)"
