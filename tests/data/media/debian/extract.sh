#!/usr/bin/env bash
# Remakes this folder's files from videos that Debian 12 packages ship: the
# start of each, up to the end of its headers (moov, Tracks, hdrl, the ASF
# header object, FLV's first video tag, Ogg's first pages, or the MPEG packs
# up to the first sequence header), since that is all a reader of its facts
# may look at. sources.tsv names each original with its package, version and
# sha256; ffprobe.tsv holds what ffprobe says of the whole original. Needs
# apt-get download and ffprobe.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=tests/data/media/ffprobe_row.sh
. ../ffprobe_row.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file, package, version, path in the package, sha256, bytes kept
originals=(
  "phone_h264_1920x1080.mp4|forensics-samples-files|1.1.4-5|/usr/share/forensics-samples/original-files/movie1/VID_20191220_170832.mp4|9b0710a436413f75cc3cd1c1048aa3c4d7c28f76f51ef6a25413d0018d22ec99|1794"
  "hello_h264_1280x720.mp4|forensics-samples-files|1.1.4-5|/usr/share/forensics-samples/original-files/movie2/movie-hello.mp4|68162af4e15b20fb61261e55de79e989f53d6295f6226b4bda1905b8c40e9676|8613"
  "hello_h264_1024x576.avi|forensics-samples-files|1.1.4-5|/usr/share/forensics-samples/original-files/movie2/movie-hello.avi|eac488b5793f5428ea70f064abbf28941b4ede26824aec1808fcb528c64b1587|8844"
  "help_vp8_1024x768.webm|gnome-user-docs|43.0-2|/usr/share/help/C/gnome-help/figures/display-dual-monitors.webm|a4dbcf2b9b702f9dcadec0980020915f83a64dafe41052921bd416b2768304d9|368"
  "sample_wmv2_560x320.asf|golang-github-gabriel-vasile-mimetype-dev|1.4.1+dfsg1-2|/usr/share/gocode/src/github.com/gabriel-vasile/mimetype/testdata/asf.asf|a0e7267e0145ef5d38dca3f5ef7b5e03587a7765b0cdccc4477e771000410624|733"
  "sample_flv1_320x240.flv|golang-github-gabriel-vasile-mimetype-dev|1.4.1+dfsg1-2|/usr/share/gocode/src/github.com/gabriel-vasile/mimetype/testdata/flv.flv|0c5758be9e294ca9d5112c11e0e035a56b183213875bb17f2fe296f2f5bef7e5|600"
  "sample_theora_560x320.ogv|golang-github-gabriel-vasile-mimetype-dev|1.4.1+dfsg1-2|/usr/share/gocode/src/github.com/gabriel-vasile/mimetype/testdata/ogg.ogv|9fd8790bf0e02ed72864eededf0dd4229403272cd3c97dd47ba7cde60d7a8771|220"
  "game_help_theora_448x336.ogv|gnome-mahjongg|1:3.38.3-2|/usr/share/help/C/gnome-mahjongg/figures/mahjongg-video.ogv|40358b344f874d9b35f90757b27d296932b493f39ca320f9c31c6b8911548ef7|162"
  "dvd_menu_mpeg2_720x576.mpg|devede|4.17.0-1|/usr/share/devedeng/base_pal.mpg|600c24f9451642b498502f5ee0f85493779d83708308be2c7944bedc0cd065ef|4096"
  "logo_mpeg2_600x450.mpg|xine-ui|0.99.14-1|/usr/share/xine/skins/xine-ui_logo.mpg|964a506ce0205249526c3c6f04bbd172a825d57dc35ec540d60d4dec678c0a6a|2048"
  "hello_mpeg2_640x480.mpg|forensics-samples-files|1.1.4-5|/usr/share/forensics-samples/original-files/movie2/movie-hello.mpeg|6a7de01a1606c17b819f6548f2c89d30512a8e7528c529141409c51c3bd141a6|2048"
)

{
  printf 'file\tpackage\tversion\tpath\tsha256\tbytes_kept\tsha256_kept\n'
} >sources.tsv
ffprobe_header >ffprobe.tsv
for entry in "${originals[@]}"; do
  IFS='|' read -r file package version path sha256 bytes <<<"$entry"
  if [ ! -d "$work/$package" ]; then
    (cd "$work" && apt-get download "$package=$version" >/dev/null)
    dpkg-deb -x "$work/${package}_"*.deb "$work/$package"
  fi
  original=$work/$package$path
  echo "$sha256  $original" | sha256sum --check --quiet
  head -c "$bytes" "$original" >"$file"
  kept=$(sha256sum "$file" | cut -d' ' -f1)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$package" "$version" "$path" \
    "$sha256" "$bytes" "$kept" >>sources.tsv
  ffprobe_row "$file" "$original" >>ffprobe.tsv
done
