# shellcheck shell=bash
# Sourced by the fixture scripts: one line of an ffprobe.tsv, what ffprobe
# says of the first video stream of a file.

ffprobe_header() {
  printf 'file\tcodec_name\tcodec_tag_string\twidth\theight\tcoded_width\tcoded_height\n'
}

ffprobe_row() {  # name in the table, file to probe
  ffprobe -v error -select_streams v:0 -of default=noprint_wrappers=1 \
    -show_entries \
    stream=codec_name,codec_tag_string,width,height,coded_width,coded_height \
    "$2" | awk -F= -v file="$1" '
      { value[$1] = $2 }
      END {
        printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\n", file, value["codec_name"],
          value["codec_tag_string"], value["width"], value["height"],
          value["coded_width"], value["coded_height"]
      }'
}
