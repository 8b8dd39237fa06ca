#!/bin/sh
# Throughput and memory of the conversions, side by side with cat and peer tools.
#   sh bench/run.sh BUILD_DIR [all [SCALAR_BUILD_DIR]]   everything; with a plain
#                                                         (TEXTMILL_SCALAR) build, the
#                                                         kernel's vector-against-plain rows
#   sh bench/run.sh BUILD_DIR goals                       only the speed-goal table
#   sh bench/run.sh BUILD_DIR kernel SCALAR_BUILD_DIR     only the kernel's rows
#   sh bench/run.sh BUILD_DIR threads                     only two threads against one
# Every timed run starts after a sync, so the write-back of the previous run's output
# (a few hundred MB of dirty pages) does not compete for the two cores with the next run.
set -eu
build=${1:-build}
bin="$build/bin"
cli="$bin/textmill-cli"
data="$build/bench-data"
mkdir -p "$data"

gen() {  # mode file MB
  [ -s "$2" ] || "$bin/make_tab_data" "$1" "$2" "$3"
}
gen tsv "$data/tsv-200.txt" 200
gen short "$data/short-1024.txt" 1024
gen line "$data/line-256.txt" 256
gen pipe "$data/pipe-200.txt" 200
gen colons "$data/colons-200.txt" 200
gen csv "$data/csv-200.txt" 200
gen vertical "$data/vertical-200.txt" 200
gen lines "$data/lines-200.txt" 200
gen csvline "$data/csvline-256.txt" 256
gen miscline "$data/miscline-256.txt" 256
gen group "$data/group-256.txt" 256
gen longlines "$data/longlines-256.txt" 256
gen prose "$data/prose-200.txt" 200
gen substline "$data/substline-100.txt" 100
gen csv10 "$data/csv10-200.txt" 200
spec="$data/reformat.asc"
{
  printf '10  j\t\t\r\n9  i\t\t\r\n8  h\t\t\r\n7  g\t\t\r\n'
  printf '6  f\t\tMASK=([1][2][3]) [4][5][6]-[7][8][9][10]\r\n5  e\t\t#,##0.00\r\n'
  printf '4  d\t\tAll Trim\r\n3  c\t\tLeft Trim\r\n2  b\t\tUpper Case\r\n1  a\t\tUpper Case\r\n'
  for _ in $(seq 19); do printf '\t\t\r\n'; done
} >"$spec"
gen fixed "$data/fixed-200.txt" 200
fx="$data/fixed"
printf '1,8\r\n9,8,N\r\n17,8\r\n25,8,N\r\n33,8\r\n41,8,N\r\n49,8\r\n57,8,N\r\n65,8\r\n73,8,N\r\n' \
  >"$fx-extract.txt"
printf '8,L\r\n8,R\r\n8,L\r\n8,R\r\n8,L\r\n8,R\r\n8,L\r\n8,R\r\n8,L\r\n8,Z\r\n' >"$fx-layout.txt"
# The fields in reverse order, numbers in 10 characters, texts in 8.
printf '10,Z|73,8\r\n8,L|65,8\r\n10,R|57,8\r\n8,L|49,8\r\n10,R|41,8\r\n8,L|33,8\r\n' >"$fx-restr.txt"
printf '10,R|25,8\r\n8,L|17,8\r\n10,R|9,8\r\n8,L|1,8\r\n' >>"$fx-restr.txt"
# comma-to-fixed reads what fixed-to-comma makes of the fixed-width file.
[ -s "$data/fixedcsv-200.txt" ] ||
  "$cli" fixed-to-comma --quiet --spec "$fx-extract.txt" "$data/fixed-200.txt" "$data/fixedcsv-200.txt"

# --- The speed goals, every job on its 200 MB input: wall time over cat's
# on the same file in the same run, CPU time (user + system, which extra threads add to)
# and peak memory, of the fastest of five runs, the job's and cat's taking turns (the goals
# sit within the run-to-run noise of a two-core machine).
time_once() {  # "wall user system peak-KB" of one run of the command
  rm -f "$data/out"
  sync
  s=$(date +%s.%N)
  /usr/bin/time -o "$data/time" -f '%U %S %M' "$@" >/dev/null 2>&1 || true
  e=$(date +%s.%N)
  echo "$(echo "$e - $s" | bc -l) $(tail -1 "$data/time")"
}
faster() {  # the faster of two time_once lines (the first may be empty)
  if [ -z "$1" ] || [ "$(echo "${2%% *} < ${1%% *}" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi
}
goal_row() {  # goal (x cat), label, source, then the arguments before SOURCE DEST
  goal=$1
  label=$2
  gsrc=$3
  shift 3
  cat "$gsrc" >/dev/null
  # cat and the job take turns, so that a slow spell of the machine falls on both.
  c=""
  j=""
  for _ in 1 2 3 4 5; do
    c=$(faster "$c" "$(time_once sh -c "cat '$gsrc' > '$data/out'")")
    if [ "$1" = combine-files ]; then  # combine-files --into DEST SOURCE
      j=$(faster "$j" "$(time_once "$cli" "$@" "$data/out" "$gsrc")")
    else
      j=$(faster "$j" "$(time_once "$cli" "$@" "$gsrc" "$data/out")")
    fi
  done
  echo "$c $j $goal $label" | awk '{
    ratio = $5 / ($1 > 0 ? $1 : 0.001); cpu = $6 + $7; mb = $8 / 1024
    ok = (($9 == "-" || ratio <= $9) && mb < 8) ? "met" : "NOT met"
    label = $10; for (i = 11; i <= NF; i++) label = label " " $i
    printf "  %-28s %5.2f x cat (%.3f / %.3f s)  cpu %5.2f s  %4.1f MB  (goal <= %s x cat, < 8 MB: %s)\n",
      label, ratio, $5, $1, cpu, mb, $9, ok }'
}
# Calls ROW GOAL LABEL SOURCE ARGS... for every job of the goal table.
each_job() {
  row=$1
  $row 2.0 "tab-to-comma" "$data/tsv-200.txt" tab-to-comma
  $row 2.0 "misc-to-comma '|'" "$data/pipe-200.txt" misc-to-comma --delimiter '|'
  $row 2.5 "comma-to-vertical" "$data/csv-200.txt" comma-to-vertical
  $row 2.5 "vertical-to-comma" "$data/vertical-200.txt" vertical-to-comma
  $row 2.5 "html-table" "$data/csv-200.txt" html-table
  $row 2.0 "combine-records --records 3" "$data/lines-200.txt" combine-records --records 3
  $row 2.5 "fixed-to-comma" "$data/fixed-200.txt" fixed-to-comma --spec "$fx-extract.txt"
  $row 2.5 "comma-to-fixed" "$data/fixedcsv-200.txt" comma-to-fixed --spec "$fx-layout.txt"
  $row 2.5 "fixed-restructure" "$data/fixed-200.txt" fixed-restructure --spec "$fx-restr.txt"
  $row 2.0 "split --length 80" "$data/prose-200.txt" split --length 80
  $row 2.0 "wrap --width 72" "$data/prose-200.txt" wrap --width 72
  $row 2.0 "substitute --from ab --to X" "$data/prose-200.txt" substitute --from ab --to X
  $row 5.0 "reformat --spec (10 rows)" "$data/csv10-200.txt" reformat --spec "$spec"
  $row - "combine-files" "$data/tsv-200.txt" combine-files --into
}
speed_goals() {
  echo "Speed goals, fastest of 5 (wall time over cat's, CPU user+sys, peak memory):"
  each_job goal_row
}

# --- What the byte-scanning kernel's vector forms buy: every job's CPU time (user +
# sys, best of 3) with this build and with the plain build (TEXTMILL_SCALAR, every
# vector form replaced by its byte loop). A vector path stays only where it saves 15%.
scalar_cli=""
if [ -n "${3:-}" ]; then scalar_cli="$3/bin/textmill-cli"; fi
cpu_best() {  # CPU seconds of the command's best of three runs
  bestc=""
  for _ in 1 2 3; do
    rm -f "$data/out"
    /usr/bin/time -o "$data/time" -f '%U %S' "$@" >/dev/null 2>&1 || true
    c=$(awk '{ print $1 + $2 }' "$data/time")
    if [ -z "$bestc" ] || [ "$(echo "$c < $bestc" | bc -l)" = 1 ]; then bestc=$c; fi
  done
  echo "$bestc"
}
kernel_row() {  # as goal_row
  label=$2
  ksrc=$3
  shift 3
  if [ "$1" = combine-files ]; then return; fi  # appends whole files: no scanning
  v=$(cpu_best "$cli" "$@" "$ksrc" "$data/out")
  p=$(cpu_best "$scalar_cli" "$@" "$ksrc" "$data/out")
  echo "$v $p $label" | awk '{
    label = $3; for (i = 4; i <= NF; i++) label = label " " $i
    saved = $2 > 0 ? 100 * (1 - $1 / $2) : 0
    note = saved >= 15 ? "" : "  (under 15%)"
    printf "  %-28s vector %5.2f s  plain %5.2f s  saves %3.0f%%%s\n", label, $1, $2, saved, note }'
}
kernel_rows() {
  if [ ! -x "$scalar_cli" ]; then
    echo "Vector against plain kernel: no plain build given (make bench builds one)"
    return
  fi
  echo "Vector against plain kernel, CPU time (user+sys), best of 3:"
  each_job kernel_row
}
# --- What converting on two threads buys (reformat and comma-to-vertical, on the command
# line): wall time, CPU time and peak memory on two threads and with TEXTMILL_NO_SPLIT=1
# on one, fastest of five each. The two-thread form stays only where it saves 15% of the
# wall time.
split_row() {  # label, source, then the arguments before SOURCE DEST
  label=$1
  ssrc=$2
  shift 2
  two=""
  one=""
  for _ in 1 2 3 4 5; do  # taking turns, as goal_row's
    two=$(faster "$two" "$(time_once "$cli" "$@" "$ssrc" "$data/out")")
    one=$(faster "$one" "$(time_once env TEXTMILL_NO_SPLIT=1 "$cli" "$@" "$ssrc" "$data/out")")
  done
  echo "$two $one $label" | awk '{
    label = $9; for (i = 10; i <= NF; i++) label = label " " $i
    saved = $5 > 0 ? 100 * (1 - $1 / $5) : 0
    note = saved >= 15 ? "" : "  (under 15%)"
    printf "  %-28s two %.3f s (cpu %.2f s, %.1f MB)  one %.3f s (cpu %.2f s, %.1f MB)  saves %3.0f%%%s\n",
      label, $1, $2 + $3, $4 / 1024, $5, $6 + $7, $8 / 1024, saved, note }'
}
split_rows() {
  echo "Two threads against one, wall time, fastest of 5 (CPU user+sys, peak memory):"
  split_row "comma-to-vertical" "$data/csv-200.txt" comma-to-vertical
  split_row "reformat --spec (10 rows)" "$data/csv10-200.txt" reformat --spec "$spec"
}
case "${2:-all}" in
  goals) speed_goals ;;
  kernel) kernel_rows ;;
  threads) split_rows ;;
esac
if [ "${2:-all}" != all ]; then
  rm -f "$data/out"
  exit 0
fi

size=$(stat -c %s "$data/tsv-200.txt")

# Best of three wall-clock runs, in seconds, of a command writing to $data/out.
best() {
  bestt=""
  for _ in 1 2 3; do
    rm -f "$data/out"
    sync
    s=$(date +%s.%N)
    "$@"
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$bestt" ] || [ "$(echo "$t < $bestt" | bc -l)" = 1 ]; then bestt=$t; fi
  done
  echo "$bestt"
}
mbps() { echo "scale=1; $size / 1048576 / $1" | bc -l; }

cat "$data/tsv-200.txt" >/dev/null  # into the page cache
t_cat=$(best sh -c "cat '$data/tsv-200.txt' > '$data/out'")
t_cli=$(best "$bin/textmill-cli" tab-to-comma "$data/tsv-200.txt" "$data/out")

echo "200 MB tab-separated file, best of 3:"
printf '  %-28s %8s MB/s\n' "cat to a file" "$(mbps "$t_cat")"
printf '  %-28s %8s MB/s  (%.2f x cat; target >= 0.33)\n' "textmill-cli tab-to-comma" \
  "$(mbps "$t_cli")" "$(echo "$t_cat / $t_cli" | bc -l)"

if [ -x "$bin/textmill_gui_bench" ]; then
  rm -f "$data/out"
  QT_QPA_PLATFORM=offscreen "$bin/textmill_gui_bench" "$data/tsv-200.txt" "$data/out" "$t_cli"
fi

# --- The other conversions. Throughput always counts the bytes of the input file, for
# every tool alike. After each timed textmill-cli row its output is checked against
# counts taken from the input; a mismatch is printed under the row.

src=""      # the input of the current section
src_t=0     # its cat time
rate() { echo "scale=1; $(stat -c %s "$src") / 1048576 / $1" | bc -l; }
ratio() { echo "$1 / $2" | bc -l; }
lines_of() { wc -l <"$1" | tr -d ' '; }
count_of() { tr -cd "$2" <"$1" | wc -c | tr -d ' '; }  # occurrences of one byte
empty_lines() { tr -d '\r' <"$1" | grep -c '^$' || true; }
expect() {  # what, got, wanted
  [ "$2" = "$3" ] || printf '    ^ output check FAILED: %s is %s, expected %s\n' "$1" "$2" "$3"
}

section() {  # file, heading
  src=$1
  cat "$src" >/dev/null
  src_t=$(best sh -c "cat '$src' > '$data/out'")
  echo "$2, best of 3:"
  printf '  %-28s %8s MB/s\n' "cat to a file" "$(rate "$src_t")"
}
# One textmill-cli row: target (x cat), label, then the command's arguments before
# SOURCE DEST. Leaves its time in $t.
cli_row() {
  target=$1
  label=$2
  shift 2
  t=$(best "$cli" "$@" "$src" "$data/out")
  printf '  %-28s %8s MB/s  (%.2f x cat; target >= %s)\n' "$label" "$(rate "$t")" \
    "$(ratio "$src_t" "$t")" "$target"
}
# One peer row: label, the textmill-cli time and label to compare with, then a shell
# function that reads $src and writes $data/out.
peer_row() {
  label=$1
  ours=$2
  our_label=$3
  shift 3
  tp=$(best "$@")
  printf '  %-28s %8s MB/s  (%s %.2f x this; target > 1)\n' "$label" "$(rate "$tp")" \
    "$our_label" "$(ratio "$tp" "$ours")"
}
html_awk() {
  awk -F, '{printf "<TR>\r\n\t"; for(i=1;i<=NF;i++) printf "<TD>%s</TD>", $i; printf "\r\n</TR>\r\n"}' \
    "$src" >"$data/out"
}
xtab_mlr() {
  # The file has no header line and 8 to 12 fields a line.
  mlr --icsv --implicit-csv-header --allow-ragged-csv-input --oxtab cat "$src" >"$data/out"
}
paste3() { paste -d, - - - <"$src" >"$data/out"; }

section "$data/pipe-200.txt" "200 MB pipe-delimited file, about 10 fields a line"
in_lines=$(lines_of "$src")
in_size=$(stat -c %s "$src")
cli_row 0.25 "misc-to-comma '|'" misc-to-comma --delimiter '|'
# Every line gains its two outer quotes; every '|' becomes quote-comma-quote.
expect "output size" "$(stat -c %s "$data/out")" \
  $((in_size + 2 * in_lines + 2 * $(count_of "$src" '|')))
expect "output lines" "$(lines_of "$data/out")" "$in_lines"

section "$data/colons-200.txt" "200 MB file with '::' between fields, about 10 a line"
in_lines=$(lines_of "$src")
in_size=$(stat -c %s "$src")
cli_row 0.25 "misc-to-comma '::'" misc-to-comma --delimiter '::'
# Fields never hold a colon, so every two colons are one delimiter.
expect "output size" "$(stat -c %s "$data/out")" \
  $((in_size + 2 * in_lines + $(count_of "$src" ':') / 2))
expect "output lines" "$(lines_of "$data/out")" "$in_lines"

section "$data/csv-200.txt" "200 MB comma-delimited file, about 10 fields a line, some quoted"
in_lines=$(lines_of "$src")
cli_row 0.25 "comma-to-vertical" comma-to-vertical
t_vert=$t
cli_row 0.25 "comma-to-vertical --compress" comma-to-vertical --compress
# Every line has a non-empty field, so each gives one block and its empty line.
expect "blocks" "$(empty_lines "$data/out")" "$in_lines"
if command -v mlr >/dev/null 2>&1; then
  peer_row "mlr --icsv --oxtab cat" "$t_vert" "comma-to-vertical" xtab_mlr
else
  printf '  %-28s %s\n' "mlr --icsv --oxtab cat" "mlr not installed"
fi
cli_row 0.25 "html-table" html-table
t_html=$t
expect "output lines" "$(lines_of "$data/out")" $((3 * in_lines))
peer_row "awk HTML rows" "$t_html" "html-table" html_awk

section "$data/vertical-200.txt" "200 MB vertical listing, groups of 8-12 lines"
groups=$(empty_lines "$src")
cli_row 0.25 "vertical-to-comma" vertical-to-comma
expect "records" "$(lines_of "$data/out")" "$groups"

section "$data/lines-200.txt" "200 MB file of short lines (3-12 characters)"
in_lines=$(lines_of "$src")
in_size=$(stat -c %s "$src")
cli_row 0.33 "combine-records --records 3" combine-records --records 3
t_comb=$t
out_lines=$(((in_lines + 2) / 3))
expect "output lines" "$(lines_of "$data/out")" "$out_lines"
# Every join turns a CR LF into one comma.
expect "output size" "$(stat -c %s "$data/out")" $((in_size - (in_lines - out_lines)))
peer_row "paste -d, - - -" "$t_comb" "combine-records" paste3

# --- Reformat: a spec file that reorders the ten fields (10 down to 1), upper-cases two,
# trims two, gives one an amount pattern and one a mask. Miller does the same reorder and
# case change.
reformat_mlr() {
  mlr --icsv --ocsv --implicit-csv-header --headerless-csv-output \
    reorder -f 10,9,8,7,6,5,4,3,2,1 then put '$1 = toupper($1); $2 = toupper($2)' \
    "$src" >"$data/out"
}
section "$data/csv10-200.txt" "200 MB comma-delimited file, 10 fields a line"
in_lines=$(lines_of "$src")
cli_row 0.1 "reformat --spec (10 rows)" reformat --spec "$spec"
t_ref=$t
expect "output lines" "$(lines_of "$data/out")" "$in_lines"
# Every record holds its ten digits masked as a phone number.
expect "masked fields" \
  "$(grep -c '"([0-9][0-9][0-9]) [0-9][0-9][0-9]-[0-9][0-9][0-9][0-9]"' "$data/out")" "$in_lines"
if command -v mlr >/dev/null 2>&1; then
  peer_row "mlr reorder + toupper" "$t_ref" "reformat" reformat_mlr
else
  printf '  %-28s %s\n' "mlr reorder + toupper" "mlr not installed"
fi
if [ -x "$bin/textmill_asciiform_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$bin/textmill_asciiform_bench" "$src" "$spec" "$t_ref"
fi

# The file utilities. Split, wrap and substitute write a new file: best() removes it
# before every run.
fold_b() { fold -b -w 80 "$src" >"$data/out"; }
fold_s() { fold -s -w 72 "$src" >"$data/out"; }
sed_ab() { sed 's/ab/X/g' "$src" >"$data/out"; }
awk_ab() { awk '{gsub(/ab/, "X"); print}' "$src" >"$data/out"; }

section "$data/prose-200.txt" "200 MB text, lines of 4-40 words"
in_lines=$(lines_of "$src")
in_size=$(stat -c %s "$src")
cli_row 0.33 "split --length 80" split --length 80
t_split=$t
records=$(((in_size + 79) / 80))
expect "output size" "$(stat -c %s "$data/out")" $((in_size + 2 * records))
peer_row "fold -b -w 80" "$t_split" "split" fold_b
cli_row 0.33 "wrap --width 72" wrap --width 72
t_wrap=$t
# Only line breaks are added, each after a blank.
expect "bytes other than CR LF" "$(tr -d '\r\n' <"$data/out" | wc -c)" \
  "$(tr -d '\r\n' <"$src" | wc -c)"
peer_row "fold -s -w 72" "$t_wrap" "wrap" fold_s
cli_row 0.33 "substitute --from ab --to X" substitute --from ab --to X
t_subst=$t
expect "output lines" "$(lines_of "$data/out")" "$in_lines"
expect "a-b pairs left" "$(grep -c ab "$data/out" || true)" 0
peer_row "sed 's/ab/X/g'" "$t_subst" "substitute" sed_ab
peer_row "awk gsub(/ab/, \"X\")" "$t_subst" "substitute" awk_ab

# One 100 MB line with ten million replacements: the literal search-again rule would
# search the line from its start each time, about 10^15 byte comparisons.
src="$data/substline-100.txt"
rm -f "$data/out"
s=$(date +%s.%N)
"$cli" substitute --from ab --to a "$src" "$data/out"
e=$(date +%s.%N)
printf '  %-28s %8.2f s  (target: seconds)\n' "one 100 MB line, 10^7 repl." "$(echo "$e - $s" | bc -l)"
expect "output size" "$(stat -c %s "$data/out")" $(($(stat -c %s "$src") - $(stat -c %s "$src") / 10 + 2))

peak() {  # peak resident set in MB of a command
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f", $1 / 1024}'
}
rm -f "$data/out"
m_short=$(peak "$bin/textmill-cli" tab-to-comma "$data/short-1024.txt" "$data/out")
rm -f "$data/out"
m_line=$(peak "$bin/textmill-cli" tab-to-comma "$data/line-256.txt" "$data/out")
line_ok=$([ "$(stat -c %s "$data/out")" -gt 268435456 ] && echo converted || echo FAILED)
rm -f "$data/out"
echo "Peak memory of textmill-cli tab-to-comma:"
printf '  %-28s %8s MB  (target < 32)\n' "1 GB file of short lines" "$m_short"
printf '  %-28s %8s MB  (%s)\n' "one 256 MB line" "$m_line" "$line_ok"

# Peak memory of a command over SOURCE into $data/out: the label, then the arguments
# before SOURCE DEST, then SOURCE.
mem_row() {
  label=$1
  shift
  rm -f "$data/out"
  printf '  %-28s %8s MB  (target < 32)\n' "$label" "$(peak "$cli" "$@" "$data/out")"
}
echo "Peak memory of textmill-cli on the 200 MB files above (short records):"
mem_row "misc-to-comma '|'" misc-to-comma --delimiter '|' "$data/pipe-200.txt"
mem_row "misc-to-comma '::'" misc-to-comma --delimiter '::' "$data/colons-200.txt"
mem_row "comma-to-vertical" comma-to-vertical "$data/csv-200.txt"
mem_row "comma-to-vertical --compress" comma-to-vertical --compress "$data/csv-200.txt"
mem_row "html-table" html-table "$data/csv-200.txt"
mem_row "vertical-to-comma" vertical-to-comma "$data/vertical-200.txt"
mem_row "combine-records --records 3" combine-records --records 3 "$data/lines-200.txt"
mem_row "reformat --spec (10 rows)" reformat --spec "$spec" "$data/csv10-200.txt"

echo "Peak memory of textmill-cli's file utilities:"
mem_row "split --length 80" split --length 80 "$data/prose-200.txt"
mem_row "wrap --width 72" wrap --width 72 "$data/prose-200.txt"
mem_row "substitute --from ab --to X" substitute --from ab --to X "$data/prose-200.txt"
# Combine Files on a 2 GB file (sparse: no disk is spent on the source).
truncate -s 2G "$data/sparse-2g"
rm -f "$data/out"
printf '  %-28s %8s MB  (target < 32)\n' "combine-files, 2 GB file" \
  "$(peak "$cli" combine-files --into "$data/out" "$data/sparse-2g")"
expect "work file size" "$(stat -c %s "$data/out")" $((2147483648 + 2))
rm -f "$data/out" "$data/sparse-2g"

# One very long record: memory follows the record, a small multiple of it. Prints the
# peak, its multiple of `base` MB, and the expectation.
long_row() {  # label, base MB, what base is, expectation, then arguments as mem_row
  label=$1
  base=$2
  what=$3
  expectation=$4
  shift 4
  rm -f "$data/out"
  m=$(peak "$cli" "$@" "$data/out")
  printf '  %-28s %8s MB  (%.1f x %s; expect %s)\n' "$label" "$m" "$(ratio "$m" "$base")" \
    "$what" "$expectation"
}
echo "Peak memory of textmill-cli with one very long record:"
src="$data/miscline-256.txt"
in_size=$(stat -c %s "$src")
bars=$(count_of "$src" '|')
colons=$(count_of "$src" ':')
long_row "misc-to-comma '|'" 256 "the 256 MB line" "about 4: line + room for 3 x it" \
  misc-to-comma --delimiter '|' "$src"
# No terminator in the source: the record gains its quotes and CR LF.
expect "output size" "$(stat -c %s "$data/out")" $((in_size + 4 + 2 * bars))
long_row "misc-to-comma '::'" 256 "the 256 MB line" "about 2.5: line + room for 1.5 x it" \
  misc-to-comma --delimiter '::' "$src"
expect "output size" "$(stat -c %s "$data/out")" $((in_size + 4 + colons / 2))

src="$data/csvline-256.txt"
long_row "html-table" 256 "the 256 MB line" "4-6: line + row of 1.8 x it + its buffer" \
  html-table "$src"
expect "output lines" "$(lines_of "$data/out")" 3
# Each cell has two tags with '<', the row two more; the data has none.
fields=$((($(count_of "$data/out" '<') - 2) / 2))
long_row "comma-to-vertical" 256 "the 256 MB line" "3-5: line + block + its buffer" \
  comma-to-vertical "$src"
expect "output lines" "$(lines_of "$data/out")" $((fields + 1))

src="$data/group-256.txt"
long_row "vertical-to-comma" 256 "the 256 MB group" "3-4: record + its buffer" \
  vertical-to-comma "$src"
expect "output lines" "$(lines_of "$data/out")" 1

src="$data/longlines-256.txt"
in_size=$(stat -c %s "$src")
long_row "combine-records --records 3" 96 "the 96 MB record" "3-4: record + its buffer + a line" \
  combine-records --records 3 "$src"
# Eight lines of 32 MB: records of three, three and two.
expect "output lines" "$(lines_of "$data/out")" 3
expect "output size" "$(stat -c %s "$data/out")" $((in_size - 5))
rm -f "$data/out"

# --- Fixed-width conversions: 80-character records of ten 8-character fields.
printf 'column,start,length\n' >"$fx-schema.csv"
for i in 0 1 2 3 4 5 6 7 8 9; do printf 'f%s,%s,8\n' "$i" $((i * 8)) >>"$fx-schema.csv"; done
fixed_awk() {
  awk 'function t(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
  { printf "\"%s\",%s,\"%s\",%s,\"%s\",%s,\"%s\",%s,\"%s\",%s\r\n", t(substr($0, 1, 8)),
      t(substr($0, 9, 8)), t(substr($0, 17, 8)), t(substr($0, 25, 8)), t(substr($0, 33, 8)),
      t(substr($0, 41, 8)), t(substr($0, 49, 8)), t(substr($0, 57, 8)), t(substr($0, 65, 8)),
      t(substr($0, 73, 8)) }' "$src" >"$data/out"
}
fixed_in2csv() { in2csv -f fixed -s "$fx-schema.csv" "$src" >"$data/out"; }

section "$data/fixed-200.txt" "200 MB fixed-width file, 80-character records of 10 fields"
in_lines=$(lines_of "$src")
cli_row 0.25 "fixed-to-comma" fixed-to-comma --spec "$fx-extract.txt"
t_fixed=$t
expect "output lines" "$(lines_of "$data/out")" "$in_lines"
# Text fields keep their quotes: five pairs a record.
expect "quotes" "$(count_of "$data/out" '"')" $((10 * in_lines))
peer_row "awk substr" "$t_fixed" "fixed-to-comma" fixed_awk
if command -v in2csv >/dev/null 2>&1; then
  peer_row "in2csv -f fixed" "$t_fixed" "fixed-to-comma" fixed_in2csv
else
  printf '  %-28s %s\n' "in2csv -f fixed" "csvkit not installed"
fi
cli_row 0.25 "fixed-restructure" fixed-restructure --spec "$fx-restr.txt"
expect "output size" "$(stat -c %s "$data/out")" $((92 * in_lines))

section "$data/fixedcsv-200.txt" "The comma-delimited output of fixed-to-comma above"
in_lines=$(lines_of "$src")
cli_row 0.25 "comma-to-fixed" comma-to-fixed --spec "$fx-layout.txt"
# Every field fits its 8 characters: records of 80 and CR LF.
expect "output size" "$(stat -c %s "$data/out")" $((82 * in_lines))

echo "Peak memory of textmill-cli, fixed-width conversions:"
mem_row "fixed-to-comma" fixed-to-comma --spec "$fx-extract.txt" "$data/fixed-200.txt"
mem_row "fixed-restructure" fixed-restructure --spec "$fx-restr.txt" "$data/fixed-200.txt"
mem_row "comma-to-fixed" comma-to-fixed --spec "$fx-layout.txt" "$data/fixedcsv-200.txt"
long_row "fixed-to-comma" 256 "the 256 MB line" "about 1-2: the line + its block" \
  fixed-to-comma --spec "$fx-extract.txt" "$data/line-256.txt"
long_row "fixed-restructure" 256 "the 256 MB line" "about 1-2: the line + its block" \
  fixed-restructure --spec "$fx-restr.txt" "$data/line-256.txt"
rm -f "$data/out"


speed_goals
split_rows
kernel_rows

# --- The progress display: tab-to-comma on the 200 MB file under a pseudo-terminal
# (script(1)), DEST a file, with --quiet (no display) and with --progress. Both runs
# sit under the same script process, so the difference is the display's alone (outside
# script the plain run gains a few percent from a core of its own). The CPU time of
# textmill-cli alone (all its threads; perf's task-clock, else /usr/bin/time), the two
# taking turns, best of 9 each: steadier than wall time on a busy machine.
if command -v perf >/dev/null 2>&1; then
  timer="perf stat -x, -e task-clock -o '$data/time'"
  cpu_of() { awk -F, '$3 == "task-clock" { print $1 / 1000 }' "$data/time"; }
else
  timer="/usr/bin/time -f '%U %S' -o '$data/time'"
  cpu_of() { awk '{ print $1 + $2 }' "$data/time"; }
fi
least() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
src="$data/tsv-200.txt"
cpu_plain=""
cpu_progress=""
for _ in 1 2 3 4 5 6 7 8 9; do
  rm -f "$data/out"
  script -qec "$timer '$cli' tab-to-comma --quiet '$src' '$data/out'" /dev/null >/dev/null
  cpu_plain=$(least "$cpu_plain" "$(cpu_of)")
  rm -f "$data/out"
  script -qec "$timer '$cli' tab-to-comma --progress '$src' '$data/out'" /dev/null >/dev/null
  cpu_progress=$(least "$cpu_progress" "$(cpu_of)")
done
echo "Progress display, tab-to-comma on the 200 MB file on a pseudo-terminal, CPU time, best of 9:"
printf '  %-34s %6.3f s %8s MB/s\n' "--quiet (no display)" "$cpu_plain" "$(rate "$cpu_plain")"
printf '  %-34s %6.3f s %8s MB/s  (%+.1f%%; target <= 2%%)\n' "--progress" \
  "$cpu_progress" "$(rate "$cpu_progress")" \
  "$(echo "($cpu_progress - $cpu_plain) * 100 / $cpu_plain" | bc -l)"
rm -f "$data/out" "$data/time"
