#!/usr/bin/env bash
# End-to-end tests of kadotag.exe under wine: the dialog pilot starts the
# program, answers its message boxes and writes down what they showed; this
# script compares that, byte for byte in code page 932, and the files left.
#
# Usage: tests/windows/dialogs.sh BUILD WORK
#   BUILD: a Windows build folder (kadotag.exe, tests/windows/kadotag_pilot.exe)
#   WORK:  an empty scratch folder
# The caller sets WINEPREFIX (its session held: see the pilot's hold),
# DISPLAY and the locale: LC_ALL=ja_JP.UTF-8
# (ANSI code page 932) for the Japanese cases, anything else for the rest
# (KADOTAG_DIALOGS=ja or KADOTAG_DIALOGS=plain, or one case_ function), and WINE to the loader of
# the build (wine64 by default, wine for the i686 build).
set -euo pipefail

build=$(realpath "$1")
work=$(realpath "$2")
data=$(realpath "$(dirname "$0")/../data")
wine=${WINE:-/usr/lib/wine/wine64}
pilot=$build/tests/windows/kadotag_pilot.exe
which_cases=${KADOTAG_DIALOGS:-ja}

passed=0
failed=0

# The Windows form of a Unix path: wine maps / to Z:.
winpath() {
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s' "${path//\//\\}"
}

# UTF-8 text as the code page 932 bytes that the program shows.
sjis() {
  printf '%s' "$1" | iconv -f UTF-8 -t CP932
}

fail() {
  echo "FAIL [$case_name] $*" >&2
  failed_checks=$((failed_checks + 1))
}

# Runs the program through the pilot: run ANSWERS ARGUMENTS...
run() {
  local answers=$1
  shift
  out=$work/out-$case_name
  mkdir -p "$out"
  local rc=0
  timeout 120 "$wine" "$pilot" run "$(winpath "$out")" "$answers" \
    "$(winpath "$app/kadotag.exe")" "$@" || rc=$?
  [ "$rc" -eq 0 ] || fail "pilot exited $rc"
  [ -f "$out/boxes.txt" ] || fail "no boxes.txt"
}

# Box N showed CAPTION and TEXT (UTF-8, compared as code page 932) and had
# INFO ("buttons=... default=... owner=... pressed=...").
expect_box() {
  local n=$1 caption=$2 text=$3 info=$4
  if ! cmp -s <(sjis "$caption") "$out/$n.caption"; then
    fail "box $n caption: $(iconv -f CP932 -t UTF-8 "$out/$n.caption" 2>&1)"
  fi
  if ! cmp -s <(sjis "$text") "$out/$n.text"; then
    fail "box $n text: $(iconv -f CP932 -t UTF-8 "$out/$n.text" 2>&1)"
  fi
  local line
  line=$(sed -n "${n}p" "$out/boxes.txt")
  [ "$line" = "$n $info" ] || fail "box $n: '$line', expected '$n $info'"
}

# The run showed exactly N boxes and the program ended with exit code 0.
expect_end() {
  local n=$1
  local lines
  lines=$(wc -l <"$out/boxes.txt")
  [ "$lines" -eq $((n + 1)) ] || fail "$((lines - 1)) boxes, expected $n"
  [ "$(tail -n 1 "$out/boxes.txt")" = "exit=0" ] ||
    fail "end: $(tail -n 1 "$out/boxes.txt")"
}

expect_file() {
  [ -f "$1" ] || fail "missing file $1"
}
expect_no_file() {
  [ ! -e "$1" ] || fail "unexpected file $1"
}

begin() {
  case_name=$1
  failed_checks=0
}
end() {
  if [ "$failed_checks" -eq 0 ]; then
    echo "ok   $case_name"
    passed=$((passed + 1))
  else
    echo "FAIL $case_name"
    failed=$((failed + 1))
  fi
}

# The rename question for one file.
proposal() {  # path width height fourcc codec new-name
  printf '%s\n\n画面サイズ：%s x %s ／ Codec：%s (%s)\n\n%s\n\n上記のファイル名に、リネームしますか？' \
    "$1" "$2" "$3" "$4" "$5" "$6"
}

question="buttons=6,7,2 default=7 owner=hidden icon=question"
# A box with OK alone, and the system icon it shows.
information_box="buttons=1 default=1 owner=hidden icon=information pressed=1"
error_box="buttons=1 default=1 owner=hidden icon=error pressed=1"
warning_box="buttons=1 default=1 owner=hidden icon=warning pressed=1"
open_warning=$'\n\nファイルを開くことが出来ません。\nAVIファイルではない可能性があります。'
rename_warning=$'\n\nリネームが出来ませんでした。'

# The program in a folder of its own, with a codec table of the tests.
app=$work/app
mkdir -p "$app"
cp "$build/kadotag.exe" "$app/"
printf 'XVID\tXviD MPEG-4\r\nMJPG\tソフト\r\n\t無圧縮\r\nDX50\tDiv/X 5:6\r\n' |
  iconv -t CP932 >"$app/codec.txt"

case_about() {
  begin about
  run ok
  # Lines 5 to 7 carry the author's name and addresses after their labels.
  local -a own
  mapfile -t own < <(iconv -f CP932 -t UTF-8 "$out/1.text" | sed -n '5,7p')
  [[ ${own[0]-} == "Author: "?* ]] || fail "about line 5: '${own[0]-}'"
  [[ ${own[1]-} == "URL   : "?* ]] || fail "about line 6: '${own[1]-}'"
  [[ ${own[2]-} == "e-mail: "?* ]] || fail "about line 7: '${own[2]-}'"
  local about
  about=$(printf '%s\n' \
    "Kadotag - 画面サイズとCodec名をファイル名に追加" "" \
    "Version 1.00 (2002.05.19)" "" "${own[0]-}" "${own[1]-}" "${own[2]-}" "" \
    "【使い方】" "kadotag.exeやショートカットに、" \
    "AVIファイルかフォルダをドラッグ＆ドロップしてください。" \
    "フォルダの場合は、サブフォルダもまとめてAVIファイルを探します。")
  # $(...) has dropped the last line feed, as the text has none.
  expect_box 1 "Kadotag - バージョン情報" "$about" "$information_box"
  expect_end 1
  end
}

# Blanks and pairs of quotes are no arguments; a path that names nothing is
# passed over without a word.
case_no_arguments_in_quotes() {
  begin quotes-only
  run ok "" ""
  [ "$(sed -n 1p "$out/boxes.txt")" = "1 $information_box" ] || fail "$(cat "$out/boxes.txt")"
  cmp -s <(sjis "Kadotag - バージョン情報") "$out/1.caption" || fail "not the about box"
  expect_end 1
  end
  begin names-nothing
  run - "$(winpath "$work/nowhere/a.avi")"
  expect_end 0
  end
}

case_codec_table_missing() {
  begin codec-table-missing
  local bare=$work/bare clips=$work/ct
  mkdir -p "$bare" "$clips"
  cp "$build/kadotag.exe" "$bare/"
  cp "$data/xvid_64x48.avi" "$clips/a.avi"
  cp "$app/codec.txt" "$clips/"  # in the current folder: not used
  local saved_app=$app
  app=$bare
  (cd "$clips" && run ok "$(winpath "$clips/a.avi")")
  app=$saved_app
  out=$work/out-$case_name
  expect_box 1 "エラー" "Codec.txtが見つかりません。終了します。" "$error_box"
  expect_end 1
  expect_file "$clips/a.avi"
  end
}

# The AVI library is made ready before the codec table is read and released
# after the run's last box, whichever way the run ends; the about box needs
# neither. Wine's relay trace of the program's own calls shows their order:
# init, table (codec.txt opened), open (an AVI file), box, exit.
case_library_order() {
  local clips=$work/order bare=$work/order-bare
  mkdir -p "$clips" "$bare"
  cp "$build/kadotag.exe" "$bare/"
  cp "$data/xvid_64x48.avi" "$clips/a.avi"
  cp "$data/rgb_32x24.avi" "$clips/b.avi"
  # Only read with +relay: the other cases never see it.
  printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\Debug]' \
    '"RelayFromInclude"="kadotag.exe"' \
    '"RelayInclude"="AVIFileInit;AVIFileExit;AVIFileOpenA;CreateFileA;MessageBoxA"' \
    >"$work/relay.reg"
  timeout 120 "$wine" reg import "$(winpath "$work/relay.reg")" >/dev/null 2>&1 ||
    echo "dialogs: relay settings not imported" >&2
  local dir
  dir=$(winpath "$clips")
  local -a runs=(
    "about|$app|ok||box"
    "table-missing|$bare|ok|$dir\\a.avi|init table box exit"
    "nothing-found|$app|-|$dir\\none.avi|init table exit"
    "every-file|$app|no,no|$dir|init table open box open box exit"
    "cancelled|$app|cancel,ok|$dir|init table open box box exit")
  local row name program answers argument expected log calls
  for row in "${runs[@]}"; do
    IFS='|' read -r name program answers argument expected <<<"$row"
    begin "library-order-$name"
    log=$work/relay-$case_name.log
    local saved_app=$app
    app=$program
    if [ -n "$argument" ]; then
      WINEDEBUG=+relay run "$answers" "$argument" 2>"$log"
    else
      WINEDEBUG=+relay run "$answers" 2>"$log"
    fi
    app=$saved_app
    grep '^FAIL' "$log" >&2 || true
    calls=$(tr -d '\r' <"$log" | awk '/:Call / {
      if ($0 ~ /\.AVIFileInit\(/) print "init"
      else if ($0 ~ /\.AVIFileExit\(/) print "exit"
      else if ($0 ~ /\.AVIFileOpenA\(/) print "open"
      else if ($0 ~ /\.MessageBoxA\(/) print "box"
      else if ($0 ~ /\.CreateFileA\(.*codec\.txt"/) print "table"
    }' | paste -sd ' ')
    [ "$calls" = "$expected" ] || fail "calls '$calls', expected '$expected'"
    end
  done
}

case_yes_no_cancel() {
  begin yes-no-cancel
  local clips=$work/Clips
  mkdir -p "$clips"
  cp "$data/xvid_64x48.avi" "$clips/a.avi"
  cp "$data/rgb_32x24.avi" "$clips/B.avi"
  cp "$data/mjpeg_48x32.avi" "$clips/c.avi"
  cp "$data/pal8_32x24.avi" "$clips/d.avi"
  local dir
  dir=$(winpath "$clips")
  # Enter at the question is the default button, No.
  run yes,default,cancel,ok "$dir"
  expect_box 1 "Kadotag (1/4)" \
    "$(proposal "$dir\\a.avi" 64 48 XVID "XviD MPEG-4" "a(64x48 XviD MPEG-4).avi")" \
    "$question pressed=6"
  expect_box 2 "Kadotag (2/4)" \
    "$(proposal "$dir\\B.avi" 32 24 "" 無圧縮 "B(32x24 無圧縮).avi")" \
    "$question pressed=7"
  expect_box 3 "Kadotag (3/4)" \
    "$(proposal "$dir\\c.avi" 48 32 MJPG ソフト "c(48x32 ソフト).avi")" \
    "$question pressed=2"
  expect_box 4 "報告" "処理を中止しました。" "$warning_box"
  expect_end 4
  expect_file "$clips/a(64x48 XviD MPEG-4).avi"
  expect_no_file "$clips/a.avi"
  expect_file "$clips/B.avi"
  expect_file "$clips/c.avi"
  expect_file "$clips/d.avi"
  [ "$(find "$clips" -type f | wc -l)" -eq 4 ] || fail "files added or lost"
  end
}

case_warnings() {
  begin warnings
  local clips=$work/warn
  mkdir -p "$clips"
  cp "$data/not_video.avi" "$clips/broken.avi"
  cp "$data/audio_only.avi" "$clips/sound.avi"
  cp "$data/rgb_32x24.avi" "$clips/e.avi"
  cp "$data/xvid_64x48.avi" "$clips/e(32x24 無圧縮).avi"
  local dir
  dir=$(winpath "$clips")
  # Relative arguments, made absolute against the current folder.
  (cd "$clips" && run ok,yes,ok,ok sound.avi e.avi broken.avi)
  out=$work/out-$case_name
  expect_box 1 "警告" "$dir\\broken.avi$open_warning" "$warning_box"
  # The same bytes spelled out, not through iconv.
  cmp -s <(printf '\x8c\x78\x8d\x90') "$out/1.caption" || fail "警告 bytes"
  expect_box 2 "Kadotag (2/3)" \
    "$(proposal "$dir\\e.avi" 32 24 "" 無圧縮 "e(32x24 無圧縮).avi")" \
    "$question pressed=6"
  expect_box 3 "警告" "$dir\\e.avi$rename_warning" "$warning_box"
  expect_box 4 "警告" "$dir\\sound.avi$open_warning" "$warning_box"
  expect_end 4
  expect_file "$clips/e.avi"
  cmp -s "$data/xvid_64x48.avi" "$clips/e(32x24 無圧縮).avi" ||
    fail "the file in the way was changed"
  end
}

case_short_names() {
  begin short-names
  local clips=$work/Video\ clips
  mkdir -p "$clips/Summer trip"
  cp "$data/xvid_64x48.avi" "$clips/Summer trip/Beach day.avi"
  local long short_folder short_file
  long=$(winpath "$clips")
  short_folder=$(timeout 60 "$wine" "$pilot" shortpath "$long" | tr -d '\r')
  short_file=$(timeout 60 "$wine" "$pilot" shortpath \
    "$long\\Summer trip\\Beach day.avi" | tr -d '\r')
  [[ $short_file != *" "* && $short_folder != *" "* ]] ||
    fail "no 8.3 form: $short_folder, $short_file"
  echo "     8.3 arguments: $short_folder, $short_file"
  # The drive letter keeps the case it came in; the file, named first and
  # then found again in the folder, is offered once in its first form.
  local lower=${short_file,}
  run yes "$lower" "$short_folder"
  local expected="z${long:1}\\Summer trip\\Beach day.avi"
  expect_box 1 "Kadotag (1/1)" \
    "$(proposal "$expected" 64 48 XVID "XviD MPEG-4" "Beach day(64x48 XviD MPEG-4).avi")" \
    "$question pressed=6"
  expect_end 1
  expect_file "$clips/Summer trip/Beach day(64x48 XviD MPEG-4).avi"
  expect_no_file "$clips/Summer trip/Beach day.avi"
  end
}

case_long_argument_and_name_bytes() {
  begin long-argument-and-name-bytes
  local clips=$work/mix
  mkdir -p "$clips"
  cp "$data/audio_first_16x16.avi" "$clips/mix.avi"
  cp "$data/xvid_64x48.avi" "$clips/whole.avi"
  local dir long
  dir=$(winpath "$clips")
  # A token over 4096 bytes stays one argument, naming nothing: cut, its tail
  # would name whole.avi.
  long=$(printf 'x%.0s' $(seq 4096))
  run yes "$long$dir\\whole.avi" "$dir\\mix.avi"
  # The codec name's bytes that a file name can't hold become "_".
  expect_box 1 "Kadotag (1/1)" \
    "$(proposal "$dir\\mix.avi" 16 16 DX50 "Div_X 5_6" "mix(16x16 Div_X 5_6).avi")" \
    "$question pressed=6"
  expect_end 1
  expect_file "$clips/mix(16x16 Div_X 5_6).avi"
  expect_file "$clips/whole.avi"
  end
}

# A folder whose name is "ソ": its code page 932 bytes end in 0x5C.
case_so_folder() {
  begin so-folder
  local so=$work/ソ
  mkdir -p "$so/中"
  cp "$data/mjpeg_48x32.avi" "$so/clip.avi"
  cp "$data/xvid_64x48.avi" "$so/中/ソース.AVI"
  local dir
  dir=$(winpath "$so")
  run yes,yes "$dir"
  expect_box 1 "Kadotag (1/2)" \
    "$(proposal "$dir\\clip.avi" 48 32 MJPG ソフト "clip(48x32 ソフト).avi")" \
    "$question pressed=6"
  expect_box 2 "Kadotag (2/2)" \
    "$(proposal "$dir\\中\\ソース.AVI" 64 48 XVID "XviD MPEG-4" "ソース(64x48 XviD MPEG-4).avi")" \
    "$question pressed=6"
  expect_end 2
  local text_head
  text_head=$(head -c $((${#dir} + 10)) "$out/1.text" | od -An -tx1 | tr -d ' \n')
  [[ $text_head == *835c5c636c69702e617669* ]] || fail "ソ bytes: $text_head"
  expect_file "$so/clip(48x32 ソフト).avi"
  expect_file "$so/中/ソース(64x48 XviD MPEG-4).avi"
  [ "$(find "$work" -name '*ソフト*' | wc -l)" -eq 1 ] ||
    fail "renamed outside its folder"
  end
}

# While the question waits, another AVI or a folder takes the probed file's
# place (the pilot moves them before it answers): Yes then renames nothing.
case_swapped_while_asked() {
  local clips=$work/swap
  mkdir -p "$clips/folder"
  cp "$data/xvid_64x48.avi" "$clips/a.avi"
  cp "$data/rgb_32x24.avi" "$clips/other.avi"
  cp "$data/xvid_64x48.avi" "$clips/b.avi"
  local dir
  dir=$(winpath "$clips")
  local -a swaps=(
    "another-file a $dir\\a.avi>$dir\\probed-a.avi;$dir\\other.avi>$dir\\a.avi"
    "a-folder b $dir\\b.avi>$dir\\probed-b.avi;$dir\\folder>$dir\\b.avi")
  local swap what stem moves
  for swap in "${swaps[@]}"; do
    read -r what stem moves <<<"$swap"
    begin "swapped-for-$what"
    KADOTAG_PILOT_MOVES=$moves run yes,ok "$dir\\$stem.avi"
    expect_box 1 "Kadotag (1/1)" \
      "$(proposal "$dir\\$stem.avi" 64 48 XVID "XviD MPEG-4" "$stem(64x48 XviD MPEG-4).avi")" \
      "$question pressed=6"
    expect_box 2 "警告" "$dir\\$stem.avi$rename_warning" "$warning_box"
    expect_end 2
    expect_no_file "$clips/$stem(64x48 XviD MPEG-4).avi"
    expect_file "$clips/probed-$stem.avi"
    if [ "$what" = a-folder ]; then
      [ -d "$clips/b.avi" ] || fail "the folder put in b.avi's place"
    else
      cmp -s "$data/rgb_32x24.avi" "$clips/a.avi" ||
        fail "the file put in a.avi's place"
    fi
    end
  done
}

# Names that code page 932 can't hold: Windows would hand them over as
# look-alikes (한.avi as ?.avi, a wildcard; é.avi as e.avi). Each brings the
# cannot-open warning under a spelling with "?" where the character was, and
# its look-alike is never offered.
case_look_alike_names() {
  begin look-alike-names
  local clips=$work/alike
  mkdir -p "$clips"
  cp "$data/xvid_64x48.avi" "$clips/한.avi"
  cp "$data/rgb_32x24.avi" "$clips/b.avi"
  cp "$data/xvid_64x48.avi" "$clips/é.avi"
  cp "$data/rgb_32x24.avi" "$clips/e.avi"
  local dir
  dir=$(winpath "$clips")
  run ok "$dir\\한.avi"
  expect_box 1 "警告" "$dir\\?.avi$open_warning" "$warning_box"
  expect_end 1
  end

  begin look-alike-argument
  run ok "$dir\\é.avi"
  expect_box 1 "警告" "$dir\\?.avi$open_warning" "$warning_box"
  expect_end 1
  end

  # In the folder, both names come to the same spelling: one warning.
  begin look-alike-in-folder
  run ok,no,no "$dir"
  expect_box 1 "警告" "$dir\\?.avi$open_warning" "$warning_box"
  expect_box 2 "Kadotag (2/3)" \
    "$(proposal "$dir\\b.avi" 32 24 "" 無圧縮 "b(32x24 無圧縮).avi")" \
    "$question pressed=7"
  expect_box 3 "Kadotag (3/3)" \
    "$(proposal "$dir\\e.avi" 32 24 "" 無圧縮 "e(32x24 無圧縮).avi")" \
    "$question pressed=7"
  expect_end 3
  end

  # A wildcard the user typed still finds its file.
  begin typed-wildcard
  run yes "$dir\\b*.avi"
  expect_box 1 "Kadotag (1/1)" \
    "$(proposal "$dir\\b.avi" 32 24 "" 無圧縮 "b(32x24 無圧縮).avi")" \
    "$question pressed=6"
  expect_end 1
  expect_file "$clips/b(32x24 無圧縮).avi"
  local name
  for name in 한.avi é.avi e.avi; do expect_file "$clips/$name"; done
  [ "$(find "$clips" -type f | wc -l)" -eq 4 ] || fail "files added or lost"
  end
}

# The current folder and the program's folder named with a character code
# page 932 can't hold, beside folders of their look-alike names.
case_look_alike_folders() {
  begin look-alike-current-folder
  local base=$work/alike-folders
  mkdir -p "$base/é" "$base/e"
  cp "$data/xvid_64x48.avi" "$base/é/a.avi"
  cp "$data/xvid_64x48.avi" "$base/e/a.avi"
  local dir
  dir=$(winpath "$base")
  (cd "$base/é" && run ok a.avi)
  out=$work/out-$case_name
  expect_box 1 "警告" "$dir\\?\\a.avi$open_warning" "$warning_box"
  expect_end 1
  end

  # The program reads the codec.txt beside it, not the look-alike's.
  begin look-alike-program-folder
  mkdir -p "$base/app-é" "$base/app-e"
  cp "$build/kadotag.exe" "$app/codec.txt" "$base/app-é/"
  printf 'XVID\tlook-alike\r\n' >"$base/app-e/codec.txt"
  local saved_app=$app
  app=$base/app-é
  run no "$dir\\e\\a.avi"
  app=$saved_app
  expect_box 1 "Kadotag (1/1)" \
    "$(proposal "$dir\\e\\a.avi" 64 48 XVID "XviD MPEG-4" "a(64x48 XviD MPEG-4).avi")" \
    "$question pressed=7"
  expect_end 1
  expect_file "$base/é/a.avi"
  expect_file "$base/e/a.avi"
  end
}

# Two links back into a dropped folder (made on the Unix side of the wine
# drive): each folder is walked once, so the walk ends and each file is
# offered once.
case_folder_links() {
  begin folder-links
  local top=$work/loop
  mkdir -p "$top/sub"
  cp "$data/xvid_64x48.avi" "$top/a.avi"
  cp "$data/rgb_32x24.avi" "$top/sub/b.avi"
  ln -s .. "$top/sub/up"
  ln -s "$top" "$top/sub/top"
  local dir
  dir=$(winpath "$top")
  run no,no "$dir"
  expect_box 1 "Kadotag (1/2)" \
    "$(proposal "$dir\\a.avi" 64 48 XVID "XviD MPEG-4" "a(64x48 XviD MPEG-4).avi")" \
    "$question pressed=7"
  expect_box 2 "Kadotag (2/2)" \
    "$(proposal "$dir\\sub\\b.avi" 32 24 "" 無圧縮 "b(32x24 無圧縮).avi")" \
    "$question pressed=7"
  expect_end 2
  end
}

# A folder whose search pattern ("folder\*.*") passes MAX_PATH with its NUL
# is passed over with all it holds. One byte shorter it is walked, and its
# file, whose path is then past the limit itself, can't be opened.
case_deep_folders() {
  begin deep-folders
  local top=$work/deep
  mkdir -p "$top"
  cp "$data/xvid_64x48.avi" "$top/a.avi"
  local dir walked too_deep
  dir=$(winpath "$top")
  # Folders of 255 and 256 bytes on the Windows side, with blanks so that the
  # warning's text wraps and its box fits the screen.
  walked=$(printf 'deep folder %.0s' $(seq 30))
  walked=${walked:0:$((255 - ${#dir} - 2))}x
  too_deep=${walked}w
  mkdir "$top/$walked" "$top/$too_deep"
  cp "$data/xvid_64x48.avi" "$top/$walked/b.avi"
  cp "$data/xvid_64x48.avi" "$top/$too_deep/c.avi"
  run no,ok "$dir"
  expect_box 1 "Kadotag (1/2)" \
    "$(proposal "$dir\\a.avi" 64 48 XVID "XviD MPEG-4" "a(64x48 XviD MPEG-4).avi")" \
    "$question pressed=7"
  expect_box 2 "警告" "$dir\\$walked\\b.avi$open_warning" "$warning_box"
  expect_end 2
  end
}

# Wine's AVI library fails on file names of 56 characters or more: at some
# lengths it reports a bad format (the cannot-open warning), at others it
# crashes while it cleans up (60, in both builds), and at 56 and 57 it may
# open the file after all. So long names go untested under wine: the longest
# name that it always opens is tested, and the crash is expected as it is,
# so that this case fails once a wine opens such names.
case_long_names() {
  begin long-name-55
  local clips=$work/long name=
  mkdir -p "$clips"
  name=$(printf 'n%.0s' $(seq 51)).avi
  cp "$data/xvid_64x48.avi" "$clips/$name"
  local dir
  dir=$(winpath "$clips")
  run no "$dir\\$name"
  expect_box 1 "Kadotag (1/1)" \
    "$(proposal "$dir\\$name" 64 48 XVID "XviD MPEG-4" "${name%.avi}(64x48 XviD MPEG-4).avi")" \
    "$question pressed=7"
  expect_end 1
  end

  begin long-name-60-crashes-wine
  name=nnnnn$name
  cp "$data/xvid_64x48.avi" "$clips/$name"
  # Wine's crash report, a page long, goes to a log; the checks' own lines
  # come back from it.
  local log=$work/crash-$case_name.log
  run - "$dir\\$name" >"$log" 2>&1
  grep '^FAIL' "$log" >&2 || true
  local code crash
  code=$(tail -n 1 "$out/boxes.txt")
  crash=$(grep -m 1 '^wine: Unhandled' "$log" | tr -d '\r') || true
  if [ "$(wc -l <"$out/boxes.txt")" -ne 1 ] || [ "$code" = exit=0 ]; then
    fail "wine no longer crashes on a 60-character name ($(tr '\n' ' ' <"$out/boxes.txt")): test long names for real"
  fi
  echo "     KNOWN GAP: long names are untested under wine, whose AVI library cannot open names of 56 characters or more; here the program crashed ($code): ${crash:-no crash report}"
  # The crash's code differs between the builds and their runners.
  sed -i '$s/.*/exit=crashed/' "$out/boxes.txt"
  end
}

case $which_cases in
  ja)
    case_about
    case_codec_table_missing
    case_library_order
    case_yes_no_cancel
    case_warnings
    case_short_names
    case_long_argument_and_name_bytes
    case_so_folder
    case_swapped_while_asked
    case_look_alike_names
    case_look_alike_folders
    case_folder_links
    case_deep_folders
    case_long_names
    ;;
  plain)
    case_about
    case_no_arguments_in_quotes
    case_short_names
    ;;
  case_*) "$which_cases" ;;  # one case by its function's name
  *)
    echo "dialogs: no cases named $which_cases" >&2
    exit 2
    ;;
esac
echo "dialogs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
