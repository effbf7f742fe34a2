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
# A switch followed by a true word, alone or after '=', takes it; "--name=" gives the empty value;
# an empty next argument is a value too; a switch last takes none.
args --help on --switch=true -s yes --nswitch 1 -w=on --port 6001 | seed cmd_line_fuzz switch_words ''
args --team_name '' --switch '' --host '' -t '' --port '' | seed cmd_line_fuzz empty_next ''
args --port 6001 --use_eye off -h localhost --switch | seed cmd_line_fuzz switch_last ''
args --team_name= --port= --switch= --use_eye= --trainer-config= --int= -s= | seed cmd_line_fuzz empty_assigned ''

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
old_grammar_views() { sed -n 1,3p "$views" | sed -e 's/^(see_global /(see /' -e 's/"\([A-Za-z]*\)"/\1/g'; }
old_grammar_views | seed see_global_fuzz v6 '\001'

# --- view reader against its strtod reference: views separated by NUL; selector bit 0 = protocol 6 ---
nul() { tr '\n' '\0' | sed -e 's/\x00$//'; }
for f in trainer_received coach_received; do
    grep '^(see_global \|^(ok look ' "$fx/protocol-13/$f.txt" | nul | seed see_global_diff_fuzz "session_$f" '\000'
done
sed -n 1,5p "$views" | nul | seed see_global_diff_fuzz views_1_5 '\000'
sed -n 6,10p "$views" | nul | seed see_global_diff_fuzz views_6_10 '\000'
sed -n 11,15p "$views" | nul | seed see_global_diff_fuzz views_11_15 '\000'
old_grammar_views | nul | seed see_global_diff_fuzz v6 '\001'
# The rare forms strtod reads: signs, white space, exponents, hexadecimal, infinities, NaN,
# out-of-range and long numbers; then the side of a learnt name, a team alone, a third team
# listed first, and more than 22 players.
g='((g r) 52.5 0) ((g l) -52.5 0)' vt=$(printf '\v')
{ echo "(see_global 1 $g ((b) +1.5 -0.0 .5 5.) ((p \"Orcas\" +1 goalie) 1e3 -2E-2 0x1p-3 -0X.8p1 +inf -INFINITY 1e k) ((p \"Herons\"	-2)	nan	NaN(123)	1e400	1e-400 0x1P+4 $vt+.5e-3 0x t) ((p \"Herons\" 3) 1 2 3 4 5 6 1e+ +-1))"
  echo "(see_global 2 $g ((b) 4.9406564584124654e-324 2.2250738585072011e-308 9007199254740993 0.1000000000000000055511151231257827) ((p \"Orcas\" 2147483648) 123456789012345678901234567890 -0.000000000000000000000000000001 1.7976931348623157e308 -1.7976931348623159e308 1.0000000000000002 3.0000000000000004440892098500626 inf k t))"
  echo "(see_global 3 $g ((b) 0 0 0 0) ((p \"Herons\" 1) 10 0 0 0 0 0))"
  echo "(see_global 4 $g ((b) 0 0 0 0) ((p \"X\" 1) 10 0 0 0 0 0) ((p \"Orcas\" 1) 1 1 0 0 0 0))"
  echo "(see_global 5 $g ((b) 0 0 0 0) ((p \"Gulls\" 1) 3 0 0 0 0 0) ((p \"Herons\" 2) 2 0 0 0 0 0) ((p \"Orcas\" 3) 1 0 0 0 0 0))"
  printf "(see_global 6 $g ((b) 0 0 0 0)"
  for i in $(seq 1 24); do printf ' ((p "Orcas" 1) 0 0 0 0 0 0)'; done; echo ')'; } |
    nul | seed see_global_diff_fuzz rare_forms '\000'

# chunk_session TARGET FILE INIT NAME SELECTOR [CONF [REPLY...]]: the captured session FILE in
# pieces of about 6 KB, each opened by the init reply INIT, so that each stays well below the
# length limit. A CONF that is not empty is the content of a configuration file, put first as a
# datagram of its own (SELECTOR must then hold the target's bit for it). Piece K (from 0) has
# REPLY number K modulo their count after the init reply and again after its last line; an
# empty REPLY puts none.
chunk_session() {
    local target=$1 recv=$2 init=$3 name=$4 sel=$5 conf=${6-} lines chunk=0 start=1 end size len
    local reply
    shift $(($# < 6 ? $# : 6))
    local replies=("$@")
    lines=$(wc -l <"$recv")
    while [ "$start" -le "$lines" ]; do
        end=$start size=0
        while [ "$end" -le "$lines" ]; do
            len=$(sed -n "${end}p" "$recv" | wc -c)
            [ $((size + len)) -gt 6000 ] && [ "$end" -gt "$start" ] && break
            size=$((size + len)) end=$((end + 1))
        done
        reply=
        [ ${#replies[@]} -eq 0 ] || reply=${replies[$((chunk % ${#replies[@]}))]}
        { [ -z "$conf" ] || printf '%s\n\0' "$conf"
          { cat "$init"; [ -z "$reply" ] || echo "$reply"
            sed -n "${start},$((end - 1))p" "$recv"; [ -z "$reply" ] || echo "$reply"; } | nul; } |
            seed "$target" "${name}_$chunk" "$sel"
        chunk=$((chunk + 1)) start=$end
    done
}

# names_replies LEFT RIGHT: the team-names replies to put around the views of a session of the
# teams LEFT and RIGHT: none, the server's reply, one that gives the right side another team's
# name, one of the left team alone, one with the sides swapped (one per line).
names_replies() {
    printf '%s\n' '' "(ok team_names (team l $1) (team r $2))" "(ok team_names (team l $1) (team r Gulls))" \
        "(ok team_names (team l $1))" "(ok team_names (team l $2) (team r $1))"
}
# The half of coach_hetero_session.txt as the trainer receives it: no init reply and no type
# notices (an online coach's), the referee heard in the trainer's form.
trainer_half=$(mktemp)
trap 'rm -f "$trainer_half"' EXIT
grep -v '^(init \|^(change_player_type ' "$fx/protocol-13/coach_hetero_session.txt" |
    sed -e 's/^(hear \([0-9]*\) referee /(hear referee \1 /' >"$trainer_half"

# --- trainer: datagrams separated by NUL; selector bit 0 = version 7, bit 1 = use_ear, bit 2 =
# a configuration file first ---
chunk_session trainer_fuzz "$fx/protocol-13/trainer_received.txt" \
    "$fx/protocol-13/init_reply_trainer.txt" session '\000'
mapfile -t replies < <(names_replies Orcas Herons)
chunk_session trainer_fuzz "$trainer_half" "$fx/protocol-13/init_reply_trainer.txt" hetero '\000' \
    '' "${replies[@]}"
# A file of the trainer's options, refused values among them (each option keeps its default),
# then the replies and notices of the captured session.
conf='# trainer options
team_name : Orcas
port 99999
server_wait_seconds=0
compression ten
use_eye maybe
use_ear on
host'
{ printf '%s\n\0' "$conf"
  { cat "$fx/protocol-13/init_reply_trainer.txt"; sed -n 22,66p "$fx/protocol-13/trainer_received.txt"; } |
      nul; } | seed trainer_fuzz config '\004'
{ cat "$fx/protocol-13/init_reply_trainer.txt"
  echo "(ok compression 6)"; echo "(ok team_names (team l Orcas) (team r Herons))"
  echo "(ok change_player_type Orcas 3 5)"; echo "(think)"
  sed -n 1,2p "$views"; echo "(hear referee 1 play_on)"; echo "(think)"
  sed -n 3,4p "$views"; echo "(hear referee 2 time_over)"; } |
    nul | seed trainer_fuzz drill '\002'
{ cat "$fx/protocol-7/init_reply_trainer.txt" "$fx/protocol-7/server_param.txt" \
      "$fx/protocol-7/player_param.txt"; head -3 "$fx/protocol-7/player_types.txt"
  echo "(reconnect 1)"; } | nul | seed trainer_fuzz v7 '\001'

# --- coach: datagrams separated by NUL; selector bit 0 = version 7, bit 1 = hear_say off,
# bit 2 = use_eye off, bit 3 = a timeout after each datagram, bit 4 = compression 3, bit 5 = a
# logo to upload, bit 6 = the debug log with every switch on, bit 7 = a configuration file
# first ---
# The captured sessions with the coach of the team they were recorded for, its name from the
# file, and team-names replies around the views.
coach_init="$fx/protocol-13/init_reply_coach.txt"
mapfile -t replies < <(names_replies TeamA TeamB)
chunk_session coach_fuzz "$fx/protocol-13/coach_received.txt" "$coach_init" received '\200' \
    'team_name TeamA' "${replies[@]}"
mapfile -t replies < <(names_replies Orcas Herons)
chunk_session coach_fuzz "$fx/protocol-13/coach_hetero_session.txt" "$coach_init" hetero '\200' \
    'team_name Orcas' "${replies[@]}"
# A file of the coach's options, refused values among them (each option keeps its default) and
# values the command line overrides, then the first views and replies of the captured session.
conf='# coach options
team_name : TeamA
coach_name=Coach_A
use_coach_name on
interval_msec 1
max_team_graphic_per_cycle -4
use_hetero perhaps
port 70000
server_wait_seconds x
version thirteen
hear_say off
debug sometimes
log_dir'
{ printf '%s\n\0' "$conf"
  { cat "$coach_init"; sed -n 22,48p "$fx/protocol-13/coach_received.txt"; } | nul; } |
    seed coach_fuzz config '\200'
# A file that turns the debug log on, with the players' speech of the captured session.
conf='team_name TeamA
debug on
debug_sensor yes
debug_world=true
debug_team 1
log_dir /nonexistent'
{ printf '%s\n\0' "$conf"
  { cat "$coach_init"; sed -n 54,73p "$fx/protocol-13/coach_received.txt"; } | nul; } |
    seed coach_fuzz config_debug '\200'
# The type assignment: the announced types, then eleven stopped steps of cycle 0.
stopped="(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))"
{ cat "$coach_init" "$fx/protocol-13/player_param.txt" \
      "$fx/protocol-13/player_types.txt"
  for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo "$stopped"; echo "(think)"; done; } |
    nul | seed coach_fuzz assign '\000'
# The same session with the debug log on: the parameters, then the views, every record logged.
{ cat "$coach_init" "$fx/protocol-13/player_param.txt" \
      "$fx/protocol-13/player_types.txt"
  for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo "$stopped"; echo "(think)"; done; } |
    nul | seed coach_fuzz assign_debug '\100'
{ cat "$coach_init"
  echo "(player_param (allow_mult_default_type 1)(pt_max 2))"
  head -4 "$fx/protocol-13/player_types.txt"
  for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo "$stopped"; done; } |
    nul | seed coach_fuzz assign_timer '\010'
# Replies, notices and the players' speech.
{ echo "(init r ok)"; echo "(ok compression 3)"; echo "(ok team_graphic 3 2)"
  echo "(ok team_graphic 31 7)"; echo "(ok team_names (team l Herons) (team r Orcas))"
  echo "(ok change_player_type 2 3)"; echo "(change_player_type 4 5)"; echo "(change_player_type 6)"
  echo "(ok check_ball 0 in_field)"; echo "(ok eye on)"; echo "(clang (ver 8 8))"
  echo "(include x)"; echo "(score 10 1 0)"
  grep -m 6 '^(hear [0-9]* (p ' "$fx/protocol-13/coach_received.txt"
  echo "(hear 3 referee play_on)"; echo "(think)"; echo "(hear 4 referee time_over)"; } |
    nul | seed coach_fuzz replies '\020'
# The players' speech and the server's notices into the debug log. The coach logs only its own
# team's speech: the speakers are the target's team (the default team name).
own=ZORLEN_base
{ echo "(init l ok)"
  grep -m 12 '^(hear [0-9]* (p ' "$fx/protocol-13/coach_received.txt" | sed -e "s/(p \"[^\"]*\"/(p \"$own\"/"
  printf '(hear 5 (p "%s" 3) "a\tb\033[2J")\n' "$own"; echo "(ok team_names (team l $own))"
  echo "(warning no_such_command_yet)"; echo "$stopped"; echo "(think)"; } |
    nul | seed coach_fuzz speech_debug '\100'
{ echo "(init l ok)"; echo "$stopped"; echo "(think)"; echo "(ok team_graphic 1 1)"
  echo "(ok team_graphic 0 1)"; echo "$stopped"; echo "(think)"; echo "(ok team_graphic 1 0)"
  echo "(ok team_graphic 0 0)"; echo "$stopped"; echo "(think)"; } |
    nul | seed coach_fuzz logo '\040'
{ cat "$fx/protocol-7/init_reply_coach.txt" "$fx/protocol-7/server_param.txt" \
      "$fx/protocol-7/player_param.txt"; head -3 "$fx/protocol-7/player_types.txt"
  echo "(see_global 0 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 0 0 0 0))"; } |
    nul | seed coach_fuzz v7 '\005'

# --- XPM team graphic: selector 0 = a file, 1 = an array (one string per line), 2 = server
# tile messages (one per line); the selector counts modulo 3 ---
# xpm_strings: the strings of a 32 x 16 logo with four colours, one per line.
xpm_strings() {
    printf '%s\n' '32 16 4 1' '  c None' '. c #FFFFFF' '# c #000000' 'o c #C0202A'
    for r in '................################' '.oooooo.........#..............#' \
        '.o....o.........#.oooooooooooo.#' '.o....o.........#.o..........o.#' \
        '.o....o.........#.o..######..o.#' '.o....o.........#.o..#....#..o.#' \
        '.oooooo.........#.o..######..o.#' '................################' \
        '                ................' '    ####        .######.########' \
        '   #    #       .#....#.#......#' '  #  oo  #      .#.oo.#.#.oooo.#' \
        '  #  oo  #      .#.oo.#.#.oooo.#' '   #    #       .#....#.#......#' \
        '    ####        .######.########' '                ................'; do
        echo "$r"
    done
}
# As an XPM file: a comment, the array declaration, one quoted string per line.
xpm_file() { echo '/* XPM */'; echo 'static const char* logo[] = {'; echo '/* columns rows colors cpp */'
    sed -e 's/.*/"&",/' -e '$ s/,$//'; echo '};'; }
xpm_strings | xpm_file | seed xpm_fuzz file_logo '\000'
{ printf '%s\n' '16 8 2 1' '. c #FFFFFF' '# c #000000'
  for i in 1 2 3 4 5 6 7 8; do echo '........#.#.#.#.'; done; } | xpm_file | seed xpm_fuzz file_tiny '\003'
xpm_strings | sed -n 1,12p | xpm_file | head -c -20 | seed xpm_fuzz file_cut_short '\000'
{ echo '! XPM2'; xpm_strings | sed -e 's/.*/"&"/'; } | seed xpm_fuzz file_bare_strings '\006'
xpm_strings | seed xpm_fuzz array_logo '\001'
{ printf '%s\n' '8 8 3 1' '' '. c red' 'x c blue'; for i in 1 2 3 4 5 6 7 8; do echo '..xx..xx'; done; } |
    seed xpm_fuzz array_empty_color '\004'
# Server tiles: each 8 x 8 tile of the logo as "(team_graphic_l (x y ...))", then a repeat of one
# key, the far corner and an index beyond it.
tile_messages() {
    local side=$1
    xpm_strings | awk -v side="$side" '
        NR == 1 { next }
        NR <= 5 { color[NR - 2] = $0; key[NR - 2] = substr($0, 1, 1); next }
        { row[NR - 6] = $0 }
        END {
            for (ty = 0; ty < 2; ++ty) for (tx = 0; tx < 4; ++tx) {
                n = 0; list = ""
                for (c = 0; c < 4; ++c) {
                    used = 0
                    for (r = 0; r < 8; ++r) if (index(substr(row[ty * 8 + r], tx * 8 + 1, 8), key[c])) used = 1
                    if (used) { ++n; list = list " \"" color[c] "\"" }
                }
                printf "(team_graphic_%s (%d %d \"8 8 %d 1\"%s", side, tx, ty, n, list
                for (r = 0; r < 8; ++r) printf " \"%s\"", substr(row[ty * 8 + r], tx * 8 + 1, 8)
                printf "))\n"
            }
        }'
}
tile_messages l | seed xpm_fuzz server_left '\002'
{ tile_messages r | sed -n 1,3p; tile_messages l | sed -n 2p
  tile_messages r | sed -n 1p | sed -e 's/(0 0 /(31 7 /'
  tile_messages r | sed -n 1p | sed -e 's/(0 0 /(32 0 /'
  echo '(ok team_graphic 0 0)'; } | seed xpm_fuzz server_mixed '\005'

# --- spoken-message codec: one string for every decoder ---
# The codec's worked examples and the payloads of each message kind, alone and in one text.
n=0
for s in 'n>Q' 'apeD' 'zVcmY' 'V7k5' 'Ef00' '000' '___' '1000' 'gMbg8' 'Apf83C(o8' '*701' 'FNRl' \
    '__________' 'V7k!' '0_u'; do
    n=$((n + 1))
    printf '%s' "$s" | seed audio_codec_fuzz "$(printf 'example_%02d' "$n")" ''
done
printf '%s' 'bzVcmYpapeDzVcmYi5_g0000o0d_whn>Qs_r0D___GApf83C(o8P*701SFNRlBzVcmYf9/f' |
    seed audio_codec_fuzz all_kinds ''
printf '\000\000\000\000\000\000\370\177\377\377\377\377\377\377\357\177\000\000\000\000\000\000\360\377' |
    seed audio_codec_fuzz doubles ''

# --- audio sensor: the team name, then one heard message per line ('+' = stopped step) ---
coach="$fx/protocol-13/coach_received.txt"
{ echo TeamA; grep '^(hear ' "$coach"; } | seed audio_sensor_fuzz captured_hear ''
# The captured session's players saying two messages of the kinds instead of their greeting.
said=(bzVcmY papeDzVcmY i5_ gMbg8 o0 dA w 'hn>Q' s_ r0 D___ 'GApf83C(o8' 'P*701' SFNRl BzVcmYf9/f 3abc)
{ echo TeamA; grep '^(hear ' "$coach" | while IFS= read -r line; do
    case $line in
        *'(p "'*) k=$(( ${#line} % ${#said[@]} ))
                  printf '%s\n' "${line%\"hi*}\"${said[$k]}${said[$(( (k + 1) % ${#said[@]} ))]}\")" ;;
        *) printf '%s\n' "$line" ;;
    esac
done; } | seed audio_sensor_fuzz captured_kinds ''
seed audio_sensor_fuzz every_kind '' <<'EOF'
Orcas
(hear 1 referee before_kick_off)
(hear 1 (p "Orcas" 7) "bzVcmYpapeDzVcmYi5_")
+(hear 1 (p "Orcas" 2) "gMbg8o0dAwhn>Qs_r0")
+(hear 1 (p "Orcas" 1 goalie) "D___GApf83C(o8P*701")
(hear 2 (p "Orcas" 11) "SFNRlBzVcmYf9/f1x2xy3xyz")
(hear 2 (p "Orcas" 5) "4abcd5abcde6abcdef7abcdefg8abcdefgh9abcdefghi")
(hear 3 (p "Orcas" 9) wim3)
(hear 3 (p "Herons" 4) "bzVcmY")
(hear 4 online_coach_left "(player_types (1 0)(2 3))")
(hear 4 trainer move)
EOF
seed audio_sensor_fuzz malformed '' <<'EOF'
Orcas
(hear 1 (p "Orcas" 7) "b12")
(hear 1 (p "Orcas" 12) "w")
(hear 2 (p "Orcas" 7) "wbzV
(hear 2 (p "Orcas" 7)
(hear 3 (p "Orcas" 7) "pa!eDzVcmY")
(hear 3 (p "Orcas" 7) "i0xiM0i5!")
(hear 3 (p "Orcas" 7) "w"b"w")
(hear 4 (p "Orcas" 7) "qw")
(hear 4 (p "OrcasOrcasOrcasOrcasOrcasOrcasOrcas" 7) "w")
(hear 5 (player "Orcas" 7) "3ab")
(hear trainer "x")
EOF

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
# The option names of an agent's table (trainer or coach), each with a blank after it, and the
# configuration file's separators.
conf_words() {
    grep -o '^ORVIK_[A-Z]*_OPTION([^"]*"[a-z_]*"' "$root/orvik/$1/$1_config.def" | grep -o '"[a-z_]*"' |
        tr -d '"' | sed 's/$/ /'
    printf '%s\n' ':' '=' '#' '\x0A'
}
{ common_words; view_words; referee_words; conf_words trainer
  printf '%s\n' '(init ok)' '(init ' '(reconnect ' '(think)' '(hear referee ' '(hear ' \
      '(hear 0 referee ' '(change_player_type ' '(ok change_player_type ' '(ok compression ' \
      '(ok team_names (team l ' ') (team r ' '(ok look ' '(ok check_ball ' '(ok eye on)' \
      '(ok ear on)' '(ok move)' '(ok change_mode)' '(ok recover)' '(error ' '(warning ' \
      '(score ' '(server_param ' '(player_param ' '(player_type ' '(id ' '(player_types ' \
      '(synch_mode 1)' '(slow_down_factor ' '(simulator_step ' '(ball_speed_max ' \
      '(player_decay ' 'online_coach_left' '\x00'; } | q | sort -u >"$dict/trainer_fuzz.dict"

{ common_words; view_words; referee_words; conf_words coach
  printf '%s\n' '(init l ok)' '(init r ok)' '(init ' '(think)' '(hear ' '(hear 0 referee ' \
      '(hear 0 (p "Orcas" 2) "' '(p ' '"Orcas"' "(hear 0 (p \"$own\" 2) \"" "\"$own\"" \
      '(change_player_type ' '(clang ' \
      '(ok change_player_type ' '(ok compression ' '(ok team_graphic ' '(ok say)' \
      '(ok team_names (team l ' ') (team r ' '(ok look ' '(ok check_ball ' '(ok eye on)' \
      '(error ' '(warning ' '(score ' '(include ' '(server_param ' '(player_param ' \
      '(player_type ' '(id ' '(player_types ' '(pt_max ' '(allow_mult_default_type 1)' \
      '(synch_mode 0)' '(slow_down_factor ' '(say_coach_msg_size ' '(say_coach_cnt_max ' \
      '(freeform_wait_period ' '(freeform_send_period ' 'b' 'p' 'i' 'g' 'o' 'd' 'w' 'h' 'D' \
      'G' 'P' 'B' '9' '\x00'; } | q | sort -u >"$dict/coach_fuzz.dict"

# zlib stream headers of the levels, the sync-flush marker and an empty stored block.
printf '%s\n' '\x78\x01' '\x78\x5E' '\x78\x9C' '\x78\xDA' '\x00\x00\xFF\xFF' \
    '\x02\x00' '\x01\x00\x00\xFF\xFF' | q | sort -u >"$dict/gz_fuzz.dict"

{ printf '%s\n' '"' '/* XPM */' 'static const char* logo[] = {' '};' '",' ' c ' ' s ' 'None' \
      '#FFFFFF' '#000000' '8 8 1 1' '8 8 2 1' '16 8 2 1' '256 64 256 1' '264 8 2 1' ' 1' '0' '-1' \
      '2147483648' '........' '(team_graphic_l (' '(team_graphic_r (' '31 7 ' '32 0 ' '))' \
      '\x0A' '\x00'; } | q | sort -u >"$dict/xpm_fuzz.dict"
# Spoken messages: the headers, the alphabet's signs, payloads of each kind; for the sensor
# also the heard-message frame.
spoken_words() {
    printf '%s\n' b p i g o d w h s r D G P S B 1 2 3 4 5 6 7 8 9 zVcmY apeD 'n>Q' V7k5 gMbg8 \
        'Apf83C(o8' '*701' FNRl f9/f 000 ___ 0000 ____ 00000 _____ ' ' '(' ')' . + - '*' / '?' \
        '<' '>' _ '!'
}
spoken_words | q | sort -u >"$dict/audio_codec_fuzz.dict"
{ spoken_words; printf '%s\n' '(hear ' ' (p ' '(p "Orcas" ' '(p "TeamA" ' '"Orcas"' '"Herons"' \
      '"TeamA"' ' goalie)' ') "' '")' ' referee ' ' trainer ' ' online_coach_left ' '"' '+' \
      '\x0A' 'Orcas' 'TeamA' '11' '12' '0' '-1'; } | q | sort -u >"$dict/audio_sensor_fuzz.dict"

echo "dictionaries: $(ls "$dict" | wc -l)"
